// The main view's modal runs in the program's main window on a scratch data
// root: a close of the main window while a dialog of the view is open ends
// the dialog by its own road and closes after it; the Options sheet's font
// and colour dialogs belong to the sheet.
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

// The real font and colour dialogs, as the Options sheet's Format page asks
// for them: each belongs to the sheet, which stays disabled beneath it, and
// the main window stays disabled beneath the sheet after it has closed.
struct CommonDialogSeen {
    bool shown = false;
    HWND owner = nullptr;
    bool sheetEnabled = true;
    bool frameEnabledAfter = true;
    bool sheetEnabledAfter = false;
};

class RealCommonDialogs : public zvtest::ScriptedModal {
public:
    HWND sheet = nullptr;
    HWND frame = nullptr;
    CommonDialogSeen font, colour;

    BOOL ChooseFont(CHOOSEFONTA& cf) override
    {
        return Run(font, [&] { return CModalSeam::ChooseFont(cf); });
    }
    BOOL ChooseColor(CHOOSECOLORA& cc) override
    {
        return Run(colour, [&] { return CModalSeam::ChooseColor(cc); });
    }

private:
    static RealCommonDialogs* s_running;
    CommonDialogSeen* m_seen = nullptr;

    template <class Show> BOOL Run(CommonDialogSeen& seen, Show show)
    {
        s_running = this;
        m_seen = &seen;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Probe);
        const BOOL chosen = show();
        ::KillTimer(nullptr, timer);
        s_running = nullptr;
        seen.frameEnabledAfter = ::IsWindowEnabled(frame) != FALSE;
        seen.sheetEnabledAfter = ::IsWindowEnabled(sheet) != FALSE;
        return chosen;
    }
    // The dialog shown is noted, then cancelled as a person would.
    static BOOL CALLBACK FindCommonDialog(HWND wnd, LPARAM param)
    {
        char className[16] = {};
        ::GetClassNameA(wnd, className, sizeof className);
        RealCommonDialogs& self = *reinterpret_cast<RealCommonDialogs*>(param);
        if (wnd == self.sheet || !::IsWindowVisible(wnd) || std::strcmp(className, "#32770") != 0) return TRUE;
        self.m_seen->shown = true;
        self.m_seen->owner = ::GetWindow(wnd, GW_OWNER);
        self.m_seen->sheetEnabled = ::IsWindowEnabled(self.sheet) != FALSE;
        ::PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)::GetDlgItem(wnd, IDCANCEL));
        return FALSE;
    }
    static void CALLBACK Probe(HWND, UINT, UINT_PTR, DWORD)
    {
        RealCommonDialogs* self = s_running;
        if (!self || self->m_seen->shown) return;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindCommonDialog, reinterpret_cast<LPARAM>(self));
    }
};
RealCommonDialogs* RealCommonDialogs::s_running = nullptr;

TEST_F(ViewModals, TheFontAndColourDialogsOfOptionsBelongToTheSheet)
{
    OpenWindow();
    RealCommonDialogs modal;
    modal.frame = m_hFrame;
    modal.OnModal([&](CWnd& wnd) {
        CPropertySheet& sheet = static_cast<CPropertySheet&>(wnd);
        modal.sheet = sheet.m_hWnd;
        sheet.SetActivePage(2);
        zvtest::PumpPendingMessages();
        CWnd* page = sheet.GetActivePage();
        ASSERT_NE(nullptr, page);
        ::SendMessageA(::GetDlgItem(page->m_hWnd, IDC_PREF_CHOOSE_FONT), BM_CLICK, 0, 0);
        ::SendMessageA(::GetDlgItem(page->m_hWnd, IDC_PREF_CHOOSE_COLOUR), BM_CLICK, 0, 0);
        sheet.PressButton(PSBTN_CANCEL);
    });
    Command(ID_OPTIONS);
    for (const CommonDialogSeen* seen : {&modal.font, &modal.colour}) {
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(modal.sheet, seen->owner);
        EXPECT_FALSE(seen->sheetEnabled) << "the sheet answered beneath its own dialog";
        EXPECT_FALSE(seen->frameEnabledAfter) << "the main window came back under the sheet";
        EXPECT_TRUE(seen->sheetEnabledAfter);
    }
    EXPECT_TRUE(::IsWindowEnabled(m_hFrame));
    EXPECT_TRUE(modal.Unanswered().empty());
}

}  // namespace
