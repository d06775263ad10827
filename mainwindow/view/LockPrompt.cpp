#include "mainwindow/view/LockPrompt.h"

#include <windows.h>

#include "app/logon/GetPasswordDlg.h"
#include "core/store/DatabaseObj.h"
#include "core/store/PasswordVerifier.h"
#include "core/users/UserItem.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/locking/ModalRuns.h"
#include "mainwindow/locking/ViewLockState.h"

namespace {

const char kUnsavedAtLockText[] = "The database could not be saved. Its records stay in memory while the program is "
                                  "locked; they are saved again after the unlock.";
const char kUnsavedExitQuestion[] = "The database could not be saved, so your latest changes are not in its file and "
                                    "are lost when the program ends.\r\n\r\nEnd the program anyway?";
const char kUnsavedQuitQuestion[] = "The database could not be saved when the program locked, so your latest changes "
                                    "are not in its file and are lost when the program ends; unlock the program to "
                                    "save them.\r\n\r\nQuit anyway?";

}  // namespace

CLockPrompt::CLockPrompt(CWnd& owner, CDatabaseObj& database, CModalRuns& modalRuns, const CViewLockState& lockState)
    : m_owner(owner), m_database(database), m_modalRuns(modalRuns), m_lockState(lockState)
{}

bool CLockPrompt::Run(CUserItem* user, CUserList* users, bool unsaved, const CString& notice)
{
    for (bool first = true;; first = false) {
        CGetPasswordDlg dlg(&m_owner, users && users->GetCount() > 1);
        dlg.m_pUser = user;
        dlg.m_bLockUser = true;
        dlg.m_pUsers = users;
        // The records in memory (or read back at the unlock) open with the
        // password of this verifier, whatever became of the file meanwhile.
        if (!VerifierIsZero(m_database.GetVerifier())) dlg.m_pVerifier = m_database.GetVerifier();
        // Told once the prompt is up, over the locked program.
        if (first) {
            if (unsaved) dlg.m_strNotice = kUnsavedAtLockText;
            if (!notice.IsEmpty()) dlg.m_strNotice += (dlg.m_strNotice.IsEmpty() ? "" : "\r\n\r\n") + notice;
        }
        m_prompt = &dlg;
        const INT_PTR answer = dlg.DoModal();
        m_prompt = nullptr;
        if (answer == IDOK) return true;
        // Records the lock could not save end only on an explicit Yes; any
        // other answer, or a close that came due meanwhile, goes back to the
        // prompt.
        if (!unsaved || AskEndWithUnsaved()) {
            m_exitRoad.NoteEndWhileLocked();
            return false;
        }
        m_modalRuns.ClearDue();
    }
}

bool CLockPrompt::IsUp() const { return m_prompt && m_prompt->m_hWnd; }

void CLockPrompt::BringForward()
{
    if (!IsUp()) return;
    ::SetForegroundWindow(m_prompt->m_hWnd);
    ::BringWindowToTop(m_prompt->m_hWnd);
}

void CLockPrompt::Quit()
{
    // Its Quit takes the exit road once the prompt has ended.
    if (IsUp()) m_prompt->PostMessage(WM_COMMAND, IDCANCEL);
}

bool CLockPrompt::HoldCloseForUnsaved()
{
    if (!m_database.HasUnsavedChanges() || m_exitRoad.IsLossAccepted()) return false;
    // Tried once more: the disk may have room again, the other program may
    // have let the file go. Not while locked: there is no key.
    if (!m_lockState.IsLocked() && m_database.Save() == 0) return false;
    return !AskEndWithUnsaved();
}

bool CLockPrompt::AskEndWithUnsaved()
{
    const char* question = m_lockState.IsLocked() ? kUnsavedQuitQuestion : kUnsavedExitQuestion;
    if (CQuestion(question).Icon(MB_ICONEXCLAMATION).Ask() != Answer::Yes) return false;
    m_exitRoad.NoteLossAccepted();
    return true;
}
