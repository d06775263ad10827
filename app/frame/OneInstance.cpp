#include "app/frame/OneInstance.h"

#include <cstring>

#include "app/AppIds.h"

COneInstance::COneInstance(LPCSTR className, LPCSTR mutexName) : m_className(className), m_mutexName(mutexName) {}

COneInstance::~COneInstance() { ReleaseInstanceMutex(); }

void COneInstance::ReleaseInstanceMutex()
{
    if (!m_hMutex) return;
    ::ReleaseMutex(m_hMutex);
    ::CloseHandle(m_hMutex);
    m_hMutex = nullptr;
}

namespace {

// The mark of a main window that has gone for good, seen from every process.
const char kEndingProperty[] = "Zorvikan Desktop Ending";

const char kEndingNoticeClass[] = "Zorvikan Desktop Ending Notice";
const char kEndingNoticeText[] = "Zorvikan Desktop is still ending its last run: it is saving your data. It opens "
                                 "as soon as that is done.";

struct FindContext {
    const char* className;
    bool ending;  // look for a window that has gone for good
    HWND found;
};

BOOL CALLBACK FindByClass(HWND hWnd, LPARAM lParam)
{
    auto* context = reinterpret_cast<FindContext*>(lParam);
    char name[512] = {};
    if (::GetClassNameA(hWnd, name, (int)sizeof(name)) > 0 && std::strcmp(name, context->className) == 0 &&
        COneInstance::IsEnding(hWnd) == context->ending) {
        context->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The notice of a start that waits for the last run to end: its text and a
// Cancel button, which (as Esc and the close button) gives the start up.
class CEndingNotice {
public:
    ~CEndingNotice()
    {
        if (m_hWnd) ::DestroyWindow(m_hWnd);
    }
    void Show()
    {
        if (m_hWnd) return;
        HINSTANCE instance = ::GetModuleHandleA(nullptr);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &CEndingNotice::Proc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kEndingNoticeClass;
        ::RegisterClassA(&wc);
        const int width = 380, height = 150;
        const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        m_hWnd = ::CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kEndingNoticeClass, "Zorvikan Desktop",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, width, height, nullptr, nullptr, instance,
                                   nullptr);
        if (!m_hWnd) return;
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
        HWND text = ::CreateWindowExA(0, "STATIC", kEndingNoticeText, WS_CHILD | WS_VISIBLE | SS_LEFT, 12, 12,
                                      client.right - 24, 48, m_hWnd, nullptr, instance, nullptr);
        HWND cancel = ::CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                        client.right - 87, client.bottom - 35, 75, 23, m_hWnd, (HMENU)IDCANCEL,
                                        instance, nullptr);
        ::SendMessageA(text, WM_SETFONT, (WPARAM)font, FALSE);
        ::SendMessageA(cancel, WM_SETFONT, (WPARAM)font, FALSE);
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(cancel);
    }
    // Handles a message of this thread; true when it was the notice's key.
    bool Dialog(MSG& msg) { return m_hWnd && ::IsDialogMessageA(m_hWnd, &msg); }
    bool IsCancelled() const { return m_cancelled; }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* notice = reinterpret_cast<CEndingNotice*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (notice && (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL))) {
            notice->m_cancelled = true;
            return 0;
        }
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    bool m_cancelled = false;
};

}  // namespace

HWND COneInstance::FindRunningInstance()
{
    FindContext context{(LPCSTR)m_className, false, nullptr};
    ::EnumWindows(&FindByClass, reinterpret_cast<LPARAM>(&context));
    m_hWndFound = context.found;
    return m_hWndFound;
}

bool COneInstance::IsEndingCopyThere()
{
    FindContext context{(LPCSTR)m_className, true, nullptr};
    ::EnumWindows(&FindByClass, reinterpret_cast<LPARAM>(&context));
    return context.found != nullptr;
}

void COneInstance::NoteEnding(HWND hWnd)
{
    if (hWnd) ::SetPropA(hWnd, kEndingProperty, (HANDLE)1);
}

bool COneInstance::IsEnding(HWND hWnd) { return ::GetPropA(hWnd, kEndingProperty) != nullptr; }

void COneInstance::HandOver(HWND hWnd, const CString& commandLine)
{
    // Also brings back a window hidden in the notification area.
    ::ShowWindow(hWnd, SW_RESTORE);
    ::SetForegroundWindow(hWnd);
    ::SetFocus(hWnd);
    if (commandLine.IsEmpty()) return;
    COPYDATASTRUCT data{};
    data.dwData = ZV_COPYDATA_COMMAND_LINE;
    data.cbData = (DWORD)commandLine.GetLength() + 1;
    data.lpData = const_cast<char*>((LPCSTR)commandLine);
    // Returns once the running copy has handled it (its import question
    // answered).
    ::SendMessageA(hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

HWND COneInstance::ActivateRunningInstance(const CString& commandLine)
{
    if (!m_hMutex) {
        m_hMutex = ::CreateMutexA(nullptr, TRUE, m_mutexName);
        if (m_hMutex && ::GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;  // the one copy
    }
    const DWORD start = ::GetTickCount();
    CEndingNotice notice;
    for (;;) {
        if (HWND hWnd = FindRunningInstance()) {
            HandOver(hWnd, commandLine);
            if (m_hMutex) {
                ::CloseHandle(m_hMutex);
                m_hMutex = nullptr;
            }
            return hWnd;
        }
        if (!m_hMutex) return nullptr;  // no mutex to be had: the window search alone decides
        // A copy that is ending may take a while (its backup): said once the
        // wait is long.
        if (::GetTickCount() - start >= m_noticeDelayMs && IsEndingCopyThere()) notice.Show();
        const DWORD wait = ::MsgWaitForMultipleObjects(1, &m_hMutex, FALSE, m_pollMilliseconds, QS_ALLINPUT);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0) return nullptr;  // the other copy ended
        if (wait == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (notice.Dialog(msg)) continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        if (wait == WAIT_FAILED || notice.IsCancelled()) {
            m_givenUp = notice.IsCancelled();
            ::CloseHandle(m_hMutex);
            m_hMutex = nullptr;
            return nullptr;
        }
    }
}
