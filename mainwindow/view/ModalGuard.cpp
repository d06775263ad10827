#include "mainwindow/view/ModalGuard.h"

#include <cstring>
#include <vector>

#include "framework/FrameWnd.h"
#include "framework/ModalSeam.h"
#include "framework/PropertySheet.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/data/SetAsideTeller.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

const char kRecordEditorCaption[] = "Detail View";

bool IsDialogClass(HWND wnd)
{
    char className[16] = {};
    ::GetClassNameA(wnd, className, sizeof className);
    return std::strcmp(className, "#32770") == 0;
}

// A window of this thread in a modal run: a window of the framework while
// its modal loop goes on; any other dialog window (message boxes, the
// common dialogs), which the program only ever shows modally.
bool IsModalWindow(HWND wnd)
{
    if (!::IsWindowVisible(wnd)) return false;
    if (CWnd* own = CWnd::FromHandlePermanent(wnd)) return own->ContinueModal() != FALSE;
    return IsDialogClass(wnd);
}

BOOL CALLBACK NoteModalWindow(HWND wnd, LPARAM param)
{
    if (IsModalWindow(wnd)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
    return TRUE;
}

bool Owns(HWND owner, HWND wnd)
{
    for (HWND up = ::GetWindow(wnd, GW_OWNER); up; up = ::GetWindow(up, GW_OWNER))
        if (up == owner) return true;
    return false;
}

// The innermost modal window of this thread: the one no other modal window
// stands over.
HWND FindInnermostModal()
{
    std::vector<HWND> open;
    ::EnumThreadWindows(::GetCurrentThreadId(), &NoteModalWindow, reinterpret_cast<LPARAM>(&open));
    for (HWND candidate : open) {
        bool covered = false;
        for (HWND other : open) covered = covered || (other != candidate && Owns(candidate, other));
        if (!covered) return candidate;
    }
    return nullptr;
}

bool IsRecordEditor(HWND wnd)
{
    char caption[64] = {};
    ::GetWindowTextA(wnd, caption, sizeof caption);
    return IsDialogClass(wnd) && std::strcmp(caption, kRecordEditorCaption) == 0;
}

void ClickButton(HWND wnd, int id)
{
    ::SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(wnd, id));
}

// Cancel as a person would: the sheet's Cancel, a dialog's Cancel, a
// question's No; a box with OK alone takes Cancel as its OK. A window of
// the framework whose loop still goes on (it asked something back, or
// refused) is ended as cancelled all the same.
void CancelModal(HWND wnd)
{
    CWnd* own = CWnd::FromHandlePermanent(wnd);
    if (own && own->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        static_cast<CPropertySheet*>(own)->PressButton(PSBTN_CANCEL);
    else if (!::GetDlgItem(wnd, IDCANCEL) && ::GetDlgItem(wnd, IDNO))
        ClickButton(wnd, IDNO);
    else
        ClickButton(wnd, IDCANCEL);
    own = ::IsWindow(wnd) ? CWnd::FromHandlePermanent(wnd) : nullptr;
    if (own && own->ContinueModal()) own->EndModalLoop(IDCANCEL);
}

}  // namespace

CModalGuard::Run::Run(CZorvikanDesktopView& view, CModalRuns::Kind kind)
    : m_view(view), m_alive(view.GetModalGuard().m_runs.Liveness()), m_wasBusy(view.GetPluginLink().GetBusy())
{
    // A web login handed over meanwhile is dropped, not opened over the run.
    m_view.GetPluginLink().SetBusy(1);
    m_view.GetModalGuard().m_runs.Begin(kind);
}

CModalGuard::Run::~Run()
{
    if (!*m_alive) return;  // the view went while the run was up
    CModalRuns& runs = m_view.GetModalGuard().m_runs;
    runs.End();
    m_view.GetPluginLink().SetBusy(m_wasBusy);
    if (runs.Depth() == 0 && runs.GetDue() != CModalRuns::Due::Nothing && m_view.m_hWnd)
        m_view.PostMessage(WM_MODALS_DUE);
}

bool CModalGuard::IsModalOpen() const { return m_runs.Depth() > 0 || FindInnermostModal() != nullptr; }

void CModalGuard::EndModalsThen(CModalRuns::Due due)
{
    m_runs.Ask(due);
    GoOnEndingModals();
}

void CModalGuard::GoOnEndingModals()
{
    HWND innermost = FindInnermostModal();
    const CModalRuns::Window window = !innermost                  ? CModalRuns::Window::None
                                      : IsRecordEditor(innermost) ? CModalRuns::Window::RecordEditor
                                                                  : CModalRuns::Window::Other;
    switch (m_runs.Next(window)) {
    case CModalRuns::Step::Nothing:
    case CModalRuns::Step::Wait: break;
    case CModalRuns::Step::PressOk:
        // Its edits are kept, as by its OK button; the next step runs once
        // its loop (or the message it answered with) is done.
        ClickButton(innermost, IDOK);
        m_view.PostMessage(WM_MODALS_DUE);
        break;
    case CModalRuns::Step::Cancel:
        CancelModal(innermost);
        m_view.PostMessage(WM_MODALS_DUE);
        break;
    case CModalRuns::Step::Lock:
        if (!m_view.IsLocked()) m_view.GetLock().LockProgram(true);
        break;
    case CModalRuns::Step::Close:
        if (CWnd* frame = m_view.GetParentFrame()) frame->PostMessage(WM_CLOSE);
        break;
    }
}

LRESULT CModalGuard::OnModalsDue(WPARAM, LPARAM)
{
    GoOnEndingModals();
    return 0;
}

LRESULT CModalGuard::OnTellSetAsideFiles(WPARAM, LPARAM)
{
    const CString text = TakeSetAsideText();
    if (text.IsEmpty()) return 0;
    Run run(m_view);
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return 0;
}

bool CModalGuard::HoldCloseForModals()
{
    if (!IsModalOpen()) return false;
    // The close comes back once every run has returned to its caller.
    EndModalsThen(CModalRuns::Due::Close);
    return true;
}
