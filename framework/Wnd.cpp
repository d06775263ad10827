/*
 * Binds Windows handles to CWnd objects through a handle map, routes each message of a bound
 * window through ZvWndProc into the object's message map, and runs modal loops. A window is bound
 * either at creation, where a per-thread CBT hook attaches the object before its first message, or
 * later by SubclassWindow. Both replace the window procedure and keep the old one in m_pfnSuper
 * for default processing. The thread state holds the message being handled, so Default and
 * reflection to child controls can read it again. WM_NCDESTROY undoes the binding and passes the
 * object to PostNcDestroy.
 */
#include "framework/Wnd.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "framework/DataExchange.h"
#include "framework/FrameWnd.h"
#include "framework/ModalSeam.h"
#include "framework/WinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---- Thread state and temporary maps ----------------------------------------

ZvThreadState* AfxGetThreadState()
{
    // One state per thread: the creation hook, the window being created and the current message
    // are each kept apart for windows made on different threads.
    thread_local ZvThreadState state;
    return &state;
}

namespace {
std::mutex g_cleanersMutex;
// Built on first use, so a registration made during static initialisation finds the set ready.
std::set<void (*)()>& Cleaners()
{
    static std::set<void (*)()> cleaners;
    return cleaners;
}
}  // namespace

void ZvDetail::RegisterTempMapCleaner(void (*cleaner)())
{
    std::lock_guard<std::mutex> lock(g_cleanersMutex);
    // A set, so a cleaner registered twice runs once.
    Cleaners().insert(cleaner);
}

void AfxDeleteTempMaps()
{
    // Copied under the lock and run outside it, so a cleaner that registers another does not block
    // on the mutex.
    std::set<void (*)()> cleaners;
    {
        std::lock_guard<std::mutex> lock(g_cleanersMutex);
        cleaners = Cleaners();
    }
    for (auto cleaner : cleaners) cleaner();
}

// ---- Window creation hook and window procedure -------------------------------

LRESULT CALLBACK ZvCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    ZvThreadState* ts = AfxGetThreadState();
    // Only the first window created after AfxHookWindowCreate is taken; clearing m_pWndInit lets
    // the windows created during its creation pass through unbound.
    if (code == HCBT_CREATEWND && ts->m_pWndInit) {
        CWnd* pWnd = ts->m_pWndInit;
        ts->m_pWndInit = nullptr;
        ++ts->m_nWndHooked;
        HWND hWnd = (HWND)wParam;
        pWnd->Attach(hWnd);
        // Bound at HCBT_CREATEWND, before WM_NCCREATE and WM_CREATE arrive, so the object's
        // handlers see those messages.
        auto old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&ZvWndProc);
        // A class whose procedure is already ZvWndProc keeps no super, so DefWindowProc falls to
        // DefWindowProcA instead of calling back into ZvWndProc.
        if (old != &ZvWndProc) pWnd->m_pfnSuper = old;
        pWnd->PreSubclassWindow();
    }
    return ::CallNextHookEx(ts->m_hHookCbt, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    ZvThreadState* ts = AfxGetThreadState();
    // Installed once per thread and watching only this thread's windows; AfxUnhookWindowCreate
    // removes it.
    if (!ts->m_hHookCbt)
        ts->m_hHookCbt = ::SetWindowsHookExA(WH_CBT, &ZvCbtFilterHook, nullptr, ::GetCurrentThreadId());
    ts->m_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    ZvThreadState* ts = AfxGetThreadState();
    if (ts->m_hHookCbt) {
        ::UnhookWindowsHookEx(ts->m_hHookCbt);
        ts->m_hHookCbt = nullptr;
    }
    // m_pWndInit still set means no window was created, which the FALSE reports.
    if (ts->m_pWndInit) {
        ts->m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK ZvWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ZvThreadState* ts = AfxGetThreadState();
    // Saved and restored around the call, since a handler may send further messages; Default and
    // ReflectLastMsg still see the outer message once control returns.
    const MSG saved = ts->m_lastSentMsg;
    ts->m_lastSentMsg.hwnd = hWnd;
    ts->m_lastSentMsg.message = message;
    ts->m_lastSentMsg.wParam = wParam;
    ts->m_lastSentMsg.lParam = lParam;

    LRESULT result;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // A handle with no object, such as one already detached, gets default processing.
    if (!pWnd) {
        result = ::DefWindowProcA(hWnd, message, wParam, lParam);
    } else {
        result = pWnd->WindowProc(message, wParam, lParam);
        // The map check skips this when a handler has already detached the object.
        if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
            // The window is gone: give the handle back and let the object end.
            if ((WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == &ZvWndProc && pWnd->m_pfnSuper)
                ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
            pWnd->m_pfnSuper = nullptr;
            pWnd->Detach();
            if (CWinThread* thread = AfxGetThread()) {
                // Destroying the thread's main window ends its message loop.
                if (thread->m_pMainWnd == pWnd) {
                    thread->m_pMainWnd = nullptr;
                    ::PostQuitMessage(0);
                }
            }
            // The last use of pWnd, since PostNcDestroy may delete the object.
            pWnd->PostNcDestroy();
        }
    }
    ts->m_lastSentMsg = saved;
    return result;
}

// ---- CWnd: ownership of the handle ------------------------------------------

CWnd::~CWnd()
{
    // The map check tells an owned window from a plain holder such as CWnd(h) in GetDlgItemText,
    // which must not destroy the window it wraps.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        // Still attached: the window cannot outlive its object.
        ::DestroyWindow(m_hWnd);
        // ZvWndProc normally detaches during WM_NCDESTROY; this covers a window that never passed
        // through it.
        if (m_hWnd) Detach();
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) { return CHandleMap<CWnd>::FromHandle(hWnd); }
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return CHandleMap<CWnd>::FromHandlePermanent(hWnd); }
void CWnd::DeleteTempMap() { CHandleMap<CWnd>::DeleteTemp(); }

BOOL CWnd::Attach(HWND hWndNew)
{
    // An object holds one window at a time; a second Attach fails and leaves the first in place.
    if (!hWndNew || m_hWnd) return FALSE;
    m_hWnd = hWndNew;
    CHandleMap<CWnd>::SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    // Removes only the map entry; the window itself lives on.
    if (h) CHandleMap<CWnd>::RemoveHandle(h);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd)) return FALSE;
    // Here PreSubclassWindow runs before the procedure is swapped, whereas the creation hook calls
    // it after.
    PreSubclassWindow();
    auto old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)&ZvWndProc);
    if (old != &ZvWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hControl = pParent ? ::GetDlgItem(pParent->m_hWnd, (int)nID) : nullptr;
    return hControl ? SubclassWindow(hControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // Puts back the saved procedure and drops the binding without destroying the window.
    if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A window created with no class name gets a registered class with double-clicks, the arrow
    // cursor and the window colour as background.
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    // WS_CHILD is always added, so this overload makes only child windows.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already holds a window cannot create another.
    if (m_hWnd) return FALSE;
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may change cs (class, style) or refuse the creation.
    if (!PreCreateWindow(cs)) return FALSE;

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // Success means the hook attached this very window; a window created but never attached counts
    // as a failure.
    return hWnd != nullptr && hWnd == m_hWnd;
}

LPCSTR CWnd::RegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex mutex;
    static std::set<std::string> names;
    HINSTANCE hInst = AfxGetInstanceHandle();
    // The C library's formatting: wsprintf has no dependable pointer format.
    auto hex = [](const void* handle) { return (unsigned long long)(uintptr_t)handle; };
    char name[128];
    // The class name encodes every parameter, so identical requests share one class and differing
    // ones never collide.
    std::snprintf(name, sizeof name, "Zv:%016llX:%08X:%016llX:%016llX:%016llX", hex(hInst), nClassStyle, hex(hCursor),
                  hex(hbrBackground), hex(hIcon));
    std::lock_guard<std::mutex> lock(mutex);
    // The set also owns the name strings, whose pointers stay valid because a std::set never moves
    // its elements; callers keep the returned pointer.
    auto it = names.find(name);
    if (it != names.end()) return it->c_str();
    WNDCLASSA wc{};
    // A class already registered under this name in the instance is reused rather than registered
    // a second time.
    if (!::GetClassInfoA(hInst, name, &wc)) {
        wc.style = nClassStyle;
        // DefWindowProcA is only the class procedure; the creation hook switches each window made
        // through CreateEx to ZvWndProc.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        // A failed registration returns nullptr and is not remembered, so the next request tries
        // again.
        if (!::RegisterClassA(&wc)) return nullptr;
    }
    return names.insert(name).first->c_str();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    const HWND hWnd = m_hWnd;
    const bool owned = FromHandlePermanent(hWnd) == this;
    BOOL result = ::DestroyWindow(hWnd);
    // A heap window may have deleted itself by now: only the map tells
    // whether this object still holds the handle. An attached window that
    // was never subclassed sent its WM_NCDESTROY elsewhere, so its entry
    // must go here, or a later window given the same handle would find it.
    if (!owned)
        m_hWnd = nullptr;  // a plain holder lets go of the handle
    else if (result && FromHandlePermanent(hWnd) == this)
        Detach();
    return result;
}

void CWnd::PostNcDestroy() {}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- Message dispatch ------------------------------------------------------

const MSG* CWnd::GetCurrentMessage() { return &AfxGetThreadState()->m_lastSentMsg; }

LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    // Default processing of the message being handled, with its own parameters, so a handler need
    // not pass them on.
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window's former procedure does the default work, which keeps a control's own
    // behaviour.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Messages the map does not handle fall to default processing.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::DispatchEntry(const ZvMsgMapEntry* entry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult,
                         void* extra)
{
    ZvMsgCall call{message, wParam, lParam, 0, extra};
    BOOL handled = entry->thunk(this, call);
    // pResult is written only when the handler reports the message handled.
    if (handled && pResult) *pResult = call.result;
    return handled;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND:
        // Commands and notifications take their own routes through OnCommand and OnNotify instead
        // of the map lookup below.
        if (OnCommand(wParam, lParam)) {
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result)) {
            *pResult = result;
            return TRUE;
        }
        return FALSE;
    }
    default: break;
    }

    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The control kind is the offset from WM_CTLCOLORMSGBOX: WM_CTLCOLOREDIT gives 1 and
        // WM_CTLCOLORSTATIC gives 6.
        void* kind = (void*)(UINT_PTR)(message - WM_CTLCOLORMSGBOX);
        // One WM_CTLCOLOR entry serves all seven messages; without one, OnCtlColor runs and offers
        // the message to the control first.
        if (const ZvMsgMapEntry* e = FindMessageEntry(WM_CTLCOLOR, 0, 0))
            return DispatchEntry(e, message, wParam, lParam, pResult, kind);
        *pResult = (LRESULT)OnCtlColor(CDC::FromHandle((HDC)wParam), FromHandle((HWND)lParam),
                                       (UINT)(message - WM_CTLCOLORMSGBOX));
        return TRUE;
    }

    if (const ZvMsgMapEntry* e = FindMessageEntry(message, 0, 0))
        return DispatchEntry(e, message, wParam, lParam, pResult);

    // Without a handler of the parent's own, owner-draw, colour and scroll
    // messages of a control are offered back to that control.
    switch (message) {
    case WM_DRAWITEM:
        OnDrawItem((int)wParam, (LPDRAWITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem((int)wParam, (LPMEASUREITEMSTRUCT)lParam);
        *pResult = TRUE;
        return TRUE;
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
        HWND hChild = message == WM_COMPAREITEM ? ((LPCOMPAREITEMSTRUCT)lParam)->hwndItem
                                                : ((LPDELETEITEMSTRUCT)lParam)->hwndItem;
        return ReflectLastMsg(hChild, pResult);
    }
    case WM_HSCROLL:
    // Scroll messages from a window's own scroll bars have lParam 0 and are not reflected.
    case WM_VSCROLL: return lParam ? ReflectLastMsg((HWND)lParam, pResult) : FALSE;
    default: return FALSE;
    }
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only a control with its own framework object can take a reflected message.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child) return FALSE;
    // The message is read again from the thread state, so callers pass only the child.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    LRESULT result = 0;
    if (!child->OnChildNotify(msg.message, msg.wParam, msg.lParam, &result)) return FALSE;
    if (pResult) *pResult = result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const ZvMsgMapEntry* e = nullptr;
    void* extra = nullptr;
    if (message == WM_COMMAND) {
        // Reflected commands are found by notification code, such as BN_CLICKED, under
        // ZV_WM_REFLECT_BASE + WM_COMMAND.
        e = FindMessageEntry(ZV_WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        e = FindMessageEntry(ZV_WM_REFLECT_BASE + WM_NOTIFY, (UINT)nm->code, 0);
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        e = FindMessageEntry(ZV_WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        extra = (void*)(UINT_PTR)(message - WM_CTLCOLORMSGBOX);
    } else {
        e = FindMessageEntry(ZV_WM_REFLECT_BASE + message, 0, 0);
    }
    if (!e) return FALSE;
    LRESULT result = 0;
    if (!DispatchEntry(e, message, wParam, lParam, &result, extra)) return FALSE;
    if (pResult) *pResult = result;
    return TRUE;
}

namespace {
// The enabled state an update handler gives a command, without a menu.
class CTestCmdUI : public CCmdUI {
public:
    // Records the state so OnCommand can read it after the update handler has run.
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
    BOOL m_bEnabled = TRUE;
};
}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    HWND hControl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hControl) {
        // A control's notification goes back to the control first.
        if (ReflectLastMsg(hControl)) return TRUE;
        if (nID == 0) return FALSE;
    } else {
        // Menu or accelerator: a command its update handler disables is
        // not carried out (an accelerator works while its item is grey).
        nCode = CN_COMMAND;
        CTestCmdUI state;
        state.m_nID = nID;
        // Example: an update handler calling Enable(FALSE) for a paste command makes its
        // accelerator do nothing; with no update handler the command stays enabled.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return FALSE;
    LRESULT result = 0;
    // A control's notification is offered to the control first, as with WM_COMMAND.
    if (nm->hwndFrom && ReflectLastMsg(nm->hwndFrom, &result)) {
        *pResult = result;
        return TRUE;
    }
    ZvMsgCall call{WM_NOTIFY, (WPARAM)nm->idFrom, lParam, 0, nullptr};
    // The notify code goes in the low word and WM_NOTIFY in the high word, so OnCmdMsg can tell
    // notify entries from commands.
    const int code = MAKELONG((WORD)nm->code, WM_NOTIFY);
    if (!OnCmdMsg((UINT)nm->idFrom, code, &call, nullptr)) return FALSE;
    *pResult = call.result;
    return TRUE;
}

// ---- Modal loop ---------------------------------------------------------------

int CWnd::RunModalLoop()
{
    // The caller set kContinueModal before creating the window, so that an
    // EndDialog during initialisation ends the loop before it starts.
    m_nFlags |= kModalLoop;
    // A hidden window is shown the first time the queue runs empty, after its initial messages are
    // handled.
    bool shown = (GetStyle() & WS_VISIBLE) != 0;
    while (ContinueModal()) {
        MSG msg;
        // Peeks without removing, so the loop can choose between showing, idling and waiting
        // before GetMessage blocks.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!shown) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                shown = true;
                continue;
            }
            // Nothing queued: a test answers here instead of a person.
            if (WaitsForAPerson() && AfxGetModalSeam().ModalIdle(*this)) continue;
        }
        // ModalIdle or a handler may have ended the loop in the meantime.
        if (!ContinueModal()) break;
        // WM_QUIT is posted again so the outer loop sees it too and the application can end.
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // AfxPreTranslateMessage gives windows a first look at keys, such as the preview's Esc and
        // a sheet's dialog keys, before dispatch.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    // Both flags are cleared on exit, so a later EndModalLoop on this window only stores its
    // result.
    m_nFlags &= ~(kModalLoop | kContinueModal);
    return m_nModalResult;
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & kContinueModal) {
        // WM_NULL makes GetMessage return, so the loop checks ContinueModal again even when no
        // other message comes.
        m_nFlags &= ~kContinueModal;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

// ---- Forwarding operations -------------------------------------------------------

namespace {
// Changes bits of the window's style or extended style; FALSE when none changed.
BOOL ModifyStyleLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD style = (DWORD)::GetWindowLongPtrA(hWnd, nIndex);
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    // Returns FALSE without touching the window when the bits already match.
    if (style == newStyle) return FALSE;
    ::SetWindowLongPtrA(hWnd, nIndex, (LONG_PTR)newStyle);
    // SetWindowPos runs only when flags are given, such as SWP_FRAMECHANGED to apply a frame
    // style.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) const
{
    return ModifyStyleLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) const
{
    return ModifyStyleLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    // FromHandle may give a temporary object for a window that has none of its own.
    return FromHandle(h);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        // Only windows with a permanent object can be recognised as frames.
        CWnd* p = FromHandlePermanent(h);
        if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* frame = nullptr;
    CWnd* self = FromHandlePermanent(m_hWnd);
    if (self && self->IsKindOf(RUNTIME_CLASS(CFrameWnd))) frame = static_cast<CFrameWnd*>(self);
    // Walks outward and keeps the last frame found, so the outermost wins; a frame with none above
    // returns itself.
    for (CFrameWnd* f = frame ? frame->GetParentFrame() : GetParentFrame(); f; f = f->GetParentFrame()) frame = f;
    return frame;
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    // n + 1 leaves room for the terminating null; ReleaseBuffer then trims the string to what was
    // copied.
    char* buf = rString.GetBuffer(n + 1);
    ::GetWindowTextA(m_hWnd, buf, n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    // The temporary holder wraps the control only to read its text; its destructor leaves the
    // window alone, since it is not in the map.
    if (HWND h = ::GetDlgItem(m_hWnd, nID)) CWnd(h).GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirst, int nIDLast) const
{
    for (int id = nIDFirst; id <= nIDLast; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    // 0 when no button in the range is checked.
    return 0;
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) const
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) const
{
    CRect rc;
    GetWindowRect(&rc);
    CRect area;
    HWND hOwner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred in its parent; a top-level window is centred over its owner, or over the
    // work area when there is no visible owner.
    if (GetStyle() & WS_CHILD) hOwner = ::GetParent(m_hWnd);
    if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner)) {
        ::GetWindowRect(hOwner, &area);
        // The owner's rect is in screen coordinates; for a child it is mapped into the coordinates
        // that the child's position is given in.
        if (GetStyle() & WS_CHILD) ::MapWindowPoints(nullptr, hOwner, reinterpret_cast<LPPOINT>(&area), 2);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    int x = area.left + (area.Width() - rc.Width()) / 2;
    int y = area.top + (area.Height() - rc.Height()) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // Centred over its owner, but never off the screen's work area.
        RECT work{};
        if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
            // Example: a 400-wide window centred at x -50 on a work area starting at 0 is moved to
            // 0, and one reaching past the right edge is pulled back left.
            x = std::max<int>(work.left, std::min<int>(x, work.right - rc.Width()));
            y = std::max<int>(work.top, std::min<int>(y, work.bottom - rc.Height()));
        }
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC() const { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() const { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
// Releases the handle the CDC wraps; a null pDC releases nothing.
int CWnd::ReleaseDC(CDC* pDC) const { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) const
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        // With bDeep, each child's own children get the message right after that child.
        if (bDeep && ::GetTopWindow(child)) CWnd(child).SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) const { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) const
{
    // A null font asks the control for the system font.
    SendMessage(WM_SETFONT, (WPARAM)(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }

void CWnd::DragAcceptFiles(BOOL bAccept) const { ::DragAcceptFiles(m_hWnd, bAccept); }

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) const
{
    // A null caption becomes the application's name, and the box, owned by this window, goes
    // through the seam.
    if (!lpszCaption) lpszCaption = AfxGetAppName();
    return AfxGetModalSeam().MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CDataExchange::Failure&) {
        return FALSE;
    }
    return TRUE;
}

// ---- Default handlers: the default processing of the current message -----------

int CWnd::OnCreate(LPCREATESTRUCTA) { return (int)Default(); }
// Each of these runs the default procedure with the current message's own parameters, so a derived
// handler can call its base to keep the default behaviour.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The scroll bar is read as a CWnd for its handle; a bar with its own object handles the
    // scroll by reflection.
    HWND hBar = reinterpret_cast<CWnd*>(pScrollBar) ? reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd : nullptr;
    if (hBar && ReflectLastMsg(hBar)) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    HWND hBar = reinterpret_cast<CWnd*>(pScrollBar) ? reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd : nullptr;
    if (hBar && ReflectLastMsg(hBar)) return;
    Default();
}

namespace {
// The menu (of the window's menu bar, its system menu or the pop-up last
// opened on this thread) that holds an item id. The item that opens a
// sub-menu carries the sub-menu's handle as its id, so it is found by that.
HMENU FindPopupHolding(HMENU hMenu, UINT id)
{
    if (!hMenu) return nullptr;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(hMenu, i)) {
            if ((UINT)(UINT_PTR)sub == id) return hMenu;
            // Depth-first, so the innermost menu that holds the id is returned.
            if (HMENU found = FindPopupHolding(sub, id)) return found;
        } else if (::GetMenuItemID(hMenu, i) == id) {
            return hMenu;
        }
    }
    return nullptr;
}
}  // namespace

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For menu items hwndItem holds the menu's handle; only a menu with a permanent object
        // draws its own items.
        if (CMenu* menu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem)) {
            menu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        HMENU holder = FindPopupHolding(::GetMenu(m_hWnd), lpMeasureItemStruct->itemID);
        // Falls back to the pop-up last opened on this thread, for items of a menu that is not in
        // the menu bar.
        if (!holder) holder = FindPopupHolding(AfxGetThreadState()->m_hMenuLastPopup, lpMeasureItemStruct->itemID);
        if (CMenu* menu = CMenu::FromHandlePermanent(holder)) {
            menu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else if (HWND hControl = ::GetDlgItem(m_hWnd, (int)lpMeasureItemStruct->CtlID)) {
        if (ReflectLastMsg(hControl)) return;
    }
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // The control's reflected handler supplies the brush; otherwise the default colouring applies.
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result)) return (HBRUSH)result;
    return (HBRUSH)Default();
}
