// A dialog never wider or taller than the work area: where its list can
// give way it shrinks and what lies beyond moves in, with every button in
// sight; where nothing can, it scrolls to every control, shows the one with
// the keyboard and scrolls by the wheel; blank room goes first; a dialog
// that fits is left as it is. Every dialog and sheet of the
// framework is fitted so when it opens.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "framework/Dialog.h"
#include "framework/DialogFit.h"
#include "framework/PropertySheet.h"
#include "tests/framework/GuiTestRes.h"
#include "tests/support/KeyPress.h"
#include "tests/support/ScriptedModal.h"

namespace {

using zvtest::ScriptedModal;

RECT WindowRect(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

RECT ClientRectOf(HWND control)
{
    RECT r = WindowRect(control);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Lies wholly inside its window's client area.
bool InSight(HWND control)
{
    RECT client{};
    ::GetClientRect(::GetParent(control), &client);
    const RECT r = ClientRectOf(control);
    return r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom;
}

RECT WorkArea(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

bool Within(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class Modeless {
public:
    explicit Modeless(UINT id)
    {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        EXPECT_TRUE(m_dialog.Create(id));
    }
    ~Modeless() { m_dialog.DestroyWindow(); }
    HWND Window() const { return m_dialog.m_hWnd; }
    HWND Item(int id) const { return ::GetDlgItem(m_dialog.m_hWnd, id); }

private:
    CDialog m_dialog;
};

TEST(DialogFit, AListDialogGivesWayInItsListAndKeepsItsButtonsInSight)
{
    Modeless dialog(IDD_TEST_LIST);
    const RECT before = WindowRect(dialog.Window());
    const RECT list = ClientRectOf(dialog.Item(IDC_FIT_LIST));
    const RECT add = ClientRectOf(dialog.Item(IDC_FIT_ADD)), ok = ClientRectOf(dialog.Item(IDOK));
    const RECT area = {0, 0, Width(before) - 80, 2000};
    FitWindowToArea(dialog.Window(), area);

    EXPECT_EQ(Width(before) - 80, Width(WindowRect(dialog.Window())));
    EXPECT_EQ(Height(before), Height(WindowRect(dialog.Window())));
    EXPECT_EQ(Width(list) - 80, Width(ClientRectOf(dialog.Item(IDC_FIT_LIST)))) << "the list gives way";
    EXPECT_EQ(add.left, ClientRectOf(dialog.Item(IDC_FIT_ADD)).left) << "what lies before stays";
    EXPECT_EQ(ok.left - 80, ClientRectOf(dialog.Item(IDOK)).left) << "what lies beyond moves in";
    EXPECT_EQ(Width(ok), Width(ClientRectOf(dialog.Item(IDOK)))) << "a button keeps its size";
    for (int id : {IDC_FIT_ADD, IDC_FIT_REMOVE, IDOK, IDCANCEL}) EXPECT_TRUE(InSight(dialog.Item(id))) << id;
    EXPECT_FALSE(::GetWindowLongA(dialog.Window(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_TRUE(Within(WindowRect(dialog.Window()), area));
}

TEST(DialogFit, AFormWithNothingToGiveScrollsToEveryControl)
{
    Modeless dialog(IDD_TEST_DIALOG);
    const RECT before = WindowRect(dialog.Window());
    const RECT area = {100, 50, 100 + Width(before) - 60, 50 + Height(before) - 60};
    FitWindowToArea(dialog.Window(), area);

    EXPECT_TRUE(Within(WindowRect(dialog.Window()), area));
    const LONG style = ::GetWindowLongA(dialog.Window(), GWL_STYLE);
    EXPECT_TRUE(style & WS_HSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(InSight(dialog.Item(IDCANCEL)));
    const RECT cancel = ClientRectOf(dialog.Item(IDCANCEL));
    ::SendMessageA(dialog.Window(), WM_HSCROLL, SB_RIGHT, 0);
    ::SendMessageA(dialog.Window(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_TRUE(InSight(dialog.Item(IDCANCEL))) << "scrolled to";
    EXPECT_EQ(Width(cancel), Width(ClientRectOf(dialog.Item(IDCANCEL))));
    ::SendMessageA(dialog.Window(), WM_HSCROLL, SB_LEFT, 0);
    ::SendMessageA(dialog.Window(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_TRUE(InSight(dialog.Item(IDC_NAME))) << "and back";
    EXPECT_EQ(cancel.left, ClientRectOf(dialog.Item(IDCANCEL)).left);
}

// In scroll mode the part shown follows the control given the keyboard, by
// whatever road, and the wheel scrolls: turned, down (or across where the
// dialog scrolls only across); with Shift, across; tilted, across, over a
// control too, which does nothing with a tilt itself.
TEST(DialogFit, AFormThatScrollsShowsTheControlWithTheKeyboardAndScrollsByTheWheel)
{
    Modeless dialog(IDD_TEST_DIALOG);
    const RECT before = WindowRect(dialog.Window());
    FitWindowToArea(dialog.Window(), RECT{100, 50, 100 + Width(before) - 60, 50 + Height(before) - 60});
    ASSERT_TRUE(::GetWindowLongA(dialog.Window(), GWL_STYLE) & WS_HSCROLL);
    ASSERT_TRUE(::GetWindowLongA(dialog.Window(), GWL_STYLE) & WS_VSCROLL);
    ::ShowWindow(dialog.Window(), SW_SHOW);
    ::SetForegroundWindow(dialog.Window());
    ASSERT_FALSE(InSight(dialog.Item(IDCANCEL)));
    for (int id : {IDCANCEL, IDC_NAME, IDOK, IDC_MODE_FIRST, IDCANCEL}) {
        ::SetFocus(dialog.Item(id));
        EXPECT_TRUE(InSight(dialog.Item(id))) << id;
    }
    // Cancel at the far corner: both scroll bars at their ends.
    const int across = ::GetScrollPos(dialog.Window(), SB_HORZ), down = ::GetScrollPos(dialog.Window(), SB_VERT);
    EXPECT_GT(across, 0);
    EXPECT_GT(down, 0);

    HWND button = dialog.Item(IDC_ENABLED);
    ::SendMessageA(button, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_LT(::GetScrollPos(dialog.Window(), SB_VERT), down) << "turned away: up";
    EXPECT_EQ(across, ::GetScrollPos(dialog.Window(), SB_HORZ));
    ::SendMessageA(button, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), 0);
    EXPECT_LT(::GetScrollPos(dialog.Window(), SB_HORZ), across) << "with Shift: left";

    // Tilted right with the pointer over the name's box, at the start.
    ::SendMessageA(dialog.Window(), WM_HSCROLL, SB_LEFT, 0);
    ::SendMessageA(dialog.Window(), WM_VSCROLL, SB_TOP, 0);
    const RECT name = WindowRect(dialog.Item(IDC_NAME));
    ::SetCursorPos((name.left + name.right) / 2, (name.top + name.bottom) / 2);
    ASSERT_EQ(dialog.Item(IDC_NAME),
              ::WindowFromPoint(POINT{(name.left + name.right) / 2, (name.top + name.bottom) / 2}));
    zvtest::TurnWheel({}, MOUSEEVENTF_HWHEEL, WHEEL_DELTA);
    EXPECT_GT(::GetScrollPos(dialog.Window(), SB_HORZ), 0) << "tilted right over a control: right";
}

TEST(DialogFit, BlankRoomGoesFirstAndADialogThatFitsStaysAsItIs)
{
    Modeless dialog(IDD_TEST_DIALOG);
    const RECT before = WindowRect(dialog.Window());
    const RECT ok = ClientRectOf(dialog.Item(IDOK)), name = ClientRectOf(dialog.Item(IDC_NAME));
    FitWindowToArea(dialog.Window(), RECT{0, 0, 3000, 3000});
    const RECT after = WindowRect(dialog.Window());
    EXPECT_TRUE(::EqualRect(&before, &after));

    // Between the radio buttons and the buttons lies room to spare.
    FitWindowToArea(dialog.Window(), RECT{0, 0, 3000, Height(before) - 8});
    EXPECT_EQ(Height(before) - 8, Height(WindowRect(dialog.Window())));
    EXPECT_EQ(ok.top - 8, ClientRectOf(dialog.Item(IDOK)).top);
    EXPECT_EQ(name.top, ClientRectOf(dialog.Item(IDC_NAME)).top);
    EXPECT_FALSE(::GetWindowLongA(dialog.Window(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

// Wider than any screen: the framework fits the dialog and the sheet as
// they open, within the work area.
TEST(DialogFit, DialogsAndSheetsOpenWithinTheWorkArea)
{
    ScriptedModal script;
    RECT shown{}, work{};
    bool buttonsInSight = false;
    script.OnModal([&](CWnd& wnd) {
        shown = WindowRect(wnd.m_hWnd);
        work = WorkArea(wnd.m_hWnd);
        buttonsInSight = InSight(::GetDlgItem(wnd.m_hWnd, IDOK)) && InSight(::GetDlgItem(wnd.m_hWnd, IDCANCEL));
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    CDialog dialog(IDD_TEST_HUGE_LIST);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(Within(shown, work));
    EXPECT_TRUE(buttonsInSight);

    LONG style = 0;
    script.OnModal([&](CWnd& wnd) {
        shown = WindowRect(wnd.m_hWnd);
        work = WorkArea(wnd.m_hWnd);
        style = ::GetWindowLongA(wnd.m_hWnd, GWL_STYLE);
        static_cast<CPropertySheet&>(wnd).PressButton(PSBTN_CANCEL);
    });
    CPropertySheet sheet("Huge");
    CPropertyPage page(IDD_TEST_HUGE_PAGE);
    sheet.AddPage(&page);
    sheet.DoModal();
    EXPECT_TRUE(Within(shown, work));
    EXPECT_TRUE(style & WS_HSCROLL) << "its page cannot give way: it scrolls";
}

}  // namespace
