#pragma once
// The install to a removable disk over a scratch data root and program
// folder, run as the menu command runs it: Ann's data, the program's files,
// and the target the folder box answers with.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/install/RemovableDiskInstaller.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/prefs/AppPrefs.h"
#include "core/crypto/SecretString.h"
#include "core/store/DatabaseObj.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "tests/core/UserRecordTestSupport.h"
#include "tests/support/ProgressRunsAsForTheUser.h"
#include "tests/support/ScratchDir.h"
#include "toolkit/ToolkitIds.h"

namespace zvtest {

namespace fs = std::filesystem;

inline CString Str(const fs::path& p) { return CString(p.string().c_str()); }

inline void Touch(const fs::path& path, const std::string& bytes = "x")
{
    fs::create_directories(path.parent_path());
    FILE* f = _wfopen(path.wstring().c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A picture file's first bytes, as the program's pictures begin.
inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";

// The user's database in folder, saved without a password: a record per
// title, each with its attachment file in "Files" holding the bytes given
// (whole 8-byte blocks), the first with the custom icon 1000 whose picture
// is in "Icons"; under the password given (with a key of its own). The
// records' attachment file names, in order.
inline std::vector<std::string> WriteUserDatabase(const fs::path& folder,
                                                  const std::vector<std::pair<std::string, std::string>>& records,
                                                  const char* password = nullptr)
{
    std::vector<std::string> names;
    fs::create_directories(folder);
    CDatabaseObj db;
    EXPECT_EQ(db.OpenInFolder(Str(folder)), 0);
    for (const auto& [title, bytes] : records) {
        auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, title.c_str());
        record->SetAttachmentName("scan.pdf");
        record->SetAttachmentKey("K3Y");
        if (names.empty()) record->SetIcon(1000);
        db.GetRecords().Add(record);
        names.push_back(record->GetAttachmentFileName().GetString());
        Touch(folder / "Files" / names.back(), bytes);
    }
    Touch(folder / "Icons" / "1000.png", kPng);
    if (password) {
        CMasterPwdMgr own;
        EXPECT_EQ(own.StoreNewPassword(CSecretString(password), db), 0);
    } else {
        EXPECT_EQ(db.Save(0, nullptr), 0);
    }
    return names;
}

// The first fields of the records of the database file, read without a
// password; empty when it does not load.
inline std::vector<std::string> RecordTitles(const fs::path& databaseFile)
{
    std::vector<std::string> titles;
    CDatabaseObj db;
    db.SetReadOnly();
    if (db.Load(Str(databaseFile), nullptr) != 0) return titles;
    for (POSITION pos = db.GetRecords().GetHeadPosition(); pos;) {
        auto* record = static_cast<CRecord*>(db.GetRecords().GetNext(pos));
        if (!record->IsDeleted()) titles.push_back(record->GetField(0).GetString());
    }
    return titles;
}

// The database on the disk changed there: a record added, and the first
// record's attachment file replaced with other bytes.
inline void ChangeOnTheDisk(const fs::path& folder, const std::string& attachment)
{
    CDatabaseObj db;
    ASSERT_EQ(db.Load(Str(folder / "ZorvikanDatabase.zdb"), nullptr), 0);
    auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
    record->SetField(0, "Added on the disk");
    db.GetRecords().Add(record);
    ASSERT_EQ(db.Save(0, nullptr), 0);
    Touch(folder / "Files" / attachment, "replaced on the disk, 32 bytes!!");
}

// Every file and folder below root, by its relative path.
inline std::vector<std::string> Entries(const fs::path& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The paths of the files below root.
inline std::vector<std::string> FilePaths(const fs::path& root)
{
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : FolderContents(root)) paths.push_back(path);
    return paths;
}

// Another user of the disk, whose section the program on the disk wrote
// into the disk's preferences: a long one (pad bytes of values).
inline const std::string kDiskUsersSection = "[User Carol]\r\nDisplay Name=Carol\r\nSleep Minutes=3\r\n";
inline void AddDiskUsersSection(const fs::path& ini, size_t pad = 0)
{
    std::string text = ReadFileBytes(ini) + kDiskUsersSection;
    // "Notes=" and the line's end: 8 bytes.
    if (pad) text += "Notes=" + std::string(pad, 'c') + "\r\n";
    Touch(ini, text);
}

class RemovableInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = std::make_shared<CAppPrefMgr>(Str(m_root / "root"));
        m_previous = CAppPrefMgr::ReplaceInstance(m_manager);
        CZorvikanDesktopApp::GetPrefsSection() = "Preferences Standalone";
        auto prefs = m_manager->GetPrefs();
        prefs->SetShowStatusBar(CZorvikanDesktopApp::GetPrefsSection(), 1);
        m_ann = std::make_unique<CUserItem>(zvtest::MakeUserRecord("Ann", "ann", 3));
        m_bob = std::make_unique<CUserItem>(zvtest::MakeUserRecord("Bob", "bob", 3));
        prefs->AddUser(m_ann.get());
        prefs->AddUser(m_bob.get());
        prefs->SetSleepMinutes(m_ann.get(), 7);
        m_attachments =
            WriteUserDatabase(AnnFolder(), {{"Bank", "bank's scan 1234"}, {"Mail", "mail's scan 12345678"}});
        Touch(fs::path(m_manager->GetUserBackupDirectory(m_ann.get()).GetString()) / "Backup-1.zkv", "backup");
        Touch(fs::path(m_manager->GetSmartTypesPath(m_ann.get()).GetString()), "<smart/>");
        Touch(fs::path(m_manager->GetEventsLogPath().GetString()), "<log/>");
        for (const char* name : {"Zorvikan Desktop.exe", "CVPlatformMgr.dll", "sqlite3.dll", "ZorvikanToolBar.dll"})
            Touch(m_program / name, name);
        m_plan = MakePlan();
        ASSERT_NE(m_plan, nullptr);
    }
    fs::path AnnFolder() { return fs::path(m_manager->GetUserDirectory(m_ann.get()).GetString()); }
    std::unique_ptr<RemovableInstallPlan> MakePlan()
    {
        std::unique_ptr<RemovableInstallPlan> plan = CRemovableDiskInstaller::MakePlan(m_ann.get());
        if (plan) {
            plan->programFolder = Str(m_program);
            plan->systemFolder.Empty();
        }
        return plan;
    }
    // The install as the menu command runs it, on this thread: the target
    // chosen in the folder box, the progress window to its last text (which
    // goes to finalText), a message box answered with OK.
    std::vector<zvtest::ScriptedModal::MessageBoxCall> InstallAsTheUserDoes(std::string& finalText)
    {
        zvtest::ProgressRunsAsForTheUser modal;
        modal.AnswerFolder(m_target.string().c_str());
        modal.AnswerMessageBox(IDOK);
        std::unique_ptr<RemovableInstallPlan> plan = MakePlan();
        if (ChooseRemovableTarget(*plan, nullptr)) RemovableDiskInstallThread(plan.release());
        auto bar = CBasicProgressBar::GetInstance();
        char text[1024] = {};
        ::GetDlgItemTextA(bar->WaitUntilReady(5000), IDC_PROGRESS_TEXT, text, sizeof text);
        finalText = text;
        EXPECT_TRUE(bar->EndRun());
        EXPECT_TRUE(modal.Unanswered().empty());
        return modal.MessageBoxes();
    }
    void TearDown() override
    {
        CZorvikanDesktopApp::GetPrefsSection().Empty();
        CAppPrefMgr::ReplaceInstance(m_previous);
    }

    zvtest::ScratchDir m_root{"removable"};
    fs::path m_program = m_root / "program";
    // Where the folder box points (a fixture on a disk of its own sets it).
    fs::path m_target = m_root / "stick";
    std::shared_ptr<CAppPrefMgr> m_manager, m_previous;
    std::unique_ptr<CUserItem> m_ann, m_bob;
    std::unique_ptr<RemovableInstallPlan> m_plan;
    // The stored files of Ann's two records.
    std::vector<std::string> m_attachments;
};

}  // namespace zvtest
