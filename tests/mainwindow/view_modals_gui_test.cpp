// The main view's modal runs in the program's main window on a scratch data
// root: a close of the main window while a dialog of the view is open ends
// the dialog by its own road and closes after it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/res/ShellDialogsRes.h"
#include "core/items/Record.h"
#include "core/store/DatabaseObj.h"
#include "framework/FrameworkRes.h"
#include "framework/PropertySheet.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

std::string Caption(HWND wnd)
{
    char text[256] = {};
    ::GetWindowTextA(wnd, text, sizeof text);
    return text;
}

class ViewModals : public zvtest::AppWindowTest {
protected:
    ViewModals() : AppWindowTest("zvmodals") {}

    void AddRecords(std::initializer_list<const char*> names)
    {
        CDatabaseObj& db = m_view->GetDatabase();
        for (const char* name : names) {
            CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetField(0, name);
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
        m_view->FillRecordList();
    }
    void Command(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }
    // The records of the database file, or -1 when it does not load.
    static int SavedRecords(const CString& path)
    {
        CDatabaseObj saved;
        if (saved.Load(path) != 0) return -1;
        int live = 0;
        for (POSITION pos = saved.GetRecords().GetHeadPosition(); pos;)
            if (!static_cast<CBaseItem*>(saved.GetRecords().GetNext(pos))->IsDeleted()) ++live;
        return live;
    }
};

// WM_CLOSE as the close box or Task Manager's End task sends it, while each
// kind of dialog the view runs is open: the dialog is ended as by its Cancel
// (the record editor by its OK), the code after it runs on a live view, and
// the main window closes once it has returned.
TEST_F(ViewModals, AClosedMainWindowEndsTheOpenDialogThenCloses)
{
    const struct {
        UINT command;
        const char* caption;
    } cases[] = {
        {ID_OPTIONS, "Options"},       {ID_EDIT_USERS, nullptr},
        {ID_EDIT_TYPES, "Edit Types"}, {ID_EDIT_CATEGORIES, "Edit Categories"},
        {ID_EDIT_ITEM, "Detail View"}, {ID_CUSTOMIZE_FIELDS, nullptr},
        {ID_COLUMN_CHOOSER, nullptr},  {ID_EVENT_VIEWER, nullptr},
        {ID_SET_PASSWORD, nullptr},    {ID_APP_ABOUT, nullptr},
    };
    for (const auto& c : cases) {
        OpenWindow();
        AddRecords({"alpha"});
        m_view->GetRecordList().SelectItem(0, TRUE);
        const CString path = m_view->GetDatabase().GetFilePath();
        const int saved = SavedRecords(path);
        const HWND frame = m_hFrame;
        zvtest::ScriptedModal modal;
        std::string seen;
        modal.OnModal([&](CWnd& dlg) {
            seen = Caption(dlg.m_hWnd);
            ::PostMessageA(frame, WM_CLOSE, 0, 0);
        });
        Command(c.command);
        EXPECT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000)) << c.command;
        if (c.caption) {
            EXPECT_EQ(c.caption, seen) << c.command;
        }
        EXPECT_FALSE(seen.empty()) << c.command;
        EXPECT_TRUE(modal.Unanswered().empty())
            << c.command << " " << (modal.Unanswered().empty() ? "" : modal.Unanswered()[0]);
        EXPECT_LT(0, saved);
        EXPECT_EQ(saved, SavedRecords(path)) << c.command;
        CloseWindow();
    }
}

TEST_F(ViewModals, AClosedMainWindowKeepsTheRecordEditorsEdits)
{
    OpenWindow();
    AddRecords({"alpha"});
    m_view->GetRecordList().SelectItem(0, TRUE);
    const CString path = m_view->GetDatabase().GetFilePath();
    const HWND frame = m_hFrame;
    zvtest::ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        dlg.SetDlgItemText(CDetailViewDlg::FieldEditId(0), "alpha edited");
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
    });
    Command(ID_EDIT_ITEM);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !::IsWindow(frame); }, 10000));
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(path));
    ASSERT_EQ(1, (int)saved.GetRecords().GetCount());
    EXPECT_EQ("alpha edited",
              std::string(static_cast<CRecord*>(saved.GetRecords().GetHead())->GetField(0).GetString()));
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
