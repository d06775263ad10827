// The record editor as the user meets it in the real main view over N
// records (the bench's logins, list mode), on a record with a long note
// (64 KB of words over lines), the program's start-up done as it does it
// before any record is shown:
// - "open": from the Edit command as the window receives it until the
//   editor's notes box has painted and the program has nothing more to do;
// - "key": a text typed at the end of the note, a character at a time
//   (WM_CHAR to the notes box, then its repaint): the mean and the slowest;
// - "cancel": from Cancel until the editor is gone and the queue is idle.
// Each case opens the editor three times in a row; every figure is printed.
// Windows build, on a display (Xvfb), under Wine, with the program's
// manifest (the common controls' edit boxes):
//   xvfb-run -a scripts/wine-run.sh build/windows/bin/view_editor_bench.exe [N ...]   (default 1000)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "app/res/RecordDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "bench/BenchRecords.h"
#include "bench/BenchTiming.h"
#include "bench/BenchWindow.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "framework/DocTemplate.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/FirstTexts.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

constexpr int kOpens = 3;
constexpr int kNoteBytes = 64 * 1024;
const char kTyped[] = "a text typed at the end of a long note, one key at a time, as a person types it";

// One opening of the editor as the hook saw it.
struct EditorRun {
    Clock::time_point start;
    HWND editor = nullptr;
    HWND notes = nullptr;
    double made = -1;
    double notesPainted = -1;
    double open = -1;
    double keyMean = 0;
    double keyMax = 0;
    Clock::time_point cancelled;
    bool done = false;
};
EditorRun g_run;
WNDPROC g_notesProc = nullptr;

// Words of nine letters, a space between them, a line break after twelve.
CString LongNote()
{
    std::string note;
    for (int w = 0; (int)note.size() < kNoteBytes; ++w) {
        char word[16];
        std::snprintf(word, sizeof word, "w%08d", w);
        note += word;
        note += w % 12 == 11 ? "\r\n" : " ";
    }
    note.resize(kNoteBytes);
    return CString(note.c_str());
}

// The end of the notes box's first paint.
LRESULT CALLBACK NotesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = ::CallWindowProcA(g_notesProc, hwnd, message, wParam, lParam);
    if (message == WM_PAINT && g_run.notesPainted < 0) g_run.notesPainted = MsSince(g_run.start);
    return result;
}

// The editor, as it is made: its notes box is watched from then on.
void EditorMade(HWND dialog)
{
    if (g_run.editor || !::GetDlgItem(dialog, IDC_DV_NOTES)) return;
    g_run.editor = dialog;
    g_run.notes = ::GetDlgItem(dialog, IDC_DV_NOTES);
    g_run.made = MsSince(g_run.start);
    g_notesProc = (WNDPROC)::SetWindowLongPtrA(g_run.notes, GWLP_WNDPROC, (LONG_PTR)&NotesProc);
}

// Runs inside the editor's modal loop: once the notes box has painted and
// the queue has nothing but this timer, the editor is open; the text is
// then typed and the editor cancelled.
void CALLBACK WatchEditor(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_run.open >= 0 || g_run.notesPainted < 0) return;
    if (HIWORD(::GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) != 0) return;
    g_run.open = MsSince(g_run.start);
    ::KillTimer(nullptr, id);
    ::SetWindowLongPtrA(g_run.notes, GWLP_WNDPROC, (LONG_PTR)g_notesProc);
    ::SetFocus(g_run.notes);
    const LRESULT end = ::SendMessageA(g_run.notes, WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageA(g_run.notes, EM_SETSEL, (WPARAM)end, end);
    double total = 0;
    for (const char* c = kTyped; *c; ++c) {
        const Clock::time_point key = Clock::now();
        ::SendMessageA(g_run.notes, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
        ::UpdateWindow(g_run.notes);
        const double ms = MsSince(key);
        total += ms;
        g_run.keyMax = std::max(g_run.keyMax, ms);
    }
    g_run.keyMean = total / (double)(sizeof kTyped - 1);
    g_run.cancelled = Clock::now();
    ::PostMessageA(g_run.editor, WM_COMMAND, IDCANCEL, 0);
}

bool WriteDatabase(CUserItem* user, int n)
{
    CDatabaseObj db;
    if (db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(user)) != 0) return false;
    FillRecords(db, n);
    auto* record = static_cast<CRecord*>(const_cast<CBaseItem*>(ItemAt(db.GetRecords(), 0)));
    record->SetNotes(LongNote());
    return db.Save() == 0;
}

// The row of the record with the long note, selected.
bool SelectTheLongNote(CZorvikanDesktopView& view)
{
    CRecordListCtrl& list = view.GetRecordList();
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetRecordAt(row)->GetNotes().GetLength() == kNoteBytes) {
            list.SelectItem(row, TRUE);
            return true;
        }
    return false;
}

void Bench(int n)
{
    const std::filesystem::path root = ScratchRoot("zv-editor-bench-" + std::to_string(n));
    CUserItem* user = OpenScratchUser(root);
    if (!user || !WriteDatabase(user, n)) {
        Print("database not written\n");
        return;
    }
    Print("%7d records, a note of %d bytes:\n", n, kNoteBytes);
    CAppPrefMgr::GetInstance()->GetPrefs()->SetLatestView(user, 0);
    CAppPrefMgr::GetInstance()->GetPrefs()->SetAutoLock(user, 0);

    auto docTemplate = MainWindowTemplate();
    CZorvikanDesktopView* view = OpenMainView(*docTemplate);
    if (!view) return;
    CMainFrame* frame = theApp.GetMainFrame();
    if (!SelectTheLongNote(*view)) {
        Print("no record with the note\n");
        CloseMainWindow(frame->m_hWnd, root);
        return;
    }
    Pump();

    WatchDialogs(&EditorMade);
    for (int open = 1; open <= kOpens; ++open) {
        g_run = EditorRun();
        ::SetTimer(nullptr, 0, 5, &WatchEditor);
        g_run.start = Clock::now();
        // Dispatched by the pump: the editor's modal loop runs inside it.
        ::PostMessageA(frame->m_hWnd, WM_COMMAND, ID_EDIT_ITEM, 0);
        Pump();
        while (::IsWindow(g_run.editor)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            Pump();
        }
        const double gone = MsSince(g_run.cancelled);
        while (HIWORD(::GetQueueStatus(QS_ALLINPUT & ~QS_TIMER)) != 0) Pump();
        Print("  open %d: open %8.1f ms (made %8.1f, notes painted %8.1f), key %6.2f ms (slowest %6.2f), "
              "cancel %8.1f ms (editor gone %8.1f)\n",
              open, g_run.open, g_run.made, g_run.notesPainted, g_run.keyMean, g_run.keyMax, MsSince(g_run.cancelled),
              gone);
    }
    StopWatchingDialogs();
    CloseMainWindow(frame->m_hWnd, root);
}

}  // namespace

int main(int argc, char** argv)
{
    // What the program's start does before any record is shown.
    GiveTextPathsAFillerFirst();
    for (int n : RecordCounts(argc, argv, {1000})) Bench(n);
    return 0;
}
