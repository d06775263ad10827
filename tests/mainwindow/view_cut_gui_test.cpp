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
// The clipboard holds a Copy's text and the cut's token, never its key; a
// clipboard another program crafted in the cut's format brings no file in.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/services/RecordClipboardText.h"
#include "core/crypto/SecureZero.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/CutStore.h"
#include "core/store/DatabaseMerge.h"
#include "core/store/DatabaseObj.h"
#include "core/os/FileSystemOs.h"
#include "core/os/ProcessSeams.h"
#include "core/store/MasterPwdMgr.h"
#include "exchange/backup/ExchangeBackupService.h"
#include "exchange/clipboard/RecordClipboardExchange.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/core/CutFixtures.h"
#include "tests/mainwindow/RecordTitles.h"
#include "tests/mainwindow/AttachedRecordsTest.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/HiddenText.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "tests/support/UnixLink.h"
#include "tests/support/WindowTexts.h"
#include "toolkit/progress/BusyProgress.h"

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
    friend void PasteCrafted(ViewCut& test, bool filesALink);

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
    // The file of the cut beside the user's database, and its key, read
    // under the user's master key.
    fs::path CutFile()
    {
        for (const auto& entry : fs::directory_iterator(Folder(User())))
            if (entry.path().filename().string().find(".zdb.cut.") != std::string::npos) return entry.path();
        return fs::path();
    }
    CutKey CutKeyOfTheFile()
    {
        CutKey key;
        EXPECT_EQ(0, ReadCutKey(zvtest::WinPath(CutFile()), GetMasterPwdMgr()->GetKey().get(), key));
        return key;
    }
    // The bytes of every format on the clipboard that a memory block holds
    // (its texts, its locale, the formats programs register).
    static std::map<UINT, std::string> ClipboardBlocks()
    {
        std::map<UINT, std::string> blocks;
        if (!::OpenClipboard(nullptr)) return blocks;
        for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format)) {
            if (format != CF_TEXT && format != CF_OEMTEXT && format != CF_UNICODETEXT && format != CF_LOCALE &&
                format < 0xC000)
                continue;
            HANDLE data = ::GetClipboardData(format);
            const char* bytes = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
            if (!bytes) continue;
            blocks[format] = std::string(bytes, ::GlobalSize(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
        return blocks;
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
    {
        const CutKey key = CutKeyOfTheFile();
        cutKey = zvtest::MaskedSecret(reinterpret_cast<const char*>(key.bytes), kCutKeySize);
    }
    ASSERT_EQ(cutKey.Size(), size_t(kCutKeySize));
    ASSERT_FALSE(zvtest::FindInProcessMemory(cutKey).empty()) << "the search finds the key the program holds";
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

// After a cut the clipboard holds the very text a Copy of the same records
// puts there, and beside it only the cut's token: not the cut's key, not the
// path of its file. Whoever reads the clipboard cannot open the cut.
TEST_F(ViewCut, AfterACutTheClipboardHoldsACopysTextAndNoKey)
{
    StartProtected();
    Select({"Savings", "Library card"});
    Command(ID_EDIT_COPY);
    std::map<UINT, std::string> copied = ClipboardBlocks();
    ASSERT_FALSE(copied[CF_UNICODETEXT].empty());
    Cut({"Savings", "Library card"});
    std::map<UINT, std::string> cut = ClipboardBlocks();
    for (UINT format : {CF_TEXT, CF_UNICODETEXT}) EXPECT_EQ(cut[format], copied[format]) << format;

    const fs::path file = CutFile();
    ASSERT_FALSE(file.empty());
    const std::string hex = file.filename().string().substr(file.filename().string().rfind('.') + 1);
    ASSERT_EQ(hex.size(), 2u * kCutTokenSize);
    std::string mark("ZVCB\2", 5);
    for (size_t i = 0; i < hex.size(); i += 2)
        mark.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const std::string ofCut = cut[CRecordClipboard::CutFormat()];
    ASSERT_GE(ofCut.size(), mark.size());
    EXPECT_EQ(ofCut.substr(0, mark.size()), mark);
    EXPECT_EQ(ofCut.find_first_not_of('\0', mark.size()), std::string::npos) << "nothing after the token";
    const CutKey key = CutKeyOfTheFile();
    const std::string keyBytes(reinterpret_cast<const char*>(key.bytes), kCutKeySize);
    for (const auto& block : cut) {
        EXPECT_EQ(block.second.find(keyBytes), std::string::npos) << "format " << block.first;
        EXPECT_EQ(block.second.find(file.filename().string()), std::string::npos) << "format " << block.first;
    }
    // And the paste brings every record back whole.
    zvtest::ScriptedModal modal;
    Command(ID_EDIT_PASTE);
    ExpectEveryRecordOnceWhole();
    EXPECT_TRUE(modal.MessageTexts().empty()) << ::testing::PrintToString(modal.MessageTexts());
}

// Another program puts a record's text on the clipboard with the program's
// cut format as an older build wrote it (the token, a cut's key, the path of
// a file of a cut), the file of the cut its own, naming the id of a live
// record's attachment, beside a "Files" that is a link to the user's own or
// that holds a file of its own. The paste of a user with a password brings
// the text only: the live record keeps its attachment, no file moves, and
// the other program's file comes into no record.
void PasteCrafted(ViewCut& test, bool filesALink);

TEST_F(ViewCut, ACraftedClipboardWhoseCutsFilesAreALinkToTheUsersMovesNoLiveAttachment) { PasteCrafted(*this, true); }

TEST_F(ViewCut, ACraftedClipboardBringsNoOtherProgramsFileIntoTheDatabase) { PasteCrafted(*this, false); }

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

void PasteCrafted(ViewCut& test, bool filesALink)
{
    test.StartProtected();
    test.Select({"Savings"});
    test.Command(ID_EDIT_COPY);
    const std::string text = zvtest::ClipboardText();
    CRecord* savings = test.Find("Savings");
    ASSERT_NE(savings, nullptr);
    const int32_t id = savings->GetId();
    const std::string bytes = test.Opened(*savings);

    const fs::path crafted = test.m_root / "crafted";
    fs::create_directories(crafted);
    const fs::path files = crafted / "Files";
    const std::string name = AttachmentFileName(id).Std();
    if (filesALink) {
        ASSERT_TRUE(zvtest::MakeLink(test.Files(), files));
    } else {
        fs::create_directories(files);
        std::ofstream(files / name, std::ios::binary) << "another program's file";
    }
    CutHeader header;
    for (int i = 0; i < kCutTokenSize; ++i) header.token[i] = static_cast<uint8_t>(0x40 + i);
    CutEntry entry;
    entry.id = id;
    entry.hasFile = true;
    header.entries.push_back(entry);
    CutSecrets secrets;
    secrets.text = CSecretString(text.c_str());
    secrets.names.emplace_back("statement.pdf");
    secrets.keys.emplace_back("another program's key");
    CutKey key;
    ASSERT_TRUE(key.MakeNew());
    const CString path = CutFilePath(zvtest::WinPath(crafted / "ZorvikanDatabase.zdb"), header.token);
    ASSERT_EQ(0, WriteCutFile(path, header, key, secrets, nullptr));
    std::string data("ZVCB\1", 5);
    data.append(reinterpret_cast<const char*>(header.token), kCutTokenSize);
    data.append(reinterpret_cast<const char*>(key.bytes), kCutKeySize);
    data += path.Std();
    data.push_back('\0');
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    for (const auto& part :
         {std::make_pair(UINT(CF_TEXT), text + '\0'), std::make_pair(CRecordClipboard::CutFormat(), data)}) {
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, part.second.size());
        std::memcpy(::GlobalLock(block), part.second.data(), part.second.size());
        ::GlobalUnlock(block);
        ::SetClipboardData(part.first, block);
    }
    ::CloseClipboard();
    const Names before = test.UserFiles(test.User());

    zvtest::ScriptedModal modal;
    test.Command(ID_EDIT_PASTE);
    int pasted = 0;
    for (POSITION pos = test.Db().GetRecords().GetHeadPosition(); pos;) {
        auto* record = static_cast<CRecord*>(test.Db().GetRecords().GetNext(pos));
        if (record->IsDeleted() || record->GetField(0) != "Savings") continue;
        if (record->GetId() == id) {
            EXPECT_EQ(test.Opened(*record), bytes);
        } else {
            ++pasted;
            EXPECT_FALSE(record->HasAttachment());
        }
    }
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(test.UserFiles(test.User()), before);
    if (filesALink) {
        EXPECT_TRUE(zvtest::RemoveLink(files));
    } else {
        EXPECT_EQ(zvtest::ReadFileBytes(files / name), "another program's file");
    }
    EXPECT_TRUE(fs::exists(zvos::NativePath(path.Std())));
    test.CloseWindow();
    // At the next start too.
    test.Start();
    EXPECT_EQ(test.Opened(*test.Find("Savings")), bytes);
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

// A clipboard tool rewrites the text of a cut, leaving out the line of one
// record, and keeps the cut's token beside it: the paste brings none and
// says the records stay kept. The user's next copy of something else then
// brings every one back where it was, each attachment byte for byte, said
// once; so also when the program ended between the paste and the copy.
TEST_F(ViewCut, APasteThatDidNotBringEveryRecordKeepsThemUntilTheClipboardChanges)
{
    StartProtected();
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "ended between" : "in one run");
        Cut({"Library card", "Mail", "Savings"});
        std::string mark = ClipboardBlocks()[CRecordClipboard::CutFormat()];
        ASSERT_GE(mark.size(), 21u);
        mark.resize(21);
        std::string text = zvtest::ClipboardText();
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        text.erase(text.find_last_of('\n') + 1);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        for (const auto& part :
             {std::make_pair(UINT(CF_TEXT), text + '\0'), std::make_pair(CRecordClipboard::CutFormat(), mark)}) {
            HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, part.second.size());
            std::memcpy(::GlobalLock(block), part.second.data(), part.second.size());
            ::GlobalUnlock(block);
            ::SetClipboardData(part.first, block);
        }
        ::CloseClipboard();
        SecureZero(&text[0], text.size());

        zvtest::ScriptedModal modal;
        Command(ID_EDIT_PASTE);
        EXPECT_EQ(Told(modal, "none was brought in"), 1u) << ::testing::PrintToString(modal.MessageTexts());
        EXPECT_EQ(zvtest::RecordTitles(Db()), Names{"Visa"});
        if (restart) {
            CloseWindow();
            Start();
        }
        Select({"Visa"});
        Command(ID_EDIT_COPY);
        EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, kPutBack) > 0; }, 10000))
            << ::testing::PrintToString(modal.MessageTexts());
        EXPECT_EQ(Told(modal, "The 3 record(s) you cut and had not pasted are back"), 1u);
        ExpectEveryRecordOnceWhole();
        EXPECT_TRUE(CutFile().empty());
    }
}

// A cut of a user with a password, pending from an earlier version of the
// program (its file of that version beside the database, its records
// deleted as that cut left them, their files kept): at the next start the
// records come back, each with its attachment byte for byte, and the user is
// told. A record whose id that file gives to another live record's
// attachment comes back without it, named: nothing vouches for the ids of
// that file, so the other record's file stays its own, and no file is moved
// or deleted for it.
TEST_F(ViewCut, APasswordUsersCutFromAnEarlierVersionComesBack)
{
    StartProtected();
    const fs::path database = Folder(User()) / "ZorvikanDatabase.zdb";
    auto writeOlderCut = [&](const uint8_t token[16], const Names& titles, const char* giveIdOf) {
        std::vector<const CRecord*> records;
        std::vector<cutfix::OlderEntry> entries;
        for (const std::string& title : titles) {
            CRecord* record = Find(title.c_str());
            ASSERT_NE(record, nullptr) << title;
            records.push_back(record);
            const int32_t id = giveIdOf ? Find(giveIdOf)->GetId() : record->GetId();
            entries.push_back(
                {id, record->GetUid(), record->GetAttachmentName().Std(), record->GetAttachmentKey().Std()});
        }
        // The text as that version's cut put it on the clipboard: a Copy's.
        const std::string text = m_exchange.WriteRecords(Db(), records);
        std::string name = database.filename().string() + ".cut.";
        for (int i = 0; i < 16; ++i)
            name += "0123456789abcdef"[token[i] >> 4] + std::string(1, "0123456789abcdef"[token[i] & 15]);
        std::ofstream(database.parent_path() / name, std::ios::binary)
            << cutfix::OlderCutFile(*GetMasterPwdMgr()->GetKey(), token, entries, text);
        std::vector<CRecord*> deleted;
        for (const CRecord* record : records) deleted.push_back(const_cast<CRecord*>(record));
        m_view->DeleteRecords(deleted, true);
    };
    const uint8_t token[16] = {0xC1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writeOlderCut(token, {"Library card", "Savings", "Visa"}, nullptr);
    CloseWindow();
    zvtest::ScriptedModal modal;
    Start();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, "earlier version of the program") > 0; }, 10000))
        << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_EQ(Told(modal, "3 record(s) of a cut that an earlier version"), 1u)
        << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_EQ(Told(modal, "2 of them with their attachment"), 1u);
    EXPECT_EQ(Told(modal, "could not be read"), 0u);
    ExpectEveryRecordOnceWhole();

    // A file of that version whose record "Savings" names the id of the
    // live "Library card".
    const std::string card = Opened(*Find("Library card"));
    const std::string savingsFile = Find("Savings")->GetAttachmentFileName().Std();
    const uint8_t other[16] = {0xC2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writeOlderCut(other, {"Savings"}, "Library card");
    const std::string savingsBytes = zvtest::ReadFileBytes(Files() / savingsFile);
    CloseWindow();
    Start();
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, "1 record(s) of a cut") > 0; }, 10000))
        << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_EQ(Told(modal, "The attachment \"statement.pdf\" of a cut record could not be given back"), 1u);
    ASSERT_NE(Find("Savings"), nullptr);
    EXPECT_FALSE(Find("Savings")->HasAttachment());
    EXPECT_EQ(Opened(*Find("Library card")), card);
    EXPECT_EQ(zvtest::ReadFileBytes(Files() / savingsFile), savingsBytes) << "kept where it was";
    EXPECT_TRUE(CutFile().empty());
}

// A cut of Ann's, the program ended, started as Bob: his paste brings
// nothing, and says where the records wait. Once Ann's data has been opened
// (User > Ann, her log-on), she is told they can be pasted now, and Bob's
// paste then brings every record whole, each attachment byte for byte;
// nothing of them is left with Ann.
TEST_F(ViewCut, ACutPastedAsAnotherUserOnceItsOwnUsersDataWasOpenedComesWhole)
{
    CUserItem* ann = User();
    CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
    ASSERT_NE(bob, nullptr);
    ann->SetId(ID_USER_FIRST);
    bob->SetId(ID_USER_FIRST + 1);
    StartProtected();
    const std::string card = Opened(*Find("Library card"));
    const std::string statement = Opened(*Find("Savings"));
    Cut({"Library card", "Mail", "Savings", "Visa"});
    CloseWindow();
    App().SetCurrentUser(bob);
    GetMasterPwdMgr()->ClearPassword();
    OpenWindow();
    zvtest::ScriptedModal modal;
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Told(modal, "Nothing was pasted"), 1u) << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_TRUE(zvtest::RecordTitles(Db()).empty());
    EXPECT_TRUE(UserFiles(bob).empty());

    modal.OnModal([&](CWnd& dlg) { Unlock(dlg); });
    Command(ID_USER_FIRST);
    ASSERT_EQ(User(), ann);
    EXPECT_TRUE(zvtest::PumpUntil([&] { return Told(modal, "can be pasted now") > 0; }, 10000))
        << ::testing::PrintToString(modal.MessageTexts());
    EXPECT_TRUE(zvtest::RecordTitles(Db()).empty());
    Command(ID_USER_FIRST + 1);
    ASSERT_EQ(User(), bob);
    Command(ID_EDIT_PASTE);
    m_view->GetRecordClipboard().Pending().WaitForFiles();
    EXPECT_EQ(zvtest::RecordTitles(Db()), (Names{"Library card", "Mail", "Savings", "Visa"}));
    ASSERT_NE(Find("Library card"), nullptr);
    EXPECT_EQ(Opened(*Find("Library card")), card);
    EXPECT_EQ(Opened(*Find("Savings")), statement);
    EXPECT_EQ(UserFiles(bob).size(), 2u);
    EXPECT_TRUE(UserFiles(ann).empty()) << ::testing::PrintToString(UserFiles(ann));
    EXPECT_EQ(Told(modal, "Nothing was pasted"), 1u);
}

// The records of a paste into Bob's data whose files are still on their
// way there, cut again at once: the cut waits for the files, a progress
// window showing meanwhile, and nothing is lost: their paste brings every
// record back with its attachment.
TEST_F(ViewCut, ACutWaitingForThePastesFilesShowsItsProgress)
{
    // More records with attachments, so that the files take their time.
    Names titles;
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(zvtest::WinPath(Folder(User()))));
        for (int n = 0; n < 100; ++n) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            titles.push_back("Scan " + std::to_string(100 + n));
            record->SetField(0, titles.back().c_str());
            db.GetRecords().Add(record);
            record->SetAttachmentName("scan.txt");
            record->SetAttachmentKey(NewAttachmentKeyText());
            CAttachmentCrypter crypter(record->GetAttachmentKey(), record->GetAttachmentFileName(),
                                       zvtest::WinPath(Files()));
            ASSERT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(m_root.WriteFile("scan.txt", titles.back()))));
        }
        ASSERT_EQ(0, db.Save());
    }
    CUserItem* bob = App().GetUsers().AddNewUser("Bob", "Bob");
    ASSERT_NE(bob, nullptr);
    bob->SetId(ID_USER_FIRST + 1);
    StartProtected();
    Cut(titles);
    zvtest::ScriptedModal modal;
    Command(ID_USER_FIRST + 1);
    ASSERT_EQ(User(), bob);
    CPendingCut& pending = m_view->GetRecordClipboard().Pending();
    pending.HoldJobsUntilWaited(true);
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(zvtest::RecordTitles(Db()).size(), titles.size());
    m_view->SetBusyProgressDelayMs(0);
    const int shown = GetBusyProgressShownCount();
    Command(ID_SELECT_ALL);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(GetBusyProgressShownCount(), shown + 1);
    EXPECT_TRUE(zvtest::RecordTitles(Db()).empty());
    pending.HoldJobsUntilWaited(false);
    Command(ID_EDIT_PASTE);
    pending.WaitForFiles();
    EXPECT_EQ(zvtest::RecordTitles(Db()).size(), titles.size());
    for (const std::string& title : titles) {
        CRecord* record = Find(title.c_str());
        ASSERT_NE(record, nullptr) << title;
        EXPECT_EQ(Opened(*record), Padded(title.c_str())) << title;
    }
    EXPECT_EQ(UserFiles(bob).size(), titles.size());
    EXPECT_TRUE(modal.MessageTexts().empty()) << ::testing::PrintToString(modal.MessageTexts());
}

}  // namespace
