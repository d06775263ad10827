// The "File Synchronization" dialog run modally with scripted steps: the
// list it shows and stores, its buttons, and the start-up and exit runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "app/res/SyncFilesRes.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/CList.h"
#include "framework/WinApp.h"
#include "sync/SyncIds.h"
#include "sync/dialogs/SyncSettingsDlg.h"
#include "toolkit/editors/InPlaceEdit.h"
#include "sync/files/SyncResult.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/DatabaseFixtures.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "tests/sync/SyncFilesTestDb.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace {

// One application object serves every test in this program and exists before any of them runs, so
// the dialogs below always run with it in place.
CWinApp theApp("Zorvikan Desktop");

// A both-ways sync in which each side took the other's one record.
const char kEachTookOne[] =
    "Success (this database: 1 taken, 0 replaced, 0 deleted; the remote file: 1 taken, 0 replaced, 0 deleted)";

// Returns the text of one list cell, or an empty string when the cell is empty or missing, because
// the buffer starts zeroed. Longer text is cut to MAX_PATH characters. The tests read column 0 as
// the path, 1 as the mode, 2 as the conflict rule, 3 as the start-up flag, 4 as the exit flag and
// 5 as the last run's result.
std::string Cell(HWND list, int row, int column)
{
    char buffer[MAX_PATH + 1] = {};
    ListView_GetItemText(list, row, column, buffer, sizeof(buffer));
    return buffer;
}

// Lets the dialog's own timer and messages run until it ends.
void LetItRun(CWnd& wnd)
{
    // The ten-second bound makes a dialog that never ends fail its test instead of hanging it. The
    // loop stops as soon as ContinueModal turns false.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (wnd.ContinueModal() && std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // Between drains of the queue the loop sleeps, so it does not spin while it waits for the
        // dialog's timer.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Each test gets its own scratch root, and a preferences manager on that root is installed as the
// process-wide instance and restored in TearDown. The current database sits in the user's
// directory and holds one record. The remote file sits under "other" and holds one record with
// another uid, and db is loaded from the current file.
class SyncSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is rooted in the scratch directory, so the preferences file and the stored
        // sync lists land there and vanish with it.
        m_manager = std::make_shared<CAppPrefMgr>(CString(m_root.Path().string().c_str()));
        // ReplaceInstance hands back the instance it displaced. It is kept so that TearDown can
        // put it back, and later tests never see a manager whose directory has been deleted.
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        m_prefs = m_manager->GetPrefs();
        // Any master password left by an earlier test is cleared, because the files here are
        // written and read with no key (nullptr).
        GetMasterPwdMgr()->ClearPassword();
        current = fs::path(m_manager->GetUserDirectory(&m_user).GetString()) / "ZorvikanDatabase.zdb";
        remote = m_root.Path() / "other" / "remote.zdb";
        // Each side has one record the other lacks, so a both-ways sync takes one record in each
        // direction, which is exactly what kEachTookOne reports.
        WriteSyncDb(current, nullptr, {{kCurrentUid, {"only current", 50}}});
        WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
        // Every sync the dialog runs starts from this loaded copy of the current file.
        ASSERT_EQ(db.Load(WinPath(current), nullptr), 0);
    }
    void TearDown() override { CAppPrefMgr::ReplaceInstance(m_previous); }
    void Store(const std::vector<SyncFileRecord>& records) { StoreSyncFiles(*m_prefs, &m_user, records); }
    // Builds a row for the remote file with the conflict rule "Remote Wins" and the given flags
    // and check state. The default mode is spelled "Syncronize", as the dialog shows it.
    SyncFileRecord Flagged(const char* start, const char* exit, bool checked, const char* mode = "Syncronize")
    {
        return MakeSyncFileRecord(WinPath(remote), CString(mode), CString("Remote Wins"), CString(start), CString(exit),
                                  checked);
    }

    ScratchDir m_root{"syncdlg"};
    std::shared_ptr<CAppPrefMgr> m_manager, m_previous;
    std::shared_ptr<CAppPrefs> m_prefs;
    CUserItem m_user{MakeUserRecord("Standalone", "_Standalone_", 3)};
    fs::path current, remote;
    CDatabaseObj db;
};

// Four presses of Add answer four file prompts in turn. The first file is added, and the other
// three are refused as a duplicate, as the current file itself, and as a path that does not exist
// (which reports a version mismatch). So only one row is added.
TEST_F(SyncSettingsDialog, ShowsTheStoredListAndAddsAFileAsBothWaysRemoteWinsUnchecked)
{
    Store({Flagged("Yes", "No", true, "Current To Remote")});
    const fs::path other = m_root.Path() / "other" / "second.zdb";
    // The second file is a real, empty database, so nothing about it is refused.
    WriteSyncDb(other, nullptr, {});
    ScriptedModal modal;
    modal.AnswerFileName(other.string().c_str());
    modal.AnswerFileName(other.string().c_str());  // a second time: refused
    modal.AnswerFileName(current.string().c_str());
    modal.AnswerFileName((m_root.Path() / "nowhere.zdb").string().c_str());
    modal.OnModal([&](CWnd& wnd) {
        auto& dlg = static_cast<CSyncSettingsDlg&>(wnd);
        HWND list = dlg.GetList();
        // All bits of 0x25 must be set in the list's extended style; other bits are not checked.
        EXPECT_EQ(ListView_GetExtendedListViewStyle(list) & 0x25, 0x25u);
        ASSERT_EQ(ListView_GetItemCount(list), 1);
        EXPECT_EQ(Cell(list, 0, 0), remote.string());
        EXPECT_EQ(Cell(list, 0, 1), "Current To Remote");
        EXPECT_EQ(Cell(list, 0, 3), "Yes");
        EXPECT_TRUE(ListView_GetCheckState(list, 0));
        // Each press uses the next queued file-name answer, in the order in which they were queued
        // above.
        for (int i = 0; i < 4; ++i) ScriptedModal::PressButton(wnd, IDC_SYNC_ADD_FILE);
        ASSERT_EQ(ListView_GetItemCount(list), 2);
        EXPECT_EQ(Cell(list, 1, 0), other.string());
        EXPECT_EQ(Cell(list, 1, 1), "Syncronize");
        EXPECT_EQ(Cell(list, 1, 2), "Remote Wins");
        EXPECT_EQ(Cell(list, 1, 3), "No");
        EXPECT_EQ(Cell(list, 1, 4), "No");
        EXPECT_FALSE(ListView_GetCheckState(list, 1));
        ScriptedModal::PressButton(wnd, IDC_SYNC_OK);
    });
    // The dialog is run as by the user's command. It gets the loaded database and the user whose
    // list it shows and stores.
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Three refusals give three messages in the order of the answers; the add that succeeds shows
    // none.
    EXPECT_EQ(modal.MessageTexts(),
              (std::vector<std::string>{"File already exists.", "Sync with your own file is not possible.",
                                        "Database versions do not match. Cannot sync with this file."}));
    const auto stored = LoadSyncFiles(*m_prefs, &m_user);
    ASSERT_EQ(stored.size(), 2u);
    const SyncFileRecord added = NewSyncFileRecord(WinPath(other));
    // memcmp compares every byte of the record, padding and unused buffer space included. So the
    // stored row must match NewSyncFileRecord byte for byte, not just field by field.
    EXPECT_EQ(0, std::memcmp(&stored[1], &added, sizeof(SyncFileRecord)));
}

// Removing every row and then pressing Apply must leave the preferences file byte-identical. An
// empty list does not overwrite the stored one, and Cancel afterwards still returns IDCANCEL.
TEST_F(SyncSettingsDialog, RemovingEveryRowAndApplyingKeepsTheStoredList)
{
    Store({Flagged("No", "No", true), Flagged("No", "Yes", false)});
    const std::string before = ReadFileBytes(m_manager->GetPreferencesFilePath().GetString());
    ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) {
        HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
        while (ListView_GetItemCount(list) > 0) {
            // The selection mark picks the row that Remove takes. The loop stops only when the
            // list is empty.
            ListView_SetSelectionMark(list, 0);
            ScriptedModal::PressButton(wnd, IDC_SYNC_REMOVE_FILE);
        }
        ScriptedModal::PressButton(wnd, IDC_SYNC_APPLY);
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ReadFileBytes(m_manager->GetPreferencesFilePath().GetString()), before);
}

// "Sync Selected" runs the marked row even though it is unchecked. The row's result column then
// tells what each side took, and no progress bar remains once the run has returned.
TEST_F(SyncSettingsDialog, SyncSelectedSyncsAnUncheckedRowAndShowsItsResult)
{
    Store({Flagged("No", "No", false)});
    ScriptedModal modal;
    std::string shown;
    modal.OnModal([&](CWnd& wnd) {
        HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
        ListView_SetSelectionMark(list, 0);
        ScriptedModal::PressButton(wnd, IDC_SYNC_SELECTED);
        shown = Cell(list, 0, 5);
        EXPECT_EQ(static_cast<CSyncSettingsDlg&>(wnd).GetProgressBar(), nullptr);
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    dlg.DoModal();
    // The result says what each side took.
    EXPECT_EQ(shown, kEachTookOne);
    // After a both-ways run the current file holds its own record plus the remote's, two in all.
    EXPECT_EQ(NotesOfFile(current, nullptr).size(), 2u);
}

// With no row checked, "Sync Now" shows "No file selected.". "Sync Selected" with no selection
// mark shows the same text, and the first of these boxes carries the information icon.
TEST_F(SyncSettingsDialog, SyncNowByCommandWithNothingCheckedSaysSo)
{
    Store({Flagged("Yes", "Yes", false)});
    ScriptedModal modal;
    modal.OnModal([&](CWnd& wnd) {
        ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
        ScriptedModal::PressButton(wnd, IDC_SYNC_SELECTED);  // no selection mark
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    dlg.DoModal();
    EXPECT_EQ(modal.MessageTexts(), (std::vector<std::string>{"No file selected.", "No file selected."}));
    EXPECT_EQ(modal.MessageBoxes()[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
}

// A failing row shows its result and the next row still runs.
TEST_F(SyncSettingsDialog, SyncNowShowsEachRowsResult)
{
    // The first row names gone.zdb, a file that was never written. Because it is checked and comes
    // first, it fails before the second row runs.
    Store({MakeSyncFileRecord(WinPath(m_root.Path() / "gone.zdb"), CString("Syncronize"), CString("Remote Wins"),
                              CString("No"), CString("No"), true),
           Flagged("No", "No", true)});
    ScriptedModal modal;
    std::vector<std::string> shown;
    modal.OnModal([&](CWnd& wnd) {
        HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
        ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
        shown = {Cell(list, 0, 5), Cell(list, 1, 5)};
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    dlg.DoModal();
    EXPECT_EQ(shown, (std::vector<std::string>{"Remote file read error", kEachTookOne}));
    // A failed read does not create the missing file.
    EXPECT_FALSE(fs::exists(m_root.Path() / "gone.zdb"));
    // Failures are reported in the row only, never in a message box.
    EXPECT_TRUE(modal.MessageTexts().empty());
}

// The first queued step drives the settings dialog. The next three answer the password prompts in
// the order they open, one for each "Sync Now": Cancel skips the file, a wrong password fails, and
// the right one lets the sync run.
TEST_F(SyncSettingsDialog, RemoteUnderAnotherPasswordAsksThroughItsDialog)
{
    // The remote is written under a key made from another password, so reading it needs that
    // password.
    WriteSyncDb(remote, MakeBlowfishKey(CSecretString("theirs")).get(), {{kRemoteUid, {"only remote", 60}}});
    Store({Flagged("No", "No", true)});
    ScriptedModal modal;
    std::vector<std::string> shown;
    modal.OnModal([&](CWnd& wnd) {
        HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
        ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
        shown.push_back(Cell(list, 0, 5));
        ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
        shown.push_back(Cell(list, 0, 5));
        ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
        shown.push_back(Cell(list, 0, 5));
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    std::string caption;
    modal.OnModal([&](CWnd& wnd) {
        char text[64] = {};
        ::GetWindowTextA(wnd.m_hWnd, text, sizeof(text));
        caption = text;
        ScriptedModal::PressButton(wnd, IDCANCEL);  // "Skip File.."
    });
    modal.OnModal([&](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_REMOTE_PASSWORD, "wrong");
        ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.OnModal([&](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_REMOTE_PASSWORD, "theirs");
        ScriptedModal::PressButton(wnd, IDOK);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    dlg.DoModal();
    EXPECT_EQ(caption, "Enter Remote File Password..");
    EXPECT_EQ(shown, (std::vector<std::string>{"Skiped", "Password missmatch", kEachTookOne}));
    // Every queued step must have been used.
    EXPECT_TRUE(modal.Unanswered().empty());
}

// "Sync Now" pressed again and again adds nothing after the first time: an
// older-format remote (which keeps no record uids) taken "Remote To
// Current", and a record without a uid synced both ways.
TEST_F(SyncSettingsDialog, SyncNowAgainAddsNothing)
{
    // what names the trace, mode is the row's mode, and first is the expected text of the first
    // run. remoteCounted says whether the remote file is also counted after each run.
    struct Case {
        const char* what;
        const char* mode;
        const char* field;  // the record to count in both files
        bool remoteCounted;
        const char* first;  // the first run's result
    };
    const Case cases[] = {
        {"older remote", "Remote To Current", "Mail", false,
         "Success (this database: 1 taken, 0 replaced, 0 deleted; the remote file: 0 taken, 0 replaced, 0 deleted)"},
        {"record without uid", "Syncronize", "no uid", true, kEachTookOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case is chosen by its field. "Mail" sets up the older-format remote; any other field
        // sets up a current file whose record has no uid.
        if (std::string(c.field) == "Mail") {
            WriteSyncDb(current, nullptr, {{kCurrentUid, {"only current", 50}}});
            // The written remote is removed and replaced by the older-format fixture's bytes.
            fs::remove(remote);
            m_root.WriteFile("other/remote.zdb", DbFixtureBytes("version4.zdb"));
        } else {
            // The current file is rewritten with one record that has no uid and carries the case's
            // field.
            WriteDbWithoutUid(current, c.field);
            WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
        }
        // The current file was just rewritten, so db must be reloaded before the dialog syncs from
        // it.
        ASSERT_EQ(db.Load(WinPath(current), nullptr), 0);
        Store({Flagged("No", "No", true, c.mode)});
        ScriptedModal modal;
        std::vector<std::string> shown;
        std::vector<int> counts;
        modal.OnModal([&](CWnd& wnd) {
            HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
            for (int run = 0; run < 3; ++run) {
                ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
                shown.push_back(Cell(list, 0, 5));
                counts.push_back(CountByField(current, nullptr, c.field));
                if (c.remoteCounted) counts.push_back(CountByField(remote, nullptr, c.field));
            }
            ScriptedModal::PressButton(wnd, IDCANCEL);
        });
        CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
        dlg.DoModal();
        // The first run takes what the other side has; the next ones say
        // that nothing changed.
        const std::string nothing =
            "Success (this database: 0 taken, 0 replaced, 0 deleted; the remote file: 0 taken, 0 replaced, 0 deleted)";
        EXPECT_EQ(shown, (std::vector<std::string>{c.first, nothing, nothing}));
        // Every count must be 1, so no run duplicates the record. For example, "record without
        // uid" pushes two counts on each of three runs, which gives six ones; the older remote
        // pushes three.
        EXPECT_EQ(counts, std::vector<int>(c.remoteCounted ? 6 : 3, 1));
    }
}

// A damaged file, remote or current, is refused in every mode with the
// side named in the row, and neither file is written.
TEST_F(SyncSettingsDialog, DamagedFileIsRefusedAndShown)
{
    // Three modes times two damaged sides gives six cases, each traced by mode and side.
    for (const char* mode : {"Current To Remote", "Remote To Current", "Syncronize"}) {
        for (bool remoteDamaged : {true, false}) {
            SCOPED_TRACE(testing::Message() << mode << (remoteDamaged ? " remote" : " current"));
            // Both files are rewritten whole at the start of each case, which undoes the damage
            // from the case before.
            WriteSyncDb(current, nullptr, {{kCurrentUid, {"only current", 50}}});
            WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
            // WriteFile takes a path relative to the scratch root and overwrites the chosen side
            // with the damaged fixture.
            m_root.WriteFile(fs::relative(remoteDamaged ? remote : current, m_root.Path()).string(),
                             DbFixtureBytes("damaged_item.zdb"));
            // Load must still return 0 even when the current file holds the damaged fixture; the
            // refusal comes only from the sync.
            ASSERT_EQ(db.Load(WinPath(current), nullptr), 0);
            Store({Flagged("No", "No", true, mode)});
            // A snapshot of the whole "other" directory catches any new file there as well as any
            // change to the remote.
            const auto before = SnapshotFiles(m_root.Path() / "other");
            const std::string currentBefore = ReadFileBytes(current);
            ScriptedModal modal;
            std::string shown;
            modal.OnModal([&](CWnd& wnd) {
                ScriptedModal::PressButton(wnd, IDC_SYNC_NOW);
                shown = Cell(static_cast<CSyncSettingsDlg&>(wnd).GetList(), 0, 5);
                ScriptedModal::PressButton(wnd, IDCANCEL);
            });
            CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
            dlg.DoModal();
            EXPECT_EQ(shown, remoteDamaged ? "Remote file read error" : "Local file read error");
            EXPECT_EQ(SnapshotFiles(m_root.Path() / "other"), before);
            EXPECT_EQ(ReadFileBytes(current), currentBefore);
        }
    }
}

// Each column is asked for its choices with a list that already holds "stale". Since no answer
// contains "stale", the handler must empty the list before filling it. Columns 0 and 5 offer
// nothing.
TEST_F(SyncSettingsDialog, ChoicesPerColumn)
{
    ScriptedModal modal;
    std::vector<std::vector<std::string>> offered;
    modal.OnModal([&](CWnd& wnd) {
        ::SetFocus(static_cast<CSyncSettingsDlg&>(wnd).GetList());
        for (int column = 0; column <= 5; ++column) {
            CStringList choices;
            choices.AddTail(CString("stale"));
            wnd.SendMessage(WM_COMBOLIST_GET_CHOICES, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&choices));
            std::vector<std::string> texts;
            for (POSITION pos = choices.GetHeadPosition(); pos;) texts.push_back(std::string(choices.GetNext(pos)));
            offered.push_back(texts);
        }
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    dlg.DoModal();
    using V = std::vector<std::string>;
    EXPECT_EQ(offered,
              (std::vector<V>{V{}, V{"Current To Remote", "Remote To Current", "Syncronize"},
                              V{"Current Wins", "Remote Wins", "Latest Wins"}, V{"Yes", "No"}, V{"Yes", "No"}, V{}}));
}

// At start-up a flagged but unchecked file: the dialog opens and closes
// without syncing; checked, it syncs; at exit only the exit flag counts.
TEST_F(SyncSettingsDialog, StartupAndExitRuns)
{
    // onExit picks the exit run over the start-up run. shown is what RunAutoSyncs must return, and
    // synced says whether the remote's bytes must change.
    struct Case {
        const char* start;
        const char* exit;
        bool checked;
        bool onExit;
        bool shown;
        bool synced;
    };
    // For example, {"Yes", "No", true, true}, an exit run whose row is flagged only for start-up,
    // shows nothing and syncs nothing. {"No", "Yes", true, true} shows the dialog and syncs.
    const Case cases[] = {
        {"No", "No", true, false, false, false}, {"Yes", "No", false, false, true, false},
        {"Yes", "No", true, true, false, false}, {"No", "Yes", true, true, true, true},
        {"Yes", "No", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << c.exit << c.checked << c.onExit);
        // The remote is written afresh for each case, so a change is always measured against an
        // untouched file.
        WriteSyncDb(remote, nullptr, {{kRemoteUid, {"only remote", 60}}});
        // The mode "Current To Remote" makes any run write the remote, so the remote's bytes show
        // whether a sync happened.
        Store({Flagged(c.start, c.exit, c.checked, "Current To Remote")});
        const std::string before = ReadFileBytes(remote);
        ScriptedModal modal;
        // The dialog is left to its own timer, which closes it without any button press.
        modal.OnModal(LetItRun);
        EXPECT_EQ(RunAutoSyncs(&db, &m_user, c.onExit, nullptr), c.shown);
        EXPECT_EQ(ReadFileBytes(remote) != before, c.synced);
        EXPECT_TRUE(modal.MessageTexts().empty());
        EXPECT_TRUE(modal.Unanswered().empty());
    }
}

// The automatic runs show only the list and "Ok": seen from the password
// prompt of a file under another password, which the run opens.
TEST_F(SyncSettingsDialog, AutomaticRunShowsOnlyTheList)
{
    // The remote's password differs from the current database's, so the automatic run opens a
    // password prompt while the list dialog is still up.
    WriteSyncDb(remote, MakeBlowfishKey(CSecretString("theirs")).get(), {{kRemoteUid, {"only remote", 60}}});
    Store({Flagged("Yes", "No", true)});
    ScriptedModal modal;
    bool prompted = false, hidden = false;
    // The dialog's timer may fire before its first idle moment, so either
    // window may take a step first.
    auto step = [&](CWnd& wnd) {
        char caption[64] = {};
        ::GetWindowTextA(wnd.m_hWnd, caption, sizeof(caption));
        // Any window other than the prompt is the list dialog, which is left to run until it ends.
        if (std::string(caption) != "Enter Remote File Password..") {
            LetItRun(wnd);
            return;
        }
        prompted = true;
        // The prompt's owner is the list dialog whose buttons are checked.
        HWND owner = ::GetWindow(wnd.m_hWnd, GW_OWNER);
        auto shows = [&](int id) { return (::GetWindowLongA(::GetDlgItem(owner, id), GWL_STYLE) & WS_VISIBLE) != 0; };
        // Eight buttons must be hidden while only "Ok" and the list remain visible.
        hidden = !shows(IDC_SYNC_ADD_FILE) && !shows(IDC_SYNC_REMOVE_FILE) && !shows(IDC_SYNC_CHECK_ALL) &&
                 !shows(IDC_SYNC_UNCHECK_ALL) && !shows(IDC_SYNC_SELECTED) && !shows(IDC_SYNC_NOW) &&
                 !shows(IDC_SYNC_APPLY) && !shows(IDCANCEL) && shows(IDC_SYNC_OK) && shows(IDC_SYNC_FILE_LIST);
        // Cancel skips the file, so the remote is never written.
        ScriptedModal::PressButton(wnd, IDCANCEL);
    };
    // Two steps are queued, one for each window, in whichever order they open.
    modal.OnModal(step);
    modal.OnModal(step);
    const std::string before = ReadFileBytes(remote);
    // The row is checked and flagged for start-up, so the start-up run shows the dialog.
    EXPECT_TRUE(RunAutoSyncs(&db, &m_user, false, nullptr));
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(ReadFileBytes(remote), before);
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace

namespace {

// A click on a cell of the list, as a person's click arrives.
void ClickCell(HWND list, int row, int column)
{
    // Measures the cell, then posts the release before it sends the press. The release is
    // therefore already queued when the list handles the press.
    RECT cell{};
    // On input, LVM_GETSUBITEMRECT reads the subitem index from top and the kind of rectangle from
    // left.
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    ::SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    // Column 0's rectangle is the whole row: its start lies in column 0.
    const int x = cell.left + 10;
    // The point is 10 pixels inside the cell's left edge and halfway down the row.
    const int y = (cell.top + cell.bottom) / 2;
    ::PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

// Clicking the mode cell opens the in-place combo with the three modes, and choosing the first one
// changes the cell. Clicking the path cell opens no editor and leaves the path as it was. OK then
// stores the new mode.
TEST_F(SyncSettingsDialog, CellsAreEditedInPlaceAndStored)
{
    Store({Flagged("No", "No", true)});
    ScriptedModal modal;
    std::vector<std::string> offered;
    std::string mode, path;
    // The flag starts true, so the check fails unless the step really reaches the path click.
    bool pathEditorOpened = true;
    modal.OnModal([&](CWnd& wnd) {
        HWND list = static_cast<CSyncSettingsDlg&>(wnd).GetList();
        ::SetFocus(list);
        // Row 0 is focused and selected, and pending messages are handled, before the click lands
        // on it.
        ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        PumpPendingMessages();
        ClickCell(list, 0, 1);
        CInPlaceCombo* combo = CInPlaceCombo::Instance();
        // The combo's choices are read only when its window exists. Otherwise offered stays empty
        // and the check after the run fails.
        if (combo->m_hWnd && ::IsWindow(combo->m_hWnd)) {
            for (int i = 0; i < combo->GetCount(); ++i) {
                CString text;
                combo->GetLBText(i, text);
                offered.push_back(text.GetString());
            }
            // Index 0 is "Current To Remote". Enter is posted to the combo and pumped with
            // pre-translation so that the combo takes the key and commits the choice.
            combo->SetCurSel(0);
            ::PostMessageA(combo->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
            PumpPendingMessagesPreTranslated();
        }
        // The mode is read after the commit, so it shows what the combo wrote into the cell.
        mode = Cell(list, 0, 1);
        ClickCell(list, 0, 0);
        // Neither in-place editor's window may exist after the path cell is clicked.
        pathEditorOpened =
            ::IsWindow(CInPlaceEdit::Instance()->m_hWnd) || ::IsWindow(CInPlaceCombo::Instance()->m_hWnd);
        path = Cell(list, 0, 0);
        ScriptedModal::PressButton(wnd, IDC_SYNC_OK);
    });
    CSyncSettingsDlg dlg(&db, kSyncRunByCommand, nullptr, &m_user);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(offered, (std::vector<std::string>{"Current To Remote", "Remote To Current", "Syncronize"}));
    EXPECT_EQ(mode, "Current To Remote");
    EXPECT_FALSE(pathEditorOpened);
    EXPECT_EQ(path, std::string(WinPath(remote)));
    const std::vector<SyncFileRecord> stored = LoadSyncFiles(*m_prefs, &m_user);
    ASSERT_EQ(stored.size(), 1u);
    // The stored row's mode must be the one chosen in place, which shows that OK saved the edit.
    EXPECT_STREQ(stored[0].mode, "Current To Remote");
}

}  // namespace
