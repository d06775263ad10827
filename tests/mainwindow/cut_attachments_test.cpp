// A cut is a move: the attachment files of cut records wait beside the
// user's data while the clipboard holds the cut's text, come back to the
// records a paste of that text adds (in any user's folder), and go when the
// clipboard changes, when the program ends, or, left by a program that did
// not end, at the next opening of the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/items/Record.h"
#include "core/os/FileSystemOs.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/records/CutAttachments.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"

namespace fs = std::filesystem;

namespace {

class CutAttachments : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_dir / "ann" / "Files");
        fs::create_directories(m_dir / "bob" / "Files");
        ASSERT_EQ(0, m_ann.OpenInFolder(zvtest::WinPath(m_dir / "ann")));
        ASSERT_EQ(0, m_bob.OpenInFolder(zvtest::WinPath(m_dir / "bob")));
    }

    // A record of the database, with an attachment whose stored file holds
    // the bytes when bytes is given.
    static CRecord* Add(CDatabaseObj& db, const char* title, const char* attachment = nullptr,
                        const char* bytes = nullptr)
    {
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title);
        db.GetRecords().Add(record);
        if (attachment) {
            record->SetAttachmentName(attachment);
            record->SetAttachmentKey(CString("key of ") + title);
        }
        if (bytes) std::ofstream(Stored(db, *record), std::ios::binary) << bytes;
        return record;
    }
    static fs::path Files(const CDatabaseObj& db)
    {
        return fs::path(zvos::NativePath(db.GetFilePath().Std())).parent_path() / "Files";
    }
    static fs::path Stored(const CDatabaseObj& db, const CRecord& record)
    {
        return Files(db) / record.GetAttachmentFileName().Std();
    }
    // Every file below the user's folder of the database but the database.
    static std::vector<std::string> FilesOf(const CDatabaseObj& db)
    {
        std::vector<std::string> names;
        const fs::path files = Files(db);
        for (const auto& entry : fs::recursive_directory_iterator(files.parent_path()))
            if (entry.is_regular_file() && entry.path().filename() != "ZorvikanDatabase.zdb")
                names.push_back(fs::relative(entry.path(), files).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    zvtest::ScratchDir m_dir{"zvcut"};
    CDatabaseObj m_ann, m_bob;
    CCutAttachments m_cut;
};

TEST_F(CutAttachments, APasteOfTheCutsTextGivesEachRecordItsAttachmentBack)
{
    CRecord* card = Add(m_ann, "card", "card.txt", "card bytes");
    CRecord* mail = Add(m_ann, "mail");
    CRecord* bank = Add(m_ann, "bank", "statement.pdf", "statement bytes");
    const std::string cardFile = card->GetAttachmentFileName().Std(), bankFile = bank->GetAttachmentFileName().Std();
    CString failed;
    int error = 0;
    ASSERT_TRUE(m_cut.SetAside({card, mail, bank}, m_ann.GetFilePath(), failed, error));
    EXPECT_TRUE(m_cut.IsHolding());
    EXPECT_EQ(FilesOf(m_ann), Sorted({"Cut/" + cardFile, "Cut/" + bankFile}));
    m_cut.NoteClipboard(41);
    m_cut.ClipboardChanged(41);  // the cut's own text reaching the clipboard
    EXPECT_TRUE(m_cut.IsHolding());

    // The paste adds new records, with new ids, from the text.
    CRecord* cardAgain = Add(m_ann, "card");
    CRecord* mailAgain = Add(m_ann, "mail");
    CRecord* bankAgain = Add(m_ann, "bank");
    EXPECT_TRUE(m_cut.GiveBack(41, {cardAgain, mailAgain, bankAgain}, m_ann.GetFilePath()).empty());
    EXPECT_FALSE(m_cut.IsHolding());
    EXPECT_EQ(cardAgain->GetAttachmentName(), CString("card.txt"));
    EXPECT_EQ(cardAgain->GetAttachmentKey(), CString("key of card"));
    EXPECT_FALSE(mailAgain->HasAttachment());
    EXPECT_EQ(bankAgain->GetAttachmentKey(), CString("key of bank"));
    EXPECT_EQ(zvtest::ReadFileBytes(Stored(m_ann, *cardAgain)), "card bytes");
    EXPECT_EQ(zvtest::ReadFileBytes(Stored(m_ann, *bankAgain)), "statement bytes");
    EXPECT_EQ(FilesOf(m_ann),
              Sorted({cardAgain->GetAttachmentFileName().Std(), bankAgain->GetAttachmentFileName().Std()}));
    // A second paste of the same text gets no attachment: it came back once.
    CRecord* third = Add(m_ann, "card");
    EXPECT_TRUE(m_cut.GiveBack(41, {third}, m_ann.GetFilePath()).empty());
    EXPECT_FALSE(third->HasAttachment());
}

// Pasted into another user, the attachment moves into that user's folder.
TEST_F(CutAttachments, AnotherUsersPasteTakesTheAttachmentIntoItsOwnFolder)
{
    CRecord* card = Add(m_ann, "card", "card.txt", "card bytes");
    CString failed;
    int error = 0;
    ASSERT_TRUE(m_cut.SetAside({card}, m_ann.GetFilePath(), failed, error));
    m_cut.NoteClipboard(7);
    CRecord* pasted = Add(m_bob, "card");
    EXPECT_TRUE(m_cut.GiveBack(7, {pasted}, m_bob.GetFilePath()).empty());
    EXPECT_EQ(pasted->GetAttachmentName(), CString("card.txt"));
    EXPECT_EQ(zvtest::ReadFileBytes(Stored(m_bob, *pasted)), "card bytes");
    EXPECT_TRUE(FilesOf(m_ann).empty());
}

// Another text on the clipboard, a paste of another text, the end of the
// program: nothing is left behind, and nothing is given to records it was
// not cut from.
TEST_F(CutAttachments, WhatIsSetAsideGoesWhenTheClipboardHoldsAnythingElse)
{
    for (int road = 0; road < 3; ++road) {
        CRecord* card = Add(m_ann, "card", "card.txt", "card bytes");
        auto cut = std::make_unique<CCutAttachments>();
        CString failed;
        int error = 0;
        ASSERT_TRUE(cut->SetAside({card}, m_ann.GetFilePath(), failed, error));
        cut->NoteClipboard(100);
        ASSERT_EQ(FilesOf(m_ann).size(), 1u);
        CRecord* other = Add(m_ann, "other");
        if (road == 0) {
            cut->ClipboardChanged(101);
            EXPECT_FALSE(cut->IsHolding());
        } else if (road == 1) {
            EXPECT_TRUE(cut->GiveBack(101, {other}, m_ann.GetFilePath()).empty());
            EXPECT_FALSE(cut->IsHolding());
        } else {
            cut.reset();
        }
        EXPECT_FALSE(other->HasAttachment()) << road;
        EXPECT_TRUE(FilesOf(m_ann).empty()) << road;
        EXPECT_FALSE(fs::exists(Files(m_ann) / "Cut")) << road;
    }
}

// A paste that did not bring every cut record back cannot tell which record
// is which: it gives none an attachment and names them.
TEST_F(CutAttachments, APasteThatLeftRecordsOutNamesTheAttachmentsItCouldNotGiveBack)
{
    CRecord* card = Add(m_ann, "card", "card.txt", "card bytes");
    CRecord* bank = Add(m_ann, "bank", "statement.pdf", "statement bytes");
    CString failed;
    int error = 0;
    ASSERT_TRUE(m_cut.SetAside({card, bank}, m_ann.GetFilePath(), failed, error));
    m_cut.NoteClipboard(5);
    CRecord* only = Add(m_ann, "bank");
    EXPECT_EQ(m_cut.GiveBack(5, {only}, m_ann.GetFilePath()),
              (std::vector<CString>{CString("card.txt"), CString("statement.pdf")}));
    EXPECT_FALSE(only->HasAttachment());
    EXPECT_TRUE(FilesOf(m_ann).empty());
}

// Records without attachments, or whose file is already gone, set nothing
// aside and watch no clipboard.
TEST_F(CutAttachments, RecordsWithoutAStoredFileHoldNothing)
{
    CRecord* mail = Add(m_ann, "mail");
    CRecord* lost = Add(m_ann, "lost", "gone.txt");
    CString failed;
    int error = 0;
    ASSERT_TRUE(m_cut.SetAside({mail, lost}, m_ann.GetFilePath(), failed, error));
    EXPECT_FALSE(m_cut.IsHolding());
    EXPECT_FALSE(fs::exists(Files(m_ann) / "Cut"));
}

// A file that cannot be set aside stops the cut with every file where it was.
TEST_F(CutAttachments, AFileThatCannotBeSetAsideLeavesEveryFileInPlace)
{
    CRecord* card = Add(m_ann, "card", "card.txt", "card bytes");
    CRecord* bank = Add(m_ann, "bank", "statement.pdf", "statement bytes");
    // A folder where the second one would go.
    fs::create_directories(Files(m_ann) / "Cut" / bank->GetAttachmentFileName().Std() / "inside");
    CString failed;
    int error = 0;
    EXPECT_FALSE(m_cut.SetAside({card, bank}, m_ann.GetFilePath(), failed, error));
    EXPECT_EQ(failed, CString("statement.pdf"));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(m_cut.IsHolding());
    EXPECT_EQ(zvtest::ReadFileBytes(Stored(m_ann, *card)), "card bytes");
    EXPECT_EQ(zvtest::ReadFileBytes(Stored(m_ann, *bank)), "statement bytes");
}

// What a program that did not end left: a file whose record is still in the
// database (its deletion never reached the file) goes back to it, any other
// goes; what the cut holds now stays.
TEST_F(CutAttachments, TheNextOpeningClearsWhatARunThatDidNotEndLeft)
{
    CRecord* kept = Add(m_ann, "kept", "kept.txt", "kept bytes");
    CRecord* held = Add(m_ann, "held", "held.txt", "held bytes");
    fs::create_directories(Files(m_ann) / "Cut");
    fs::rename(Stored(m_ann, *kept), Files(m_ann) / "Cut" / kept->GetAttachmentFileName().Std());
    std::ofstream(Files(m_ann) / "Cut" / "7777.zfa") << "a deleted record's";
    CString failed;
    int error = 0;
    ASSERT_TRUE(m_cut.SetAside({held}, m_ann.GetFilePath(), failed, error));
    m_cut.DropLeftovers(m_ann);
    EXPECT_EQ(FilesOf(m_ann),
              Sorted({"Cut/" + held->GetAttachmentFileName().Std(), kept->GetAttachmentFileName().Std()}));
    EXPECT_EQ(zvtest::ReadFileBytes(Stored(m_ann, *kept)), "kept bytes");
    EXPECT_TRUE(m_cut.IsHolding());
    m_cut.Drop();
    m_cut.DropLeftovers(m_ann);
    EXPECT_EQ(FilesOf(m_ann), std::vector<std::string>{kept->GetAttachmentFileName().Std()});
}

}  // namespace
