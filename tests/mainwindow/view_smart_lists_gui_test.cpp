// The smart lists and their file across runs of the program's main window on
// a scratch data root: what one run added and viewed is still listed after
// the next run, started in list mode, with a lock and unlock in it; in panel
// mode the lists' counts follow a deletion.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/history/SmartTypesSerializer.h"
#include "app/logon/LogonRes.h"
#include "app/res/RecordDialogsRes.h"
#include "core/crypto/SecretString.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/MasterPwdMgr.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

using zvtest::ScriptedModal;

const char kPassword[] = "Smart-Pw-3";

class SmartListRuns : public zvtest::AppWindowTest {
protected:
    SmartListRuns() : AppWindowTest("zvsmart") {}

    void Command(UINT id) { ::SendMessageA(m_view->m_hWnd, WM_COMMAND, id, 0); }

    // Item > New Item, the first field typed, OK.
    void AddThroughEditor(const char* title)
    {
        ScriptedModal modal;
        modal.OnModal([&](CWnd& dlg) {
            ::SetDlgItemTextA(dlg.m_hWnd, CDetailViewDlg::FieldEditId(0), title);
            ScriptedModal::PressButton(dlg, IDOK);
        });
        Command(ID_NEW_ITEM);
        EXPECT_TRUE(modal.Unanswered().empty());
    }

    // The titles of the records by id, as the open window holds them.
    void NoteTitles()
    {
        CRecordList& records = m_view->GetDatabase().GetRecords();
        for (POSITION pos = records.GetHeadPosition(); pos;) {
            const auto* record = static_cast<const CRecord*>(records.GetNext(pos));
            m_titles[(DWORD)record->GetId()] = record->GetField(0).GetString();
        }
    }

    // A list of the user's file, by the titles of its records.
    std::vector<std::string> Stored(int kind)
    {
        CSmartTypesSerializer file(CAppPrefMgr::GetInstance()->GetSmartTypesPath(App().GetCurrentUser()));
        CDWordArray ids;
        file.GetIds(kind, ids);
        std::vector<std::string> titles;
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            titles.push_back(m_titles.count(ids[i]) ? m_titles[ids[i]] : "id " + std::to_string(ids[i]));
        return titles;
    }

    static std::vector<std::string> Rows(CListCtrl& list)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetItemCount(); ++row) rows.push_back(list.GetItemText(row, 0).GetString());
        return rows;
    }

    std::map<DWORD, std::string> m_titles;
};

TEST_F(SmartListRuns, WhatARunAddedAndViewedIsStillListedAfterTheNextRunAndItsLock)
{
    // The first run, in list mode: each record added is selected, so viewed.
    OpenWindow();
    ASSERT_EQ(kViewModeList, m_view->GetViewMode());
    for (const char* title : {"alpha", "beta", "gamma"}) AddThroughEditor(title);
    NoteTitles();
    CloseWindow();
    const std::vector<std::string> first{"alpha", "beta", "gamma"};
    for (int kind : {kSmartRecentlyAdded, kSmartRecentlyViewed, kSmartRecentlyModified, kSmartMostViewed})
        ASSERT_EQ(first, Stored(kind)) << "kind " << kind;

    // The next run views its first row at the start, adds one more, and is
    // locked and unlocked.
    OpenWindow();
    ASSERT_EQ(kViewModeList, m_view->GetViewMode());
    AddThroughEditor("delta");
    NoteTitles();
    ASSERT_EQ(0, GetMasterPwdMgr()->StoreNewPassword(CSecretString(kPassword), m_view->GetDatabase()));
    ScriptedModal modal;
    bool unlockAsked = false;
    modal.OnModal([&](CWnd& dlg) {
        unlockAsked = true;
        dlg.SetDlgItemText(IDC_PASSWORD, kPassword);
        ScriptedModal::PressButton(dlg, IDOK);
    });
    Command(ID_LOCK_APP);
    ASSERT_TRUE(unlockAsked);
    ASSERT_FALSE(m_view->IsLocked());
    CloseWindow();
    const std::vector<std::string> all{"alpha", "beta", "gamma", "delta"};
    for (int kind : {kSmartRecentlyAdded, kSmartRecentlyViewed, kSmartRecentlyModified, kSmartMostViewed})
        EXPECT_EQ(all, Stored(kind)) << "kind " << kind;
}

TEST_F(SmartListRuns, InPanelModeTheCountsFollowADeletion)
{
    OpenWindow();
    AddThroughEditor("alpha");
    CRecord* alpha = m_view->GetSelectedRecord();
    ASSERT_NE(nullptr, alpha);
    Command(ID_VIEW_PANEL);
    m_view->SelectShownRecord(alpha);
    ASSERT_EQ(alpha, m_view->GetSelectedRecord());
    EXPECT_EQ((std::vector<std::string>{"Recently Added (1)", "Recently Viewed (1)", "Most Viewed (1)"}),
              Rows(m_view->GetPanelSmartLists()));
    ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    Command(ID_DELETE_ITEM);
    ASSERT_TRUE(alpha->IsDeleted());
    EXPECT_EQ((std::vector<std::string>{"Recently Added (0)", "Recently Viewed (0)", "Most Viewed (0)"}),
              Rows(m_view->GetPanelSmartLists()));
}

}  // namespace
