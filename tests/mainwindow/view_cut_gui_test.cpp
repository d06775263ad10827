// A cut record is never lost to what the program does by itself. Cut by the
// user of a password, with attachments, in the program's main window on a
// scratch data root: when the lock (its command or the countdown), the
// clipboard's timer or Clear Clipboard takes the cut's text off the
// clipboard, the records go back where they were, each with its attachment
// byte for byte, and the user is told once; while locked nothing of the cut
// is in memory. A cut waits across the end of the program for its paste at
// the next start (or comes back by itself when the end cleared the
// clipboard), goes into another user's database whole, and keeps its files
// through a restore. A cut that cannot keep its records is a copy, told why.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/services/RecordClipboardText.h"
#include "core/crypto/SecureZero.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseMerge.h"
#include "core/store/DatabaseObj.h"
#include "core/os/ProcessSeams.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/mainwindow/RecordTitles.h"
#include "tests/mainwindow/AttachedRecordsTest.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HiddenText.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "tests/support/WindowTexts.h"

namespace fs = std::filesystem;

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using Names = std::vector<std::string>;

const char kPassword[] = "Cut-Pw-4417";
const char kPutBack[] = "record(s) you cut and had not pasted are back where they were";

// The records of the user: field 1, field 2, the attachment's name and bytes.
const zvtest::AttachedRecord kRecords[] = {
    {"Library card", "Lc-7781-9003", "card.txt", "library card number 77"},
    {"Savings", "Sv-1188-4420", "statement.pdf", "%PDF-1.4 savings statement, 3 pages"},
    {"Visa", "Vs-5512-7760", nullptr, nullptr},
    {"Mail", "Ml-0042-3171", nullptr, nullptr}};

class ViewCut : public zvtest::AttachedRecordsTest {
protected:
    ViewCut() : AttachedRecordsTest("zvcut", {std::begin(kRecords), std::end(kRecords)}) {}

    void TearDown() override
    {
        AttachedRecordsTest::TearDown();
        zvtest::PutClipboardText("");
    }

    // The window, its user's password given as at the log-on.
    void Start()
    {
        ASSERT_EQ(0, GetMasterPwdMgr()->SetPassword(CSecretString(kPassword)));
        OpenWindow();
        zvtest::PumpPendingMessages();
    }
    void StartProtected()
    {
        OpenWindow();
        Protect(CSecretString(kPassword));
        zvtest::PumpPendingMessages();
    }

    CDatabaseObj& Db() { return m_view->GetDatabase(); }
    CRecordListCtrl& List() { return m_view->GetRecordList(); }
    void Command(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }
    CRecord* Find(const char* title)
    {
        for (POSITION pos = Db().GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(Db().GetRecords().GetNext(pos));
            if (!record->IsDeleted() && record->GetField(0) == title) return record;
        }
        return nullptr;
    }
    void Select(const Names& titles)
    {
        List().SetItemState(-1, 0, LVIS_SELECTED);
        for (int row = 0; row < List().GetItemCount(); ++row) {
            const std::string title = List().GetRecordAt(row)->GetField(0).Std();
            if (std::find(titles.begin(), titles.end(), title) != titles.end())
                List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    void Cut(const Names& titles)
    {
        Select(titles);
        Command(ID_EDIT_CUT);
        for (const std::string& title : titles) ASSERT_EQ(Find(title.c_str()), nullptr) << title;
    }

    // Every record of the user once, with its value, each attachment opened
    // byte for byte; and nothing on disk but the database and those files.
    void ExpectEveryRecordOnceWhole(bool values = true)
    {
        Names all;
        for (const auto& r : kRecords) all.push_back(r.title);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(zvtest::RecordTitles(Db()), all);
        Names stored;
        for (const auto& r : kRecords) {
            CRecord* record = Find(r.title);
            ASSERT_NE(record, nullptr) << r.title;
            if (values) EXPECT_EQ(record->GetField(1).Std(), r.value);
            if (!r.attachment) {
                EXPECT_FALSE(record->HasAttachment()) << r.title;
                continue;
            }
            EXPECT_EQ(record->GetAttachmentName().Std(), r.attachment);
            EXPECT_EQ(Opened(*record), Padded(r.bytes)) << r.title;
            stored.push_back("Files/" + record->GetAttachmentFileName().Std());
        }
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(UserFiles(User()), stored);
    }
    // The files in the user's folder but the database, the copy a sync
    // keeps of it and the program's own lists.
    Names UserFiles(CUserItem* user)
    {
        Names names;
        for (const auto& entry : fs::recursive_directory_iterator(Folder(user))) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name == "ZorvikanDatabase.zdb" ||
                name == "ZorvikanDatabase.zdb.before-sync.bak" || entry.path().extension() == ".xml")
                continue;
            names.push_back(fs::relative(entry.path(), Folder(user)).generic_string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static size_t Told(const zvtest::ScriptedModal& modal, const char* words)
    {
        size_t count = 0;
        for (const std::string& text : modal.MessageTexts()) count += text.find(words) != std::string::npos;
        return count;
    }
    static void Unlock(CWnd& dlg)
    {
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    }
};

// The lock, the countdown, the clipboard's timer and Clear Clipboard each
// take the cut's text off the clipboard: the records come back where they
// were, whole, the user told once, and nothing is left to paste.
TEST_F(ViewCut, TheRecordsOfACutComeBackWholeWhenTheProgramTakesItsTextOffTheClipboard)
{
    const struct {
        const char* name;
        std::function<void()> takeOff;
    } roads[] = {
        {"the Lock command", [this] { LockByCommand(); }},
        {"the countdown",
         [this] { EXPECT_TRUE(LockByCountdown([this] { return !m_view->IsProgramTextOnClipboard(); })); }},
        {"the clipboard's timer", [this] { ::SendMessageA(m_view->m_hWnd, WM_TIMER, ZV_TIMER_CLEAR_CLIPBOARD, 0); }},
        {"Clear Clipboard", [this] { Command(ID_CLEAR_CLIPBOARD); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        StartProtected();
        Cut({"Library card", "Visa", "Savings"});
        ASSERT_NE(zvtest::ClipboardText().find("Library card"), std::string::npos);
        zvtest::ScriptedModal modal;
        modal.OnModal(&ViewCut::Unlock);
        road.takeOff();
        EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000));
        EXPECT_EQ(Told(modal, "The 3 record(s) you cut and had not pasted are back where they were"), 1u)
            << ::testing::PrintToString(modal.MessageTexts());
        EXPECT_EQ(zvtest::ClipboardText("<none>"), "<none>");
        ExpectEveryRecordOnceWhole();
        // Nothing to paste: the records came back once.
        EXPECT_FALSE(m_view->IsProgramTextOnClipboard());
        Command(ID_EDIT_PASTE);
        CloseWindow();
        Start();
        ExpectEveryRecordOnceWhole();
        EXPECT_EQ(Told(modal, kPutBack), 1u);
        CloseWindow();
    }
}

// While locked with a cut waiting, nothing of it is in memory: neither the
// cut's key nor an attachment's key nor a value of a cut record.
TEST_F(ViewCut, WhileLockedNothingOfTheCutIsInMemory)
{
    const zvtest::HiddenText value = ZV_HIDDEN_TEXT("Sv-Kq3-55102-cut-value");
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(zvtest::WinPath(Folder(User()))));
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
            if (record->GetField(0) == "Savings") record->SetField(1, CString(value.Plain().c_str()));
        }
        ASSERT_EQ(0, db.Save());
    }
    StartProtected();
    CString plainKey = Find("Savings")->GetAttachmentKey();
    const zvtest::MaskedSecret attachmentKey(plainKey.GetString(), plainKey.GetLength());
    SecureWipe(plainKey);
    Cut({"Savings", "Visa"});
    zvtest::MaskedSecret cutKey;
    ASSERT_TRUE(::OpenClipboard(nullptr));
    if (HANDLE data = ::GetClipboardData(CRecordClipboard::CutFormat())) {
        const char* bytes = static_cast<const char*>(::GlobalLock(data));
        // Mark, version and token come before the key.
        cutKey = zvtest::MaskedSecret(bytes + 4 + 1 + kCutTokenSize, kCutKeySize);
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    ASSERT_EQ(cutKey.Size(), size_t(kCutKeySize));
    ASSERT_FALSE(zvtest::FindInProcessMemory(cutKey).empty()) << "the search finds the key on the clipboard";
    ASSERT_FALSE(value.Found().empty()) << "the search finds the value on the clipboard";

    zvtest::ScriptedModal modal;
    std::vector<std::string> keyFound, attachmentKeyFound, valueFound;
    modal.OnModal([&](CWnd& dlg) {
        EXPECT_TRUE(WaitForLetGo());
        keyFound = zvtest::FindInProcessMemory(cutKey);
        attachmentKeyFound = zvtest::FindInProcessMemory(attachmentKey);
        valueFound = value.Found();
        Unlock(dlg);
    });
    LockByCommand();
    EXPECT_TRUE(keyFound.empty()) << ::testing::PrintToString(keyFound);
    EXPECT_TRUE(attachmentKeyFound.empty()) << ::testing::PrintToString(attachmentKeyFound);
    EXPECT_TRUE(valueFound.empty()) << ::testing::PrintToString(valueFound);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000));
    ExpectEveryRecordOnceWhole(false);
}

// The file of a cut, held by another program, cannot be written.
int CutFileHeld(const CString&, const CString& target) { return target.Find(".cut.") >= 0 ? 32 : 0; }

// A cut whose records cannot be kept for their paste deletes nothing: the
// records are copied, and the user is told why.
TEST_F(ViewCut, ACutThatCannotKeepItsRecordsCopiesThemAndSaysWhy)
{
    StartProtected();
    zvtest::ScriptedModal modal;
    {
        zvtest::ScopedReplace held(&SetBeforeReplaceHook, &CutFileHeld);
        Select({"Library card", "Visa"});
        Command(ID_EDIT_CUT);
    }
    ASSERT_EQ(modal.MessageTexts().size(), 1u);
    EXPECT_EQ(modal.MessageTexts()[0].find("The records could not be kept for their paste, so they were copied, not "
                                           "cut."),
              0u)
        << modal.MessageTexts()[0];
    EXPECT_NE(zvtest::ClipboardText().find("Library card"), std::string::npos);
    ExpectEveryRecordOnceWhole();
    CloseWindow();
    Start();
    ExpectEveryRecordOnceWhole();
}

// A cut waits across the end of the program: at the next start its paste
// brings every record back whole. An end that clears the clipboard leaves
// the records to come back by themselves at the next start, said once.
TEST_F(ViewCut, ACutWaitsAcrossTheEndOfTheProgram)
{
    StartProtected();
    Cut({"Library card", "Mail", "Savings"});
    CloseWindow();
    Start();
    EXPECT_EQ(Find("Savings"), nullptr);
    ASSERT_TRUE(m_view->IsProgramTextOnClipboard());
    zvtest::ScriptedModal modal;
    Command(ID_EDIT_PASTE);
    ExpectEveryRecordOnceWhole();
    EXPECT_TRUE(modal.MessageTexts().empty()) << ::testing::PrintToString(modal.MessageTexts());
    CloseWindow();

    CAppPrefMgr::GetInstance()->GetPrefs()->SetClearClipboardOnExit(User(), 1);
    Start();
    Cut({"Library card", "Savings"});
    CloseWindow();
    EXPECT_EQ(zvtest::ClipboardText("<none>"), "<none>");
    Start();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000));
    EXPECT_EQ(Told(modal, "The 2 record(s)"), 1u);
    ExpectEveryRecordOnceWhole();
}

// Pasted into another user's database the records come with their
// attachments; nothing of them is left with the user who cut them.
TEST_F(ViewCut, ACutPastedIntoAnotherUsersDatabaseComesWhole)
{
    CUserItem* ann = User();
    CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
    ASSERT_NE(bob, nullptr);
    bob->SetId(ID_USER_FIRST + 1);
    StartProtected();
    const std::string card = Opened(*Find("Library card"));
    Cut({"Library card", "Visa"});
    zvtest::ScriptedModal modal;
    Command(ID_USER_FIRST + 1);
    ASSERT_EQ(User(), bob);
    Command(ID_EDIT_PASTE);
    m_view->GetRecordClipboard().Pending().WaitForFiles();
    ASSERT_NE(Find("Library card"), nullptr);
    ASSERT_NE(Find("Visa"), nullptr);
    EXPECT_EQ(Opened(*Find("Library card")), card);
    EXPECT_EQ(UserFiles(bob), Names{"Files/" + Find("Library card")->GetAttachmentFileName().Std()});
    EXPECT_EQ(UserFiles(ann).size(), 1u) << "only Savings' file";
    EXPECT_TRUE(modal.MessageTexts().empty()) << ::testing::PrintToString(modal.MessageTexts());
    // And so they stay at the next start of either.
    CloseWindow();
    App().SetCurrentUser(bob);
    OpenWindow();
    EXPECT_EQ(Opened(*Find("Library card")), card);
    EXPECT_EQ(zvtest::RecordTitles(Db()), (Names{"Library card", "Visa"}));
}

// A restore puts the backup's files in place of the user's: the files of a
// cut waiting for its paste come along, and its paste brings the records
// whole into the restored database.
TEST_F(ViewCut, ACutKeepsItsFilesThroughARestore)
{
    CExchangeBackupService service;
    CScopedBackupService installed{&service};
    StartProtected();
    Cut({"Library card", "Savings"});
    // A backup of what is left, restored over the data.
    const fs::path folder = m_root / "Left.zkv";
    {
        CDatabaseObj left;
        ASSERT_EQ(0, left.Load(Db().GetFilePath()));
        ASSERT_TRUE(service.WriteBackup(left, nullptr, zvtest::WinPath(folder), nullptr).problem.IsEmpty());
    }
    zvtest::ScriptedModal modal;
    modal.AnswerFileName((folder / "Left.zkv").string().c_str());
    modal.AnswerMessageBox(IDYES);
    Command(ID_RESTORE_ZKV_FILE);
    EXPECT_TRUE(modal.Unanswered().empty());
    EXPECT_EQ(zvtest::RecordTitles(Db()), (Names{"Mail", "Visa"}));
    Command(ID_EDIT_PASTE);
    ExpectEveryRecordOnceWhole();
}

// Cut, exit, a start where a sync of an older copy that holds half of the
// cut records ("Remote To Current") brings those back, then Clear
// Clipboard: the others come back by themselves, said once, each with its
// attachment byte for byte; nothing comes twice, nothing is left to paste,
// and so it stays at the next start.
TEST_F(ViewCut, ACutKeepsEveryRecordThatASyncDidNotBringBack)
{
    StartProtected();
    const fs::path older = m_root / "older";
    {
        const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
        fs::create_directories(older);
        fs::copy(Folder(User()) / "ZorvikanDatabase.zdb", older / "ZorvikanDatabase.zdb");
        fs::copy(Files(), older / "Files", fs::copy_options::recursive);
        CDatabaseObj copy;
        ASSERT_EQ(0, copy.Load(zvtest::WinPath(older / "ZorvikanDatabase.zdb"), key.get()));
        for (POSITION pos = copy.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(copy.GetRecords().GetNext(pos));
            if (record->GetField(0) != "Savings" && record->GetField(0) != "Mail") continue;
            if (record->HasAttachment()) fs::remove(older / "Files" / record->GetAttachmentFileName().Std());
            copy.GetRecords().Remove(record);
        }
        ASSERT_EQ(0, copy.Save(0, key.get()));
    }
    Cut({"Library card", "Savings", "Visa", "Mail"});
    CloseWindow();
    Start();
    ASSERT_TRUE(m_view->IsProgramTextOnClipboard());
    {
        const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
        ASSERT_EQ(0, Db().MergeWithFile(zvtest::WinPath(older / "ZorvikanDatabase.zdb"), kMergeOtherIntoThis,
                                        kConflictOtherWins, key.get(), nullptr));
    }
    ASSERT_NE(Find("Library card"), nullptr);
    ASSERT_EQ(Find("Savings"), nullptr);
    zvtest::ScriptedModal modal;
    Command(ID_CLEAR_CLIPBOARD);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000));
    EXPECT_EQ(Told(modal, "The 2 record(s) you cut"), 1u) << ::testing::PrintToString(modal.MessageTexts());
    ExpectEveryRecordOnceWhole();
    EXPECT_FALSE(m_view->IsProgramTextOnClipboard());
    Command(ID_EDIT_PASTE);
    ExpectEveryRecordOnceWhole();
    CloseWindow();
    Start();
    ExpectEveryRecordOnceWhole();
    EXPECT_EQ(Told(modal, kPutBack), 1u);
}

// Another program holds the clipboard open at the lock, so the lock cannot
// clear it, and copies something of its own while the program is locked:
// nobody chose to end the cut. Its records come back at the unlock, said
// once, each with its attachment byte for byte; the other program's copy
// stays on the clipboard.
TEST_F(ViewCut, AnotherProgramsCopyWhileLockedEndsNoCut)
{
    StartProtected();
    Cut({"Library card", "Visa", "Savings"});
    HWND holder = ::CreateWindowExA(0, "STATIC", "holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(::OpenClipboard(holder));
    zvtest::ScriptedModal modal;
    bool heard = false;
    modal.OnModal([&](CWnd& dlg) {
        ::CloseClipboard();
        ::DestroyWindow(holder);
        EXPECT_TRUE(m_view->IsLocked());
        EXPECT_TRUE(zvtest::PutClipboardText("another program's copy"));
        // The program's own sign that it heard of the change: the cut's
        // text is no longer its to watch.
        heard = zvtest::PumpUntil([&] { return !m_view->GetRecordClipboard().Pending().KnownToken(); }, 10000);
        Unlock(dlg);
    });
    LockByCommand();
    EXPECT_TRUE(heard);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000));
    EXPECT_EQ(Told(modal, "The 3 record(s) you cut"), 1u) << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_EQ(zvtest::ClipboardText(), "another program's copy");
    ExpectEveryRecordOnceWhole();
    CloseWindow();
    Start();
    ExpectEveryRecordOnceWhole();
    EXPECT_EQ(Told(modal, kPutBack), 1u);
}

}  // namespace
