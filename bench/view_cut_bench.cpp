// Cut and paste of records with their attachments through the real main view,
// as the user meets them: N records (the bench's logins, list mode), each
// with a 2 KB attachment file or none at all, filled in an order that is not
// the list's (the list sorts them by a scattered account number), as in any
// database that lived a while.
// Under a master password:
// - "cut": Select All, then Edit > Cut of the N records;
// - "paste": Edit > Paste of what the cut put on the clipboard;
// - "change": the N records cut again, then another program's text put on
//   the clipboard, which takes the cut's text away.
// Without a password, on another user's data filled afresh:
// - "start": the start of the program (its main window opened on the
//   user's data, until its queue is idle) with the N records;
// - "putback": the N records cut, then Clear Clipboard (the program takes
//   the text off): the records go back where they were;
// - "start with cut": the N records cut again and the program ended, the
//   text gone from the clipboard (a restart of the system), half of them
//   back in the database (as a sync brings them): the start settles the cut
//   and puts the other half back;
// - "start again": the program ended and started again on the same data,
//   no cut left (the start reads the event log, which these steps made
//   longer than at the first start).
// For each step: the longest time the window's thread was busy with one
// message (the command itself, then each message it left queued) and the
// time until its queue was idle; what the step left: rows, records with
// their attachment back, files in the user's attachment folder.
// Windows build, on a display (Xvfb), under Wine:
//   xvfb-run -a scripts/wine-run.sh build/windows/bin/view_cut_bench.exe [--attachments] [N ...]
//   (default 1000 10000)
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/services/RecordClipboardText.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchRecords.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindow.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "framework/DocTemplate.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/WindowTexts.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

const char kPassword[] = "Bench-Cut-Pw-1";
CRecordClipboardExchange g_clipboardText;

// Whatever the program says is noted, never waited for.
class CAnswerOk : public CModalSeam {
public:
    int ShowMessageBox(HWND, LPCSTR text, LPCSTR, UINT) override
    {
        Print("  message: %s\n", text);
        return IDOK;
    }
};

// The window's thread through one step: its longest stretch on one message
// and the time until nothing was left for it to do.
struct Busy {
    double longest = 0;
    double idle = 0;
};

void Note(Busy& busy, Clock::time_point since) { busy.longest = std::max(busy.longest, MsSince(since)); }

// Every message queued, each timed; then a short while for what other
// threads post back.
void PumpTimed(Busy& busy, Clock::time_point start)
{
    Clock::time_point lastMessage = Clock::now();
    for (;;) {
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const Clock::time_point begin = Clock::now();
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            Note(busy, begin);
            lastMessage = Clock::now();
            continue;
        }
        if (MsSince(lastMessage) > 300) break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    busy.idle = MsSince(start) - 300;
}

// A command as a menu sends it, and what it left queued.
Busy TimeCommand(HWND frame, UINT id)
{
    Busy busy;
    const Clock::time_point start = Clock::now();
    ::SendMessageA(frame, WM_COMMAND, id, 0);
    Note(busy, start);
    PumpTimed(busy, start);
    return busy;
}

// Another program's copy: the clipboard changes under the window.
Busy TimeClipboardChange()
{
    Busy busy;
    const Clock::time_point start = Clock::now();
    if (!zvtest::PutClipboardText("another program's text")) Print("clipboard not set\n");
    PumpTimed(busy, start);
    return busy;
}

int RecordsWithAttachment(CDatabaseObj& db)
{
    int count = 0;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        const auto* record = static_cast<const CRecord*>(db.GetRecords().GetNext(pos));
        if (!record->IsDeleted() && record->HasAttachment()) ++count;
    }
    return count;
}

int FilesIn(const std::filesystem::path& folder)
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) ++count;
    return count;
}

void Report(const char* step, const Busy& busy, CZorvikanDesktopView& view, const std::filesystem::path& files)
{
    Print("  %-14s longest busy %9.1f ms, idle after %9.1f ms; rows %d, with attachment %d, files %d\n", step,
          busy.longest, busy.idle, view.GetRecordList().GetItemCount(), RecordsWithAttachment(view.GetDatabase()),
          FilesIn(files));
}

// Half of the records the cut took are in the database again, live, with
// the uids they had: what a sync with an older copy brings back.
bool BringHalfBack(CUserItem* user)
{
    CDatabaseObj db;
    if (db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)) != 0) return false;
    int n = 0;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
        if (record->IsDeleted() && n++ % 2 == 0) record->SetDeleted(false);
    }
    return db.Save() == 0;
}

// The program started on the user's data: its main window, until idle.
CZorvikanDesktopView* TimeStart(CSingleDocTemplate& docTemplate, CUserItem* user, Busy& busy)
{
    CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, 0);
    CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(user, 0);
    const Clock::time_point start = Clock::now();
    CZorvikanDesktopView* view = OpenMainView(docTemplate);
    Note(busy, start);
    PumpTimed(busy, start);
    return view;
}

void Bench(int n, bool attachments)
{
    BenchFill fill;
    fill.scatteredAccounts = true;
    {
        const std::filesystem::path root = ScratchRoot("zv-cut-bench-" + std::to_string(n));
        CUserItem* user = OpenUserWithDatabase(root, n, attachments, fill);
        if (!user) return;
        const std::filesystem::path files(std::string(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user)));

        auto docTemplate = MainWindowTemplate();
        CZorvikanDesktopView* view = OpenProtectedMainView(*docTemplate, user, kPassword);
        if (!view) return;
        CMainFrame* frame = theApp.GetMainFrame();
        CAnswerOk ok;
        CModalSeam* previous = AfxSetModalSeam(&ok);
        Pump();

        TimeCommand(frame->m_hWnd, ID_SELECT_ALL);
        Report("cut", TimeCommand(frame->m_hWnd, ID_EDIT_CUT), *view, files);
        Report("paste", TimeCommand(frame->m_hWnd, ID_EDIT_PASTE), *view, files);
        TimeCommand(frame->m_hWnd, ID_SELECT_ALL);
        Report("cut", TimeCommand(frame->m_hWnd, ID_EDIT_CUT), *view, files);
        Report("change", TimeClipboardChange(), *view, files);

        AfxSetModalSeam(previous);
        CloseMainWindow(frame->m_hWnd, root);
    }
    {
        // No password of an earlier run's user is left in the process.
        GetMasterPwdMgr()->ClearPassword();
        const std::filesystem::path root = ScratchRoot("zv-cut-start-bench-" + std::to_string(n));
        CUserItem* user = OpenUserWithDatabase(root, n, attachments, fill);
        if (!user) return;
        const std::filesystem::path files(std::string(CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user)));
        auto docTemplate = MainWindowTemplate();
        CAnswerOk ok;
        CModalSeam* previous = AfxSetModalSeam(&ok);
        Busy start;
        CZorvikanDesktopView* view = TimeStart(*docTemplate, user, start);
        if (!view) return;
        Report("start", start, *view, files);
        CMainFrame* frame = theApp.GetMainFrame();
        // The records still in an order unlike the list's.
        TimeCommand(frame->m_hWnd, ID_SELECT_ALL);
        TimeCommand(frame->m_hWnd, ID_EDIT_CUT);
        Report("putback", TimeCommand(frame->m_hWnd, ID_CLEAR_CLIPBOARD), *view, files);
        TimeCommand(frame->m_hWnd, ID_SELECT_ALL);
        TimeCommand(frame->m_hWnd, ID_EDIT_CUT);
        EndMainWindow(frame->m_hWnd);
        // The system's restart takes the text off the clipboard.
        if (!zvtest::PutClipboardText("after a restart")) Print("clipboard not set\n");
        user = OpenScratchUser(root);
        if (!user || !BringHalfBack(user)) {
            Print("half not brought back\n");
            return;
        }
        Busy withCut;
        view = TimeStart(*docTemplate, user, withCut);
        if (!view) return;
        Report("start with cut", withCut, *view, files);
        // The same data started again, no cut left: the start to compare
        // with (the event log, read at the start, as long).
        frame = theApp.GetMainFrame();
        EndMainWindow(frame->m_hWnd);
        user = OpenScratchUser(root);
        if (!user) return;
        Busy again;
        view = TimeStart(*docTemplate, user, again);
        if (!view) return;
        Report("start again", again, *view, files);
        frame = theApp.GetMainFrame();
        AfxSetModalSeam(previous);
        CloseMainWindow(frame->m_hWnd, root);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    SetRecordClipboardText(&g_clipboardText);
    bool attachments = false;
    for (int n : RecordCounts(argc, argv, "--attachments", attachments, {1000, 10000})) Bench(n, attachments);
    return 0;
}
