// The main window at the text size the test command asked for (run at 100,
// 125 and 150 %, tests/support/at_dpi.sh): the tool bar shows every control
// apart and inside the window at the size the window opens with, and the
// window cannot be made narrower than that; the view's tool buttons, the
// tool bar's buttons and the record editor's icons are drawn at the text
// size; and the log-on, editor, Options and generator dialogs keep their
// texts whole and apart.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/res/RecordDialogsRes.h"
#include "app/res/ShellDialogsRes.h"
#include "core/items/FilterKeys.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "mainwindow/MainWindowIds.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DialogLayout.h"
#include "tests/support/ScopedWorkArea.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestDpi.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/buttons/ButtonST.h"
#include "toolkit/toolbar/DialogToolbar.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using zvtest::ScriptedModal;

// A length of the design at the text size asked for.
int Scaled(int length) { return (length * zvtest::AskedDpi() + 48) / 96; }

RECT ScreenRect(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

std::string Name(HWND control)
{
    char text[64] = {};
    ::GetWindowTextA(control, text, sizeof text);
    return std::to_string(::GetDlgCtrlID(control)) + " \"" + text + "\"";
}

// What is wrong with the tool bar in the window as it is: a control outside
// the window's client area, two controls on each other (the search box's cue
// lies on the box by design), a label's text cut.
std::vector<std::string> BarFaults(HWND frame, HWND bar)
{
    std::vector<std::string> faults;
    RECT client{};
    ::GetClientRect(frame, &client);
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::vector<HWND> shown;
    for (HWND child = ::GetWindow(bar, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child)) shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i) {
        const RECT r = ScreenRect(shown[i]);
        if (r.left < client.left || r.right > client.right || r.top < client.top || r.bottom > client.bottom)
            faults.push_back(Name(shown[i]) + " is not wholly inside the window");
        const std::string cut = zvtest::CutText(shown[i]);
        if (!cut.empty()) faults.push_back(Name(shown[i]) + ": text cut, " + cut);
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const int a = ::GetDlgCtrlID(shown[i]), b = ::GetDlgCtrlID(shown[j]);
            if ((a == IDC_TOOLBAR_SEARCH && b == IDC_TOOLBAR_SEARCH_CUE) ||
                (a == IDC_TOOLBAR_SEARCH_CUE && b == IDC_TOOLBAR_SEARCH))
                continue;
            RECT other = ScreenRect(shown[j]), common{};
            if (::IntersectRect(&common, &r, &other))
                faults.push_back(Name(shown[i]) + " and " + Name(shown[j]) + " overlap");
        }
    }
    return faults;
}

SIZE BitmapSize(const CBitmap& bitmap)
{
    BITMAP info{};
    if (bitmap.m_hObject) bitmap.GetBitmap(&info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// The columns of a face's picture: inside its frame, those with a pixel
// that is not the face's ground.
int PictureColumns(const CBitmap& face)
{
    const SIZE size = BitmapSize(face);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, face.m_hObject);
    const COLORREF ground = ::GetPixel(dc, size.cx / 2, Scaled(2));
    const int frame = Scaled(3);
    int columns = 0;
    for (int x = frame; x < size.cx - frame; ++x) {
        bool ink = false;
        for (int y = frame; y < size.cy - frame && !ink; ++y) ink = ::GetPixel(dc, x, y) != ground;
        columns += ink ? 1 : 0;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return columns;
}

class ViewDpi : public zvtest::AppWindowTest {
protected:
    ViewDpi() : AppWindowTest("zvdpi") {}
    void SetUp() override
    {
        AppWindowTest::SetUp();
        OpenWindowAtTheAskedDpi();
    }
    CDialogToolbar& Bar() { return m_frame->GetDialogToolbar(); }
};

TEST_F(ViewDpi, TheToolBarShowsEveryControlApartInTheWindowItOpensWith)
{
    for (const std::string& fault : BarFaults(m_hFrame, Bar().m_hWnd)) ADD_FAILURE() << fault;
    // Narrower than that it cannot be made; the bar stays whole.
    const RECT before = ScreenRect(m_hFrame);
    ::SetWindowPos(m_hFrame, nullptr, 0, 0, 500, before.bottom - before.top, SWP_NOMOVE | SWP_NOZORDER);
    zvtest::PumpPendingMessages();
    const RECT after = ScreenRect(m_hFrame);
    EXPECT_GE(after.right - after.left, Bar().LeastWindowWidth());
    for (const std::string& fault : BarFaults(m_hFrame, Bar().m_hWnd)) ADD_FAILURE() << "made narrow: " << fault;
}

TEST_F(ViewDpi, ToolAndBarButtonsShowTheirFacesAtTheTextSize)
{
    // The view's tool buttons: 28 x 24 at 100 %, their 16-pixel pictures
    // grown with them.
    for (UINT id : {ID_NEW_ITEM, ID_EDIT_ITEM, ID_DELETE_ITEM, ID_TOGGLE_MASK, ID_PRINT_RECORD}) {
        auto* button = static_cast<CBitmapButton*>(CWnd::FromHandle(::GetDlgItem(m_view->m_hWnd, id)));
        ASSERT_NE(nullptr, button) << id;
        const SIZE face = BitmapSize(button->m_bitmap);
        EXPECT_EQ(Scaled(28), face.cx) << id;
        EXPECT_EQ(Scaled(24), face.cy) << id;
        const RECT r = ScreenRect(button->m_hWnd);
        EXPECT_EQ(Scaled(28), r.right - r.left) << id;
        EXPECT_EQ(Scaled(24), r.bottom - r.top) << id;
        const int columns = PictureColumns(button->m_bitmap);
        EXPECT_GE(columns, Scaled(16) - 3) << id;
        EXPECT_LE(columns, Scaled(16) + 1) << id;
    }
    // The tool bar's: 24 x 20 at 100 %.
    for (const CBitmapButton* button : {&Bar().m_btnOptions, &Bar().m_btnLock, &Bar().m_btnListView}) {
        const SIZE face = BitmapSize(button->m_bitmap);
        EXPECT_EQ(Scaled(24), face.cx);
        EXPECT_EQ(Scaled(20), face.cy);
    }
}

TEST_F(ViewDpi, TheEditorShowsItsIconsAtTheTextSizeAndItsControlsWhole)
{
    ScriptedModal modal;
    std::vector<int> iconSides;
    std::vector<std::string> faults;
    modal.OnModal([&](CWnd& editor) {
        for (int id : {IDOK, IDCANCEL, IDC_DV_PASSWORD, IDC_DV_ATTACHMENT}) {
            auto* button = static_cast<CButtonST*>(CWnd::FromHandle(::GetDlgItem(editor.m_hWnd, id)));
            ICONINFO info{};
            BITMAP colours{};
            if (button && button->GetIcon() && ::GetIconInfo(button->GetIcon(), &info)) {
                ::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof colours, &colours);
                if (info.hbmColor) ::DeleteObject(info.hbmColor);
                if (info.hbmMask) ::DeleteObject(info.hbmMask);
            }
            iconSides.push_back(colours.bmWidth);
        }
        faults = zvtest::DialogLayoutFaults(editor.m_hWnd);
        ScriptedModal::PressButton(editor, IDCANCEL);
    });
    m_view->RunNewItemDialog(KEY_ALL, KEY_ALL, "", "");
    ASSERT_EQ(4u, iconSides.size());
    for (int side : iconSides) EXPECT_EQ(Scaled(16), side);
    for (const std::string& fault : faults) ADD_FAILURE() << "editor: " << fault;
}

// On a screen of 1024 x 768 the main window opens within the work area, as
// the start-up places it: with no placement kept, with one kept on a larger
// screen and with one partly off this one. Its tool bar gives way (at 150 %
// the labels of its button groups are left out) and shows every control it
// keeps apart and inside the window, the search box and the lock button
// among them; and the window cannot be made narrower than the bar or wider
// than the screen.
TEST_F(ViewDpi, TheMainWindowFitsASmallScreenAndItsBarGivesWay)
{
    CloseWindow();
    const RECT work = zvtest::kSmallScreen;
    const zvtest::ScopedWorkArea small(work);
    const struct {
        const char* name;
        const char* placement;
    } cases[] = {{"no placement kept", ""},
                 {"kept on a larger screen", "0000 0000 1280 1024 0000"},
                 {"partly off the screen", "0300 0100 1300 0700 0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAppPrefMgr::GetInstance()->GetPrefs()->SetWindowPos(App().GetCurrentUser(), c.placement);
        OpenWindow();
        App().PlaceMainWindow(*m_frame, "");
        ::ShowWindow(m_hFrame, SW_SHOW);
        zvtest::PumpPendingMessages();
        RECT r = ScreenRect(m_hFrame);
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        for (const std::string& fault : BarFaults(m_hFrame, Bar().m_hWnd)) ADD_FAILURE() << fault;
        for (HWND kept : {Bar().m_edSearch.m_hWnd, Bar().m_btnLock.m_hWnd, Bar().m_btnOptions.m_hWnd,
                          Bar().m_btnTreeView.m_hWnd, Bar().m_cbTypes.m_hWnd, Bar().m_cbCategories.m_hWnd})
            EXPECT_TRUE(::IsWindowVisible(kept)) << Name(kept);

        // As narrow as it goes: no narrower than the bar while the screen
        // has the room, and no wider than the screen.
        ::SetWindowPos(m_hFrame, nullptr, 0, 0, 500, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        zvtest::PumpPendingMessages();
        r = ScreenRect(m_hFrame);
        EXPECT_GE(r.right - r.left, std::min<int>(Bar().LeastWindowWidth(), work.right - work.left));
        EXPECT_LE(r.right - r.left, work.right - work.left);
        for (const std::string& fault : BarFaults(m_hFrame, Bar().m_hWnd)) ADD_FAILURE() << "made narrow: " << fault;
        CloseWindow();
    }
}

INT_PTR CALLBACK BareDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The log-on, generator and Options templates as Windows makes them at the
// text size: nothing cut, nothing on another.
TEST_F(ViewDpi, TheLogOnGeneratorAndOptionsDialogsStayWhole)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&controls);
    for (WORD id : {IDD_GETPASSWORD, IDD_GETPASSWORD_USERS, IDD_GENERATE_PASSWORD, IDD_PREF_SECURITY,
                    IDD_PREF_USER_DATA, IDD_PREF_FORMAT, IDD_PREF_SHOW_COLUMN, IDD_PREF_SYNC}) {
        HWND dialog = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), m_hFrame, BareDialog, 0);
        ASSERT_NE(nullptr, dialog) << id;
        ::SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        zvtest::PumpPendingMessages();
        for (const std::string& fault : zvtest::DialogLayoutFaults(dialog))
            ADD_FAILURE() << "dialog " << id << ": " << fault;
        ::DestroyWindow(dialog);
    }
}

}  // namespace
