// A cut is a move that waits for its paste: the cut records leave the
// database, their attachment files stay where they are, and the file of the
// cut keeps the rest. A paste into the same database gives each record its
// old id, so its file is its own again without a move; a paste into another
// user's database moves the files once that database's file holds the
// records. The user's own change of the clipboard ends the cut as a deletion;
// a text the program itself took off, or gone by the next start, puts the
// records back. A kill at any step leaves every record once, with its
// attachment, after the next start.
//
// The exchange text is the view's business: here a cut's "text" is one title
// a line, and the paste's import makes a record of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/os/ChangeNotify.h"
#include "core/os/FileSystemOs.h"
#include "core/os/ProcessSeams.h"
#include "core/store/CutFileMoves.h"
#include "core/store/DatabaseMerge.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/records/PendingCut.h"
#include "tests/core/CutFixtures.h"
#include "tests/support/ScopedReplace.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

struct Kept {
    std::string attachment;  // name
    std::string bytes;       // of its file
    bool operator==(const Kept& other) const { return attachment == other.attachment && bytes == other.bytes; }
};
using Holdings = std::multimap<std::string, Kept>;

void PrintTo(const Kept& kept, std::ostream* os) { *os << "{" << kept.attachment << ", " << kept.bytes << "}"; }

class PendingCut : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* user : {"ann", "bob"}) fs::create_directories(m_dir / user / "Files");
        ASSERT_EQ(0, Ann().OpenInFolder(zvtest::WinPath(m_annFolder)));
        ASSERT_EQ(0, Bob().OpenInFolder(zvtest::WinPath(m_dir / "bob")));
        KnowTheUsers();
    }
    // The program's users, among whose databases a note's cut is looked for.
    void KnowTheUsers()
    {
        const std::vector<CString> databases = {zvtest::WinPath(m_dir / "ann" / "ZorvikanDatabase.zdb"),
                                                zvtest::WinPath(m_dir / "bob" / "ZorvikanDatabase.zdb")};
        m_cut->SetDatabases([databases] { return databases; });
    }

    CDatabaseObj& Ann() { return *m_ann; }
    CDatabaseObj& Bob() { return *m_bob; }

    static fs::path Files(const CDatabaseObj& db)
    {
        return fs::path(zvos::NativePath(db.GetFilePath().Std())).parent_path() / "Files";
    }
    static CRecord* Add(CDatabaseObj& db, const std::string& title, const char* attachment = nullptr)
    {
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title.c_str());
        db.GetRecords().Add(record);
        if (attachment) {
            record->SetAttachmentName(attachment);
            record->SetAttachmentKey(CString("key of ") + title.c_str());
            std::ofstream(Files(db) / record->GetAttachmentFileName().Std(), std::ios::binary) << "bytes of " << title;
        }
        return record;
    }
    CRecord* Find(CDatabaseObj& db, const std::string& title)
    {
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
            if (!record->IsDeleted() && record->GetField(0).Std() == title) return record;
        }
        return nullptr;
    }
    // The records of the database as its file holds them: title, attachment
    // and the bytes of its file (checked to be its key's own).
    Holdings Holding(CDatabaseObj& db)
    {
        Holdings held;
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
            if (record->IsDeleted()) continue;
            Kept kept;
            if (record->HasAttachment()) {
                kept.attachment = record->GetAttachmentName().Std();
                EXPECT_EQ(record->GetAttachmentKey().Std(), "key of " + record->GetField(0).Std());
                kept.bytes = zvtest::ReadFileBytes(Files(db) / record->GetAttachmentFileName().Std());
            }
            held.emplace(record->GetField(0).Std(), kept);
        }
        return held;
    }
    static Holdings Whole(const std::vector<std::string>& titles, const std::vector<std::string>& withFiles)
    {
        Holdings held;
        for (const std::string& title : titles) {
            const bool file = std::find(withFiles.begin(), withFiles.end(), title) != withFiles.end();
            held.emplace(title, file ? Kept{title + ".pdf", "bytes of " + title} : Kept{});
        }
        return held;
    }
    // Every file below the user's folder but the database.
    std::vector<std::string> FilesOf(const char* user)
    {
        const fs::path folder = std::string(user) == "ann" ? m_annFolder : m_dir / user;
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != "ZorvikanDatabase.zdb" &&
                entry.path().filename() != "ZorvikanDatabase.zdb.before-sync.bak")
                names.push_back(fs::relative(entry.path(), folder).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> AttachmentFiles(CDatabaseObj& db)
    {
        std::vector<std::string> names;
        for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
            if (!record->IsDeleted() && record->HasAttachment())
                names.push_back("Files/" + record->GetAttachmentFileName().Std());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Cut of these records of ann's, as the view makes it: the file of the
    // cut, the deletion (files kept) and its save. Then the clipboard.
    void Cut(std::vector<std::string> titles, int steps = 3) { CutFrom(Ann(), titles, steps); }
    void CutFrom(CDatabaseObj& db, std::vector<std::string> titles, int steps = 3)
    {
        std::vector<CRecord*> records;
        std::string text;
        for (const std::string& title : titles) {
            records.push_back(Find(db, title));
            ASSERT_NE(records.back(), nullptr) << title;
            // The title, and the second field when there is one.
            const CString value = records.back()->GetField(1);
            text += title + (value.IsEmpty() ? "" : "\t" + value.Std()) + "\n";
        }
        CutOnClipboard cut;
        int error = 0;
        ASSERT_TRUE(m_cut->Make(db, records, text, m_master, cut, error)) << error;
        if (steps < 2) return;
        for (CRecord* record : records) db.DeleteRecord(record, true);
        ASSERT_EQ(0, db.Save());
        if (steps < 3) return;
        m_clipboard = cut;
    }
    // The import of a cut's text.
    static std::vector<CRecord*> Import(CDatabaseObj& db, const std::string& text)
    {
        std::vector<CRecord*> added;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            const size_t tab = line.find('\t');
            added.push_back(Add(db, line.substr(0, tab)));
            if (tab != std::string::npos) added.back()->SetField(1, line.substr(tab + 1).c_str());
        }
        return added;
    }
    // Records of a cut coming into db as the view brings them: import, what
    // the cut keeps, save, the end. steps: how far it gets before a kill.
    std::vector<CString> BringIn(CDatabaseObj& db, CutSource& source, int steps = 3)
    {
        const std::string text(source.secrets.text.c_str(), source.secrets.text.GetLength());
        std::vector<CRecord*> added = Import(db, text);
        CNotifyProviderList notices;
        for (CRecord* record : added) notices.AddNotice(NOTIFY_ADDED, NOTIFY_ITEM_RECORD, record->GetId());
        std::vector<CString> notBack = m_cut->GiveBack(source, db, added, &notices);
        for (POSITION pos = notices.GetHeadPosition(); pos;) {
            const auto* notice = static_cast<const CNotifyObject*>(notices.GetNext(pos));
            // A deletion's names an id that is gone.
            EXPECT_EQ(db.GetRecords().FindById(notice->m_itemId) != nullptr, notice->m_operation != NOTIFY_DELETED)
                << "a notice names " << notice->m_itemId;
        }
        if (steps < 2) return notBack;
        const bool saved = db.Save() == 0;
        if (steps < 3) return notBack;
        m_cut->AfterSave(source, db, added, saved, notBack);
        return notBack;
    }
    std::vector<CString> Paste(CDatabaseObj& db, int steps = 3)
    {
        CutSource source;
        EXPECT_TRUE(m_clipboard && m_cut->Recognise(*m_clipboard, source, db.GetFilePath()));
        return BringIn(db, source, steps);
    }
    // What the view does at the opening of the data: settles, then puts back
    // what is due, unlocked and with no dialog up.
    std::vector<CString> OpenTelling(CDatabaseObj& db)
    {
        std::vector<CString> unreadable;
        const uint8_t* token = m_clipboard ? m_clipboard->token : nullptr;
        m_cut->Settle(db, token, m_master, false, unreadable);
        if (m_cut->IsPutBackDue(db.GetFilePath())) {
            for (CutSource& source : m_cut->Settle(db, token, m_master, true, unreadable)) BringIn(db, source);
        }
        return unreadable;
    }
    void Open(CDatabaseObj& db) { EXPECT_TRUE(OpenTelling(db).empty()); }
    // A kill, then the next start: nothing of the run's memory is left.
    void KillAndStart()
    {
        m_cut = std::make_unique<CPendingCut>();
        KnowTheUsers();
        m_ann = std::make_unique<CDatabaseObj>();
        m_bob = std::make_unique<CDatabaseObj>();
        ASSERT_EQ(0, Ann().OpenInFolder(zvtest::WinPath(m_annFolder)));
        ASSERT_EQ(0, Bob().OpenInFolder(zvtest::WinPath(m_dir / "bob")));
    }
    void Finish() { m_cut->WaitForFiles(); }

    zvtest::ScratchDir m_dir{"zvpendingcut"};
    fs::path m_annFolder = m_dir / "ann";
    std::unique_ptr<CDatabaseObj> m_ann = std::make_unique<CDatabaseObj>();
    std::unique_ptr<CDatabaseObj> m_bob = std::make_unique<CDatabaseObj>();
    std::unique_ptr<CPendingCut> m_cut = std::make_unique<CPendingCut>();
    std::optional<CutOnClipboard> m_clipboard;
    // The user's master key (null: no password).
    const BlowfishContext* m_master = nullptr;
};

const std::vector<std::string> kTitles = {"card", "mail", "bank"};
const std::vector<std::string> kWithFiles = {"card", "bank"};

TEST_F(PendingCut, APasteIntoTheSameDatabaseGivesEachRecordItsOldIdAndItsFileWhereItIs)
{
    CRecord* card = Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    CRecord* bank = Add(Ann(), "bank", "bank.pdf");
    Add(Ann(), "stays", "stays.pdf");
    const int32_t cardId = card->GetId(), bankId = bank->GetId();
    Cut(kTitles);
    EXPECT_EQ(Find(Ann(), "card"), nullptr);
    // Nothing moved: the files wait where they are, beside the file of the cut.
    EXPECT_EQ(FilesOf("ann").size(), 4u);
    EXPECT_EQ(Ann().GetHeldIds(), (std::unordered_set<int32_t>{cardId, bankId}));

    EXPECT_TRUE(Paste(Ann()).empty());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "mail", "bank", "stays"}, {"card", "bank", "stays"}));
    EXPECT_EQ(Find(Ann(), "card")->GetId(), cardId);
    EXPECT_EQ(Find(Ann(), "bank")->GetId(), bankId);
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));

    // The file holds them so, and the next opening finds nothing to do.
    // A second paste of the same text finds no cut: it takes no file.
    CutSource again;
    EXPECT_FALSE(m_cut->Recognise(*m_clipboard, again));

    KillAndStart();
    Open(Ann());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "mail", "bank", "stays"}, {"card", "bank", "stays"}));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// A record whose attachment file went missing before the cut comes back
// without it, and the paste names it.
TEST_F(PendingCut, APasteNamesAnAttachmentWhoseFileWasMissing)
{
    CRecord* card = Add(Ann(), "card", "card.pdf");
    Add(Ann(), "bank", "bank.pdf");
    fs::remove(Files(Ann()) / card->GetAttachmentFileName().Std());
    Cut({"card", "bank"});
    const std::vector<CString> notBack = Paste(Ann());
    Finish();
    EXPECT_EQ(notBack, std::vector<CString>{"card.pdf"});
    EXPECT_FALSE(Find(Ann(), "card")->HasAttachment());
    EXPECT_EQ(Holding(Ann()), Whole({"card", "bank"}, {"bank"}));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// Into bob's database: the records come with their attachments, the files
// follow once bob's file holds them, and nothing of the cut is left with ann.
TEST_F(PendingCut, APasteIntoAnotherUsersDatabaseMovesTheFilesOnceItsFileHoldsTheRecords)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    Add(Bob(), "bob's own", "bob's own.pdf");
    Cut(kTitles);
    EXPECT_TRUE(Paste(Bob()).empty());
    Finish();
    EXPECT_EQ(Holding(Bob()), Whole({"card", "mail", "bank", "bob's own"}, {"card", "bank", "bob's own"}));
    EXPECT_EQ(FilesOf("bob"), AttachmentFiles(Bob()));
    EXPECT_TRUE(FilesOf("ann").empty());
    CutSource again;
    EXPECT_FALSE(m_cut->Recognise(*m_clipboard, again));
    KillAndStart();
    EXPECT_TRUE(Holding(Ann()).empty());
    EXPECT_EQ(Holding(Bob()), Whole({"card", "mail", "bank", "bob's own"}, {"card", "bank", "bob's own"}));
}

// A paste whose import left a record out cannot tell which record is
// which: none comes (the records the import added go again, with their
// notices), and the cut keeps every record with its file, so that no file
// goes while a record's text went elsewhere without it. A paste that brings
// them whole then gives each its attachment.
TEST_F(PendingCut, APasteThatLeftARecordOutBringsNoneAndKeepsEveryFile)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    Cut(kTitles);
    CutSource source;
    ASSERT_TRUE(m_cut->Recognise(*m_clipboard, source));
    std::vector<CRecord*> added = {Add(Ann(), "card"), Add(Ann(), "bank")};
    CNotifyProviderList notices;
    for (CRecord* record : added) notices.AddNotice(NOTIFY_ADDED, NOTIFY_ITEM_RECORD, record->GetId());
    std::vector<CString> notBack = m_cut->GiveBack(source, Ann(), added, &notices);
    EXPECT_TRUE(notBack.empty());
    EXPECT_FALSE(source.whole);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(notices.GetCount(), 0);
    m_cut->AfterSave(source, Ann(), added, Ann().Save() == 0, notBack);
    Finish();
    EXPECT_TRUE(Holding(Ann()).empty());
    EXPECT_EQ(FilesOf("ann").size(), 3u) << "the file of the cut and both attachments";

    EXPECT_TRUE(Paste(Ann()).empty());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole(kTitles, kWithFiles));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// A cut the program took off the clipboard waits beside a file that an
// earlier build kept of a cut of this user (a password's), which names one
// of the same records under the id of a file no live item names. Put back
// at one opening, the cut's record comes once, with its own attachment, and
// the file the earlier build's cut named stays: nothing shows it is that
// cut's own.
TEST_F(PendingCut, AnOlderBuildsCutThatFindsItsRecordBackDeletesNoFileItNames)
{
    BlowfishContext master;
    static const uint8_t kPassword[] = "ann's master key";
    BlowfishInit(&master, kPassword, sizeof kPassword - 1);
    m_master = &master;
    CRecord* card = Add(Ann(), "card", "card.pdf");
    Add(Ann(), "bank", "bank.pdf");
    ASSERT_EQ(0, Ann().Save());
    const std::vector<uint8_t> uid(card->GetUid(), card->GetUid() + kUniqueKeySize);
    Cut({"card"});
    m_cut->NoteTakenOff(&Ann());
    m_clipboard.reset();
    constexpr int32_t kNobodys = 9000;
    const fs::path nobodys = Files(Ann()) / AttachmentFileName(kNobodys).Std();
    std::ofstream(nobodys, std::ios::binary) << "a file nothing names";
    const uint8_t token[kCutTokenSize] = {0xC3, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::ofstream(zvos::NativePath(CutFilePath(Ann().GetFilePath(), token).Std()), std::ios::binary)
        << cutfix::OlderCutFile(master, token, {{kNobodys, uid.data(), "card.pdf", "key of card"}}, "card\n");

    KillAndStart();
    std::vector<CString> unreadable;
    std::vector<CutSource> due = m_cut->Settle(Ann(), nullptr, m_master, true, unreadable);
    EXPECT_TRUE(unreadable.empty());
    ASSERT_EQ(due.size(), 2u);
    // The cut's own first: the earlier build's then finds its record back.
    std::stable_partition(due.begin(), due.end(), [](const CutSource& source) { return !source.older; });
    for (CutSource& source : due) BringIn(Ann(), source);
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "bank"}, kWithFiles));
    EXPECT_EQ(zvtest::ReadFileBytes(nobodys), "a file nothing names");
    KillAndStart();
    Open(Ann());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "bank"}, kWithFiles));
    EXPECT_EQ(zvtest::ReadFileBytes(nobodys), "a file nothing names");
}

// A paste of a cut that the program does not know (a new start, the cut's
// own user's data not opened yet) is told where the cut waits; one whose
// cut is over is told of no place. Asked for so, the cut stays the user's
// move: known again at its user's opening, and ended by the user's change
// of the clipboard, its records go back where they were, whole.
TEST_F(PendingCut, ACutWhosePasteWasAskedForBeforeItsUserWasOpenedGoesBackWhenTheClipboardChanges)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    Cut(kTitles);
    KillAndStart();
    CutSource source;
    EXPECT_FALSE(m_cut->Recognise(*m_clipboard, source, Bob().GetFilePath()));
    EXPECT_EQ(m_cut->WhereWaits(*m_clipboard), Ann().GetFilePath());
    m_cut->NotePasteAsked(m_clipboard->token);
    Open(Bob());
    int waiting = 0;
    EXPECT_FALSE(m_cut->KnownWasAsked(waiting));
    Open(Ann());
    EXPECT_TRUE(m_cut->KnownWasAsked(waiting));
    EXPECT_EQ(waiting, 3);
    m_cut->ClipboardChanged(nullptr, &Ann());
    const CutOnClipboard over = *m_clipboard;
    m_clipboard.reset();
    EXPECT_TRUE(m_cut->IsPutBackDue(Ann().GetFilePath()));
    Open(Ann());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole(kTitles, kWithFiles));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
    EXPECT_TRUE(m_cut->WhereWaits(over).IsEmpty());
}

// A new cut takes the last one's place on the clipboard: the last one ends
// as the deletion it was, the new one waits whole for its paste.
TEST_F(PendingCut, ANewCutEndsTheLastOne)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "bank", "bank.pdf");
    Cut({"card"});
    Cut({"bank"});
    Finish();
    EXPECT_EQ(FilesOf("ann").size(), 2u) << "the new cut's file and its attachment";
    EXPECT_TRUE(Paste(Ann()).empty());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"bank"}, {"bank"}));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// A kill during the write of a cut's file or of a paste's note leaves its
// half-made file beside the database: the next opening takes it away, and
// nothing else.
TEST_F(PendingCut, WhatAKillLeftHalfWrittenGoesAtTheNextOpening)
{
    Add(Ann(), "card", "card.pdf");
    ASSERT_EQ(0, Ann().Save());
    const fs::path folder = m_dir / "ann";
    const std::string path = Ann().GetFilePath().Std();
    const std::string database = path.substr(path.find_last_of("\\/") + 1);
    const std::string token = "0123456789abcdef0123456789abcdef";
    const std::vector<std::string> halfMade = {".cut." + token + ".tmp", ".cut." + token + ".pasting.tmp",
                                               ".cut." + token + ".drop.tmp", ".cutin." + token + ".tmp"};
    const std::vector<std::string> others = {".cut.notes.tmp", ".cutin.old.tmp", ".cut." + token + ".txt.tmp"};
    for (const auto& names : {halfMade, others})
        for (const std::string& name : names) std::ofstream(folder / (database + name), std::ios::binary) << "half";
    Open(Ann());
    for (const std::string& name : halfMade) EXPECT_FALSE(fs::exists(folder / (database + name))) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / (database + name))) << name;
}

// The user's own change of the clipboard ends the cut as the deletion it
// was; the program's own taking off puts the records back.
TEST_F(PendingCut, TheUsersChangeEndsTheCutAndTheProgramsTakingOffPutsItBack)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    Cut({"card", "mail"});
    // A change that leaves the cut's token (a clipboard viewer's) is no change.
    m_cut->ClipboardChanged(m_clipboard->token, &Ann());
    EXPECT_EQ(m_cut->KnownToken()[0], m_clipboard->token[0]);
    m_cut->ClipboardChanged(nullptr, &Ann());
    m_clipboard.reset();
    Finish();
    EXPECT_EQ(m_cut->KnownToken(), nullptr);
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
    EXPECT_EQ(Holding(Ann()), Whole({"bank"}, {"bank"}));

    Cut({"bank"});
    m_cut->NoteTakenOff();
    m_clipboard.reset();
    EXPECT_TRUE(m_cut->IsPutBackDue(Ann().GetFilePath()));
    EXPECT_FALSE(m_cut->IsPutBackDue(Bob().GetFilePath()));
    // Another user's opening leaves it.
    Open(Bob());
    EXPECT_TRUE(m_cut->IsPutBackDue(Ann().GetFilePath()));
    Open(Ann());
    Finish();
    EXPECT_FALSE(m_cut->IsPutBackDue(Ann().GetFilePath()));
    EXPECT_EQ(Holding(Ann()), Whole({"bank"}, {"bank"}));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// The database's file, held by another program, cannot be written.
int DatabaseHeld(const CString&, const CString& target)
{
    return target.Right(20).CompareNoCase("ZorvikanDatabase.zdb") == 0 ? 32 : 0;
}

// A cut whose deletion could not be saved: the file still holds its records
// with their attachments, so the user's change of the clipboard leaves their
// files, and the next start finds every record where it was.
TEST_F(PendingCut, TheUsersChangeLeavesTheFilesOfRecordsWhoseDeletionWasNeverSaved)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    ASSERT_EQ(0, Ann().Save());
    {
        zvtest::ScopedReplace held(&SetBeforeReplaceHook, &DatabaseHeld);
        Cut({"card", "mail"}, 1);
        for (const char* title : {"card", "mail"}) Ann().DeleteRecord(Find(Ann(), title), true);
        EXPECT_NE(0, Ann().Save());
        ASSERT_TRUE(Ann().HasUnsavedChanges());
        m_cut->ClipboardChanged(nullptr, &Ann());
        Finish();
    }
    KillAndStart();
    Open(Ann());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "mail"}, {"card"}));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// A kill after every step of a cut and of its paste, into ann's own
// database or bob's, the clipboard keeping the cut's text or not (a restart
// of the system): at the next start, once both users' data have been opened
// and the user pasted where the text is still there and the records are
// not, every record is there once, with its attachment, and nothing of the
// cut is left behind.
TEST_F(PendingCut, AKillAtAnyStepLeavesEveryRecordOnceWithItsAttachment)
{
    enum Into { kAnn, kBob };
    struct Case {
        const char* name;
        int cutSteps;    // 1 file of the cut, 2 deletion saved, 3 on the clipboard
        Into into;       // where the paste goes
        int pasteSteps;  // 0 none, 1 given back, 2 saved, 3 done
        bool textKept;   // the clipboard still holds the text at the start
    };
    const Case cases[] = {
        {"file of the cut written", 1, kAnn, 0, false},
        {"deletion saved", 2, kAnn, 0, false},
        {"cut on the clipboard", 3, kAnn, 0, true},
        {"cut on the clipboard, system restarted", 3, kAnn, 0, false},
        {"paste given back", 3, kAnn, 1, true},
        {"paste saved", 3, kAnn, 2, true},
        {"paste saved, system restarted", 3, kAnn, 2, false},
        {"paste done", 3, kAnn, 3, true},
        {"paste into bob given back", 3, kBob, 1, true},
        {"paste into bob given back, system restarted", 3, kBob, 1, false},
        {"paste into bob saved", 3, kBob, 2, true},
        {"paste into bob saved, system restarted", 3, kBob, 2, false},
        {"paste into bob done", 3, kBob, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clipboard.reset();
        for (const char* user : {"ann", "bob"}) {
            fs::remove_all(m_dir / user);
            fs::create_directories(m_dir / user / "Files");
        }
        KillAndStart();
        Add(Ann(), "card", "card.pdf");
        Add(Ann(), "mail");
        Add(Ann(), "bank", "bank.pdf");
        Add(Bob(), "bob's own", "bob's own.pdf");
        ASSERT_EQ(0, Ann().Save());
        ASSERT_EQ(0, Bob().Save());
        Cut(kTitles, c.cutSteps);
        if (c.pasteSteps > 0) Paste(c.into == kAnn ? Ann() : Bob(), c.pasteSteps);
        // Moves begun by a paste's end went on as far as they went.
        m_cut->WaitForFiles();
        KillAndStart();
        if (!c.textKept) m_clipboard.reset();
        // A cut being pasted into bob's database waits for bob's opening,
        // which lets it wait for ann's again when the paste never arrived.
        Open(Ann());
        Open(Bob());
        Open(Ann());
        // Pasted again only where the paste never reached a file: the user
        // sees the records missing and the paste enabled.
        const bool missing = Holding(Ann()).count("card") + Holding(Bob()).count("card") == 0;
        if (missing && m_clipboard) {
            CutSource source;
            ASSERT_TRUE(m_cut->Recognise(*m_clipboard, source));
            BringIn(c.into == kAnn ? Ann() : Bob(), source);
        }
        Finish();
        KillAndStart();
        Holdings all = Holding(Ann());
        for (const auto& record : Holding(Bob())) all.insert(record);
        EXPECT_EQ(all, Whole({"card", "mail", "bank", "bob's own"}, {"card", "bank", "bob's own"}));
        EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
        EXPECT_EQ(FilesOf("bob"), AttachmentFiles(Bob()));
    }
}

// An older copy of ann's database that holds some of the cut records is
// synced into hers ("Remote To Current"): those records are hers again, with
// their files, and every other cut record stays kept, with its file, until
// the paste, the put-back or the user's own change of the clipboard; at the
// next start, and after the same sync once more, every record is there
// once.
TEST_F(PendingCut, ASyncThatBringsSomeCutRecordsBackLeavesEveryOtherOneKept)
{
    enum Road { kPutBack, kPasteHere, kPasteIntoBob, kKilledPutBack, kUsersChange };
    const struct {
        const char* name;
        Road road;
        bool syncAfter;  // the sync comes after the road, not before it
    } cases[] = {
        {"put back by the program", kPutBack, false},
        {"pasted", kPasteHere, false},
        {"pasted into bob's", kPasteIntoBob, false},
        {"put back at the start after a kill", kKilledPutBack, false},
        {"put back after a kill, then the sync", kKilledPutBack, true},
        {"ended by the user's own change", kUsersChange, false},
    };
    const std::vector<std::string> cut = {"card", "mail", "bank", "note"};
    const fs::path old = m_dir / "old";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_clipboard.reset();
        m_cut = std::make_unique<CPendingCut>();
        for (const fs::path& folder : {m_dir / "ann", m_dir / "bob", old}) fs::remove_all(folder);
        for (const char* user : {"ann", "bob"}) fs::create_directories(m_dir / user / "Files");
        KillAndStart();
        Add(Ann(), "card", "card.pdf");
        Add(Ann(), "mail");
        Add(Ann(), "bank", "bank.pdf");
        Add(Ann(), "note", "note.pdf");
        Add(Ann(), "stays", "stays.pdf");
        ASSERT_EQ(0, Ann().Save());
        // The older copy: before bank and note were written.
        fs::copy(m_dir / "ann", old, fs::copy_options::recursive);
        {
            CDatabaseObj older;
            ASSERT_EQ(0, older.OpenInFolder(zvtest::WinPath(old)));
            for (const char* title : {"bank", "note"}) {
                CRecord* record = Find(older, title);
                fs::remove(old / "Files" / record->GetAttachmentFileName().Std());
                older.GetRecords().Remove(record);
            }
            ASSERT_EQ(0, older.Save());
        }
        Cut(cut);
        const CString olderPath = zvtest::WinPath(old / "ZorvikanDatabase.zdb");
        // The sync, and the settling the view does after every sync.
        auto sync = [&] {
            EXPECT_EQ(0, Ann().MergeWithFile(olderPath, kMergeOtherIntoThis, kConflictOtherWins, nullptr, nullptr));
            Open(Ann());
        };
        if (!c.syncAfter) {
            sync();
            EXPECT_EQ(Holding(Ann()), Whole({"card", "mail", "stays"}, {"card", "stays"}));
        }
        switch (c.road) {
        case kPutBack:
            m_cut->NoteTakenOff(&Ann());
            m_clipboard.reset();
            Open(Ann());
            break;
        case kPasteHere: EXPECT_TRUE(Paste(Ann()).empty()); break;
        case kPasteIntoBob: EXPECT_TRUE(Paste(Bob()).empty()); break;
        case kKilledPutBack:
            KillAndStart();
            m_clipboard.reset();
            Open(Ann());
            break;
        case kUsersChange:
            m_cut->ClipboardChanged(nullptr, &Ann());
            m_clipboard.reset();
            break;
        }
        if (c.syncAfter) sync();
        Finish();
        const Holdings expected = c.road == kUsersChange ? Whole({"card", "mail", "stays"}, {"card", "stays"})
                                                         : Whole({"card", "mail", "bank", "note", "stays"},
                                                                 {"card", "bank", "note", "stays"});
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "at once" : "at the next start, synced once more");
            Holdings all = Holding(Ann());
            for (const auto& record : Holding(Bob())) all.insert(record);
            EXPECT_EQ(all, expected);
            EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
            EXPECT_EQ(FilesOf("bob"), AttachmentFiles(Bob()));
            KillAndStart();
            Open(Ann());
            Open(Bob());
            sync();
            Finish();
        }
    }
}

// A sync that gives other records the ids of cut records: the paste gives
// every cut record its attachment all the same, under an id of its own,
// and the records that took the ids keep theirs.
TEST_F(PendingCut, APasteGivesEveryAttachmentBackWhenASyncGaveItsIdToAnotherRecord)
{
    CRecord* card = Add(Ann(), "card", "card.pdf");
    CRecord* bank = Add(Ann(), "bank", "bank.pdf");
    const int32_t ids[] = {card->GetId(), bank->GetId()};
    Cut({"card", "bank"});
    // Brought by a sync with those ids.
    for (int i = 0; i < 2; ++i) {
        CRecord* other = Add(Ann(), i == 0 ? "synced one" : "synced two");
        Ann().GetRecords().Remove(Ann().GetRecords().FindById(ids[i]));
        other->SetId(ids[i]);
    }
    ASSERT_EQ(0, Ann().Save());
    EXPECT_TRUE(Paste(Ann()).empty());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "bank", "synced one", "synced two"}, {"card", "bank"}));
    EXPECT_EQ(Find(Ann(), "synced one")->GetId(), ids[0]);
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
    KillAndStart();
    Open(Ann());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole({"card", "bank", "synced one", "synced two"}, {"card", "bank"}));
}

// Nobody at a locked program chose anything: a change of the clipboard
// then ends no cut, and its records go back at the next unlocked opening.
TEST_F(PendingCut, AChangeOfTheClipboardWhileLockedEndsNoCut)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    Cut({"card", "mail"});
    m_cut->ClipboardChanged(nullptr, &Ann(), false);
    m_clipboard.reset();
    Finish();
    EXPECT_EQ(m_cut->KnownToken(), nullptr);
    EXPECT_TRUE(m_cut->IsPutBackDue(Ann().GetFilePath()));
    Open(Ann());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole(kTitles, kWithFiles));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
}

// Cut in ann's, pasted into bob's, cut there and pasted back into ann's
// before the files of the first paste arrived in bob's folder: every record
// comes back with its attachment, and nothing is left in bob's folder.
TEST_F(PendingCut, ARoundTripBetweenTwoUsersWhileTheFilesMoveKeepsEveryAttachment)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    Add(Bob(), "bob's own", "bob's own.pdf");
    ASSERT_EQ(0, Bob().Save());
    m_cut->HoldJobsUntilWaited(true);
    Cut(kTitles);
    EXPECT_TRUE(Paste(Bob()).empty());
    CutFrom(Bob(), kTitles);
    EXPECT_TRUE(Paste(Ann()).empty());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole(kTitles, kWithFiles));
    EXPECT_EQ(Holding(Bob()), Whole({"bob's own"}, {"bob's own"}));
    EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
    EXPECT_EQ(FilesOf("bob"), AttachmentFiles(Bob()));
    KillAndStart();
    Open(Ann());
    Open(Bob());
    Finish();
    EXPECT_EQ(Holding(Ann()), Whole(kTitles, kWithFiles));
    EXPECT_EQ(Holding(Bob()), Whole({"bob's own"}, {"bob's own"}));
}

// What takes a user's folder away (a user's deletion, the erase, a move of
// the folder) first waits for the files a paste still moves out of it.
TEST_F(PendingCut, WhatTakesAUsersFolderAwayWaitsForTheFilesOnTheirWay)
{
    Add(Ann(), "card", "card.pdf");
    Add(Ann(), "mail");
    Add(Ann(), "bank", "bank.pdf");
    m_cut->HoldJobsUntilWaited(true);
    Cut(kTitles);
    EXPECT_TRUE(Paste(Bob()).empty());
    WaitForCutFileMoves();
    fs::remove_all(m_dir / "ann");
    EXPECT_EQ(Holding(Bob()), Whole(kTitles, kWithFiles));
    EXPECT_EQ(FilesOf("bob"), AttachmentFiles(Bob()));
}

// Options moves the user's folder (the database first, then the rest) while
// a cut waits: the paste brings every record with its attachment, once; the
// user's own change ends the cut there, and the program's taking off puts it
// back there, once; nothing comes back at the next start.
TEST_F(PendingCut, ACutFollowsAMoveOfTheUsersFolder)
{
    enum Road { kPaste, kUsersChange, kTakenOff };
    const struct {
        const char* name;
        Road road;
    } cases[] = {{"pasted", kPaste}, {"ended by the user's change", kUsersChange}, {"taken off", kTakenOff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_clipboard.reset();
        m_cut = std::make_unique<CPendingCut>();
        m_annFolder = m_dir / "ann";
        for (const fs::path& folder : {m_dir / "ann", m_dir / "moved", m_dir / "bob"}) fs::remove_all(folder);
        for (const char* user : {"ann", "bob"}) fs::create_directories(m_dir / user / "Files");
        KillAndStart();
        Add(Ann(), "card", "card.pdf");
        Add(Ann(), "mail");
        Add(Ann(), "bank", "bank.pdf");
        Add(Ann(), "stays", "stays.pdf");
        ASSERT_EQ(0, Ann().Save());
        Cut(kTitles);
        const fs::path moved = m_dir / "moved" / "ann";
        fs::create_directories(m_dir / "moved");
        ASSERT_EQ(0, Ann().MoveToFolder(zvtest::WinPath(moved)));
        for (const auto& entry : fs::directory_iterator(m_dir / "ann"))
            fs::rename(entry.path(), moved / entry.path().filename());
        fs::remove(m_dir / "ann");
        m_annFolder = moved;
        switch (c.road) {
        case kPaste: EXPECT_TRUE(Paste(Ann()).empty()); break;
        case kUsersChange:
            m_cut->ClipboardChanged(nullptr, &Ann());
            m_clipboard.reset();
            break;
        case kTakenOff:
            m_cut->NoteTakenOff(&Ann());
            m_clipboard.reset();
            EXPECT_TRUE(m_cut->IsPutBackDue(Ann().GetFilePath()));
            Open(Ann());
            break;
        }
        Finish();
        const Holdings expected = c.road == kUsersChange
                                      ? Whole({"stays"}, {"stays"})
                                      : Whole({"card", "mail", "bank", "stays"}, {"card", "bank", "stays"});
        EXPECT_EQ(Holding(Ann()), expected);
        EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
        KillAndStart();
        Open(Ann());
        Finish();
        EXPECT_EQ(Holding(Ann()), expected);
        EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
    }
}

// A cut, then a sync with another file that carries its deletion marks
// there (both ways, as "Syncronize" at the exit does), then the records put
// back, by the program or by a paste: at every later sync with that file,
// whatever its direction and rule, each record put back is newer than the
// mark its cut sent out and stays, in both files, with its attachment byte
// for byte; so at the next start and sync too.
TEST_F(PendingCut, ARecordBroughtBackStaysThroughEverySyncThatCarriedItsCutsDeletion)
{
    enum Road { kPutBack, kPaste, kKilledPutBack };
    const struct {
        const char* name;
        Road road;
        int direction;
    } cases[] = {
        {"put back, synced both ways", kPutBack, kMergeBothWays},
        {"pasted, synced both ways", kPaste, kMergeBothWays},
        {"put back after a kill, synced both ways", kKilledPutBack, kMergeBothWays},
        {"put back, the other file into this one", kPutBack, kMergeOtherIntoThis},
        {"put back, this one into the other file", kPutBack, kMergeThisIntoOther},
    };
    const fs::path otherFolder = m_dir / "other";
    const CString other = zvtest::WinPath(otherFolder / "ZorvikanDatabase.zdb");
    const Holdings all = Whole(kTitles, kWithFiles);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_clipboard.reset();
        m_cut = std::make_unique<CPendingCut>();
        for (const fs::path& folder : {m_dir / "ann", m_dir / "bob", otherFolder}) fs::remove_all(folder);
        for (const char* user : {"ann", "bob"}) fs::create_directories(m_dir / user / "Files");
        fs::create_directories(otherFolder);
        KillAndStart();
        Add(Ann(), "card", "card.pdf");
        Add(Ann(), "mail");
        Add(Ann(), "bank", "bank.pdf");
        ASSERT_EQ(0, Ann().Save());
        // The other file holds every record, as a sync left it.
        ASSERT_EQ(0, Ann().MergeWithFile(other, kMergeBothWays, kConflictOtherWins, nullptr, nullptr));
        Cut(kTitles);
        // The exit's sync: the other file's records are deletion marks now.
        ASSERT_EQ(0, Ann().MergeWithFile(other, kMergeBothWays, kConflictOtherWins, nullptr, nullptr));
        {
            CDatabaseObj there;
            ASSERT_EQ(0, there.Load(other));
            EXPECT_TRUE(Holding(there).empty());
        }
        switch (c.road) {
        case kPutBack:
            m_cut->NoteTakenOff(&Ann());
            m_clipboard.reset();
            Open(Ann());
            break;
        case kPaste: EXPECT_TRUE(Paste(Ann()).empty()); break;
        case kKilledPutBack:
            KillAndStart();
            m_clipboard.reset();
            Open(Ann());
            break;
        }
        Finish();
        ASSERT_EQ(Holding(Ann()), all);
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run == 0 ? "the first sync" : "a later start's sync");
            for (int rule : {kConflictThisWins, kConflictOtherWins, kConflictLaterWins}) {
                EXPECT_EQ(0, Ann().MergeWithFile(other, c.direction, rule, nullptr, nullptr));
                Open(Ann());
                Finish();
                EXPECT_EQ(Holding(Ann()), all);
                EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
            }
            CDatabaseObj there;
            ASSERT_EQ(0, there.Load(other));
            // Into this one only, the other file stays as it was: marks.
            EXPECT_EQ(Holding(there), c.direction == kMergeOtherIntoThis ? Holdings() : all);
            KillAndStart();
            Open(Ann());
            Finish();
        }
    }
}

// A sync brings back an older copy of some of the cut records (changed
// since, one of them renamed and given its attachment since, one with an
// attachment of other bytes), the same version of one, a newer version of
// one (changed elsewhere after the cut); the last it lacks. Nothing it
// brings is written over a file the cut keeps. The paste, the program's
// put-back, or the put-back after a kill then give the cut's version where
// the database held an older one (told as replaced) and bring the record it
// lacked, and leave the same and the newer version as they are: each record
// once, with the attachment of its version byte for byte, and no file of a
// version left over. So it stays at the next start and sync.
TEST_F(PendingCut, ASyncThatBringsBackOlderVersionsOfCutRecordsGivesWayToTheCutsVersions)
{
    enum Road { kPaste, kPutBack, kKilledPutBack };
    const struct {
        const char* name;
        Road road;
    } cases[] = {{"pasted", kPaste}, {"put back", kPutBack}, {"put back after a kill", kKilledPutBack}};
    const fs::path copyFolder = m_dir / "copy";
    const CString copy = zvtest::WinPath(copyFolder / "ZorvikanDatabase.zdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_clipboard.reset();
        m_cut = std::make_unique<CPendingCut>();
        for (const fs::path& folder : {m_dir / "ann", m_dir / "bob", copyFolder}) fs::remove_all(folder);
        for (const char* user : {"ann", "bob"}) fs::create_directories(m_dir / user / "Files");
        KillAndStart();
        // What the user holds now, each record last changed at 2000.
        for (const char* title : {"card", "mail", "bank", "note", "same", "newer"}) {
            CRecord* record =
                Add(Ann(), title, std::string(title) == "mail" ? nullptr : (std::string(title) + ".pdf").c_str());
            record->SetField(1, (std::string("new value of ") + title).c_str());
            record->SetModifiedTime(2000);
        }
        ASSERT_EQ(0, Ann().Save());
        // The copy: older versions (at 1000) of card (its attachment of
        // other bytes), mail, and of bank as it was before it was renamed
        // and given its attachment; the same version of "same"; a version of
        // "newer" changed after the cut (at 5000); no "note".
        fs::copy(m_dir / "ann", copyFolder, fs::copy_options::recursive);
        {
            CDatabaseObj older;
            ASSERT_EQ(0, older.OpenInFolder(zvtest::WinPath(copyFolder)));
            for (const char* title : {"card", "mail", "bank"}) {
                CRecord* record = Find(older, title);
                record->SetField(1, (std::string("old value of ") + title).c_str());
                record->SetModifiedTime(1000);
            }
            std::ofstream(copyFolder / "Files" / Find(older, "card")->GetAttachmentFileName().Std(),
                          std::ios::binary | std::ios::trunc)
                << "older bytes of card";
            CRecord* bank = Find(older, "bank");
            fs::remove(copyFolder / "Files" / bank->GetAttachmentFileName().Std());
            bank->SetAttachmentName(CString());
            bank->SetAttachmentKey(CString());
            bank->SetField(0, "bank (its old name)");
            CRecord* newer = Find(older, "newer");
            newer->SetField(1, "newest value of newer");
            newer->SetModifiedTime(5000);
            std::ofstream(copyFolder / "Files" / newer->GetAttachmentFileName().Std(),
                          std::ios::binary | std::ios::trunc)
                << "bytes of newer";
            older.GetRecords().Remove(Find(older, "note"));
            ASSERT_EQ(0, older.Save());
        }
        std::map<std::string, std::string> cutFiles;
        for (const char* title : {"card", "bank", "note", "same", "newer"})
            cutFiles[title] = Find(Ann(), title)->GetAttachmentFileName().Std();
        Cut({"card", "mail", "bank", "note", "same", "newer"});
        // The start's sync from the copy ("Remote To Current"), and the
        // settling after it.
        ASSERT_EQ(0, Ann().MergeWithFile(copy, kMergeOtherIntoThis, kConflictLaterWins, nullptr, nullptr));
        for (const auto& file : cutFiles)
            EXPECT_EQ(zvtest::ReadFileBytes(Files(Ann()) / file.second), "bytes of " + file.first) << file.first;
        // The settling: the cut no longer keeps the files of the versions
        // the database holds as they were cut or newer.
        Open(Ann());
        for (const char* title : {"card", "bank", "note"})
            EXPECT_EQ(zvtest::ReadFileBytes(Files(Ann()) / cutFiles[title]), std::string("bytes of ") + title);
        ASSERT_NE(Find(Ann(), "card"), nullptr);
        EXPECT_EQ(Find(Ann(), "card")->GetField(1), "old value of card");

        std::vector<CRecord*> replaced;
        switch (c.road) {
        case kPaste: {
            CutSource source;
            ASSERT_TRUE(m_clipboard && m_cut->Recognise(*m_clipboard, source, Ann().GetFilePath()));
            EXPECT_TRUE(BringIn(Ann(), source).empty());
            replaced = source.replaced;
            break;
        }
        case kPutBack:
            m_cut->NoteTakenOff(&Ann());
            m_clipboard.reset();
            Open(Ann());
            break;
        case kKilledPutBack:
            KillAndStart();
            m_clipboard.reset();
            Open(Ann());
            break;
        }
        Finish();
        if (c.road == kPaste) {
            std::vector<std::string> titles;
            for (CRecord* record : replaced) titles.push_back(record->GetField(0).Std());
            std::sort(titles.begin(), titles.end());
            EXPECT_EQ(titles, (std::vector<std::string>{"bank", "card", "mail"}));
        }
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "at once" : "at the next start, synced once more");
            Holdings expected = Whole({"card", "mail", "bank", "note", "same"}, {"card", "bank", "note", "same"});
            expected.emplace("newer", Kept{"newer.pdf", "bytes of newer"});
            EXPECT_EQ(Holding(Ann()), expected);
            for (const char* title : {"card", "mail", "bank", "note", "same"}) {
                ASSERT_NE(Find(Ann(), title), nullptr) << title;
                EXPECT_EQ(Find(Ann(), title)->GetField(1), CString("new value of ") + title);
            }
            EXPECT_EQ(Find(Ann(), "newer")->GetField(1), "newest value of newer");
            EXPECT_EQ(FilesOf("ann"), AttachmentFiles(Ann()));
            KillAndStart();
            Open(Ann());
            ASSERT_EQ(0, Ann().MergeWithFile(copy, kMergeOtherIntoThis, kConflictLaterWins, nullptr, nullptr));
            Open(Ann());
            Finish();
        }
    }
}

}  // namespace
