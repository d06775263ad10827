// Files beside the user's database that another program of the same user
// planted before a start, named as the program names the files of its cuts
// (a drop naming live records, a note naming a cut elsewhere, a half-made
// file that is a link, a cut that a crafted clipboard names): for a user
// with a password and without, the opening moves and deletes nothing
// outside the user's "Files", touches no live record's file, and brings no
// other program's file in; what it could not take as its own is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/crypto/Blowfish.h"
#include "core/crypto/BlowfishKey.h"
#include "core/items/Record.h"
#include "core/os/FileSystemOs.h"
#include "core/store/CutNote.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/records/PendingCut.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestText.h"
#include "tests/support/UnixLink.h"

namespace fs = std::filesystem;

namespace {

class PendingCutPlanted : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        for (const char* folder : {"ann/Files", "bob/Files", "outside/Files"}) fs::create_directories(m_dir / folder);
        std::ofstream(m_dir / "outside" / "taxes-2025.pdf", std::ios::binary) << "the user's taxes";
        if (Password()) {
            m_key = MakeBlowfishKey(reinterpret_cast<const uint8_t*>("ann's pw"), 8);
            GetMasterPwdMgr()->SetKey(m_key);
        }
        ASSERT_EQ(0, m_ann.OpenInFolder(zvtest::WinPath(m_dir / "ann")));
        m_card = Add("card", "card.pdf");
        m_bank = Add("bank", "bank.pdf");
        Add("mail", nullptr);
        ASSERT_EQ(0, m_ann.Save());
        const std::vector<CString> databases = {m_ann.GetFilePath(),
                                                zvtest::WinPath(m_dir / "bob" / "ZorvikanDatabase.zdb")};
        m_cut.SetDatabases([databases] { return databases; });
        m_before = Everything();
    }
    void TearDown() override
    {
        for (const fs::path& link : m_links) zvtest::RemoveLink(link);
        GetMasterPwdMgr()->SetKey(nullptr);
    }
    bool Password() const { return GetParam(); }
    const BlowfishContext* Master() const { return m_key.get(); }

    fs::path Files() const { return m_dir / "ann" / "Files"; }
    CRecord* Add(const char* title, const char* attachment)
    {
        auto* record = static_cast<CRecord*>(m_ann.GetRecords().NewItem());
        record->SetField(0, title);
        m_ann.GetRecords().Add(record);
        if (attachment) {
            record->SetAttachmentName(attachment);
            record->SetAttachmentKey(CString("key of ") + title);
            std::ofstream(Files() / record->GetAttachmentFileName().Std(), std::ios::binary) << "bytes of " << title;
        }
        return record;
    }
    // Every file of the users' folders and outside them, with its bytes,
    // but the database and the files of cuts and notes beside it.
    zvtest::FolderFiles Everything() const
    {
        zvtest::FolderFiles files = zvtest::FolderContents(m_dir.Path());
        for (auto it = files.begin(); it != files.end();)
            it = it->first.find(".cut") != std::string::npos || it->first.find(".zdb") != std::string::npos
                     ? files.erase(it)
                     : std::next(it);
        return files;
    }
    // A file of a cut as another program writes it: its key in the clear
    // (it has no master key), naming the ids of these records' files.
    void PlantCut(const CString& path, const uint8_t token[kCutTokenSize], const std::vector<int32_t>& ids,
                  const std::string& text)
    {
        CutHeader header;
        std::memcpy(header.token, token, kCutTokenSize);
        CutSecrets secrets;
        secrets.text = CSecretString(text.c_str());
        for (int32_t id : ids) {
            CutEntry entry;
            entry.id = id;
            entry.hasFile = true;
            header.entries.push_back(entry);
            secrets.names.emplace_back("planted.pdf");
            secrets.keys.emplace_back("planted key");
        }
        CutKey key;
        ASSERT_TRUE(key.MakeNew());
        ASSERT_EQ(0, WriteCutFile(path, header, key, secrets, nullptr));
    }
    std::vector<CString> Open(const uint8_t* token)
    {
        std::vector<CString> unreadable;
        m_cut.Settle(m_ann, token, Master(), false, unreadable);
        if (m_cut.IsPutBackDue(m_ann.GetFilePath())) m_cut.Settle(m_ann, token, Master(), true, unreadable);
        m_cut.WaitForFiles();
        return unreadable;
    }
    void Link(const fs::path& target, const fs::path& link)
    {
        ASSERT_TRUE(zvtest::MakeLink(target, link)) << link;
        m_links.push_back(link);
    }
    void ExpectRecordsWhole()
    {
        for (CRecord* record : {m_card, m_bank}) {
            EXPECT_EQ(zvtest::ReadFileBytes(Files() / record->GetAttachmentFileName().Std()),
                      "bytes of " + record->GetField(0).Std());
        }
        EXPECT_EQ(Everything(), m_before);
    }

    zvtest::ScratchDir m_dir{"zvcutplanted"};
    BlowfishKeyPtr m_key;
    CDatabaseObj m_ann;
    CPendingCut m_cut;
    CRecord* m_card = nullptr;
    CRecord* m_bank = nullptr;
    zvtest::FolderFiles m_before;
    std::vector<fs::path> m_links;
};

const uint8_t kDropToken[kCutTokenSize] = {0xD0, 1};
const uint8_t kNoteToken[kCutTokenSize] = {0xE0, 2};
const uint8_t kClipToken[kCutTokenSize] = {0xC0, 3};

// A drop naming the live records' files, a note naming a cut beside a folder
// that is no user's (the taxes' folder) and one naming ann's own live files,
// half-made files that are links to the taxes: nothing of the user's goes,
// nothing outside moves. A user with a password is told of the drop and the
// notes, which no other program can make as the program makes them.
TEST_P(PendingCutPlanted, ADropANoteAndHalfMadeLinksBeforeAStartTouchNothing)
{
    const CString ann = m_ann.GetFilePath();
    PlantCut(CutFilePath(ann, kDropToken) + ".drop", kDropToken, {m_card->GetId(), m_bank->GetId()}, "x\n");
    // A cut "Pasting" beside the taxes' folder, which is no user's.
    const CString outside = zvtest::WinPath(m_dir / "outside" / "ZorvikanDatabase.zdb");
    PlantCut(CutFilePath(outside, kNoteToken) + ".pasting", kNoteToken, {0x1234}, "x\n");
    std::ofstream(m_dir / "outside" / "Files" / "1234.zfa", std::ios::binary) << "another program's";
    CutNote note;
    std::memcpy(note.token, kNoteToken, kCutTokenSize);
    note.uids = {"0000000000000001"};
    note.moves = {{0x1234, 0x4321}};
    ASSERT_EQ(0, WriteCutNote(CutNotePath(ann, kNoteToken), note, nullptr));
    const std::string token = "0123456789abcdef0123456789abcdef";
    for (const std::string& name : {".cut." + token + ".tmp", ".cutin." + token + ".tmp"})
        Link(m_dir / "outside" / "taxes-2025.pdf", m_dir / "ann" / ("ZorvikanDatabase.zdb" + name));
    m_before = Everything();

    std::vector<CString> told = Open(nullptr);
    ExpectRecordsWhole();
    EXPECT_FALSE(fs::exists(Files() / "4321.zfa"));
    if (Password()) {
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, (std::vector<CString>{CutFilePath(ann, kDropToken) + ".drop", CutNotePath(ann, kNoteToken)}));
    }
    // A later opening does no more.
    Open(nullptr);
    ExpectRecordsWhole();
}

// A crafted clipboard naming a cut file planted beside the database, whose
// records name the live card's file: a user with a password is told of the
// file and the paste finds no cut of the program's; without a password the
// cut's records may come, but the live card keeps its file and the pasted
// record gets none.
TEST_P(PendingCutPlanted, ACraftedClipboardMovesNoLiveRecordsFileNorBringsAnotherProgramsFile)
{
    const CString ann = m_ann.GetFilePath();
    const CString planted = CutFilePath(ann, kClipToken);
    PlantCut(planted, kClipToken, {m_card->GetId()}, "card copy\n");
    CutOnClipboard clipboard;
    std::memcpy(clipboard.token, kClipToken, kCutTokenSize);
    const std::vector<CString> told = Open(clipboard.token);
    CutSource source;
    const bool recognised = m_cut.Recognise(clipboard, source);
    if (Password()) {
        EXPECT_EQ(told, std::vector<CString>{planted});
        EXPECT_FALSE(recognised);
    } else {
        ASSERT_TRUE(recognised);
        auto* copy = static_cast<CRecord*>(m_ann.GetRecords().NewItem());
        copy->SetField(0, "card copy");
        m_ann.GetRecords().Add(copy);
        std::vector<CRecord*> added{copy};
        std::vector<CString> notBack = m_cut.GiveBack(source, m_ann, added, nullptr);
        EXPECT_EQ(notBack, std::vector<CString>{"planted.pdf"});
        EXPECT_FALSE(copy->HasAttachment());
        m_cut.AfterSave(source, m_ann, added, m_ann.Save() == 0, notBack);
        m_cut.WaitForFiles();
    }
    ExpectRecordsWhole();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPassword, PendingCutPlanted, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Password" : "NoPassword";
                         });

}  // namespace
