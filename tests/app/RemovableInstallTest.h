#pragma once
// The install to a removable disk over a scratch data root and program
// folder, run as the menu command runs it: Ann's data, the program's files,
// and the target the folder box answers with.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/install/RemovableDiskInstaller.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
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
        Touch(fs::path(m_manager->GetUserDirectory(m_ann.get()).GetString()) / "ZorvikanDatabase.zdb", "db");
        Touch(fs::path(m_manager->GetUserDirectory(m_ann.get()).GetString()) / "Files" / "12.bin", "file");
        Touch(fs::path(m_manager->GetUserBackupDirectory(m_ann.get()).GetString()) / "Backup-1.zkv", "backup");
        Touch(fs::path(m_manager->GetSmartTypesPath(m_ann.get()).GetString()), "<smart/>");
        Touch(fs::path(m_manager->GetEventsLogPath().GetString()), "<log/>");
        for (const char* name : {"Zorvikan Desktop.exe", "CVPlatformMgr.dll", "sqlite3.dll", "ZorvikanToolBar.dll"})
            Touch(m_program / name, name);
        m_plan = MakePlan();
        ASSERT_NE(m_plan, nullptr);
    }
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
};

}  // namespace zvtest
