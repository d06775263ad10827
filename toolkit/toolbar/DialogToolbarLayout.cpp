// The dialog tool bar's layout: its controls placed by their own sizes at
// the display's text size, the search box at the main window's right.
#include <algorithm>
#include <utility>

#include "toolkit/ToolkitIds.h"
#include "toolkit/toolbar/BarLayout.h"
#include "toolkit/toolbar/DialogToolbar.h"

namespace {

// The longest entry the filter combos always hold: a combo narrowed for a
// short window still shows it whole, while everything else fits.
const char kComboLeastText[] = "Edit Categories...";
// Where nothing else can give, a combo still shows this much of its entry.
const char kComboFloorText[] = "All Types";
// The template's gaps, in its dialog units: before the first control,
// between a label and its control, and before each further label and the
// search box.
const int kMarginUnits = 3;
const int kLabelGapUnits = 2;
const int kGroupGapUnits = 8;
// The search box ends this far left of the main window's right edge.
const int kSearchRightMargin = 15;

SIZE TextSize(HWND window, const char* text)
{
    SIZE size{};
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)));
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size;
}

bool IsClass(HWND window, const char* name)
{
    char found[32] = {};
    ::GetClassNameA(window, found, sizeof found);
    return lstrcmpiA(found, name) == 0;
}

RECT WindowRectIn(HWND window, HWND parent)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

int CDialogToolbar::DialogUnitsAcross(int units) const
{
    RECT r{0, 0, units, 0};
    ::MapDialogRect(m_hWnd, &r);
    return r.right;
}

std::vector<CDialogToolbar::RunControl> CDialogToolbar::RunControls() const
{
    // The frame loads the buttons' faces before the controls are bound:
    // they are found by their ids.
    const std::pair<int, const CBitmapButton*> buttons[] = {{ID_LOCK_APP, &m_btnLock},
                                                            {ID_OPTIONS, &m_btnOptions},
                                                            {ID_VIEW_PANEL, &m_btnPanelView},
                                                            {ID_VIEW_LIST, &m_btnListView},
                                                            {ID_VIEW_TREE, &m_btnTreeView}};
    std::vector<RunControl> run;
    bool lastLabel = false;
    bool lastButton = false;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        if (id == IDC_TOOLBAR_SEARCH || id == IDC_TOOLBAR_SEARCH_CUE) continue;
        const RECT r = WindowRectIn(child, m_hWnd);
        RunControl control{child, r.right - r.left, r.right - r.left, -1, 0, r.bottom - r.top, false, false};
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        const bool label = IsClass(child, "Static") && (style & SS_TYPEMASK) <= SS_RIGHT;
        const bool button = IsClass(child, "Button") && (style & BS_TYPEMASK) == BS_OWNERDRAW;
        if (label) {
            char text[64] = {};
            ::GetWindowTextA(child, text, sizeof text);
            const SIZE size = TextSize(child, text);
            control.width = control.least = size.cx;
            control.height = size.cy;
        } else if (IsClass(child, "ComboBox")) {
            auto known = std::find_if(m_comboWidths.begin(), m_comboWidths.end(),
                                      [child](const std::pair<HWND, int>& c) { return c.first == child; });
            if (known == m_comboWidths.end()) known = m_comboWidths.insert(known, {child, control.width});
            control.width = known->second;
            const int frame = ::GetSystemMetrics(SM_CXVSCROLL) + 4 * ::GetSystemMetrics(SM_CXEDGE) +
                              DialogUnitsAcross(kLabelGapUnits);
            control.least = std::min<int>(control.width, TextSize(child, kComboLeastText).cx + frame);
            control.floor = std::min<int>(control.least, TextSize(child, kComboFloorText).cx + frame);
            control.combo = true;
        } else if (button) {
            for (const auto& owner : buttons) {
                BITMAP face{};
                if (owner.first != id || !owner.second->m_bitmap.m_hObject || !owner.second->m_bitmap.GetBitmap(&face))
                    continue;
                control.width = control.least = face.bmWidth;
                control.height = face.bmHeight;
            }
        }
        if (run.empty())
            control.gapBefore = DialogUnitsAcross(kMarginUnits);
        else if (label)
            control.gapBefore = DialogUnitsAcross(kGroupGapUnits);
        else if (lastLabel || !(button && lastButton))
            control.gapBefore = DialogUnitsAcross(kLabelGapUnits);
        // A label before a button names what the button's tip names too: it
        // is what goes first where the room is short.
        if (button && lastLabel) run.back().droppable = true;
        lastLabel = label;
        lastButton = button;
        run.push_back(control);
    }
    return run;
}

int CDialogToolbar::RunStart() const { return 0; }

int CDialogToolbar::SearchLeft(int windowRight) const
{
    int width = 0;
    if (HWND search = ::GetDlgItem(m_hWnd, IDC_TOOLBAR_SEARCH)) {
        const RECT r = WindowRectIn(search, m_hWnd);
        width = r.right - r.left;
    }
    return windowRight - kSearchRightMargin - width;
}

void CDialogToolbar::LayoutBar()
{
    if (!m_hWnd) return;
    const std::vector<RunControl> run = RunControls();
    std::vector<BarItem> items;
    for (const RunControl& control : run)
        items.push_back({control.width, control.least, control.gapBefore, control.floor, control.droppable});
    RECT main{};
    ::GetWindowRect(::GetAncestor(m_hWnd, GA_ROOT), &main);
    POINT edge{main.right, main.top};
    ::ScreenToClient(m_hWnd, &edge);
    const int searchLeft = SearchLeft(edge.x);
    const BarPlan plan = PlanBar(items, RunStart(), searchLeft - DialogUnitsAcross(kGroupGapUnits));
    RECT client{};
    GetClientRect(&client);
    const int middle = client.bottom / 2;
    HDWP defer = ::BeginDeferWindowPos(static_cast<int>(run.size()) + 2);
    for (size_t i = 0; i < run.size() && defer; ++i) {
        const RunControl& control = run[i];
        int height = control.height;
        if (control.combo) {
            // A combo's window height is that of its list dropped down.
            RECT dropped{};
            ::SendMessageA(control.window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            height = std::max(height, static_cast<int>(dropped.bottom - dropped.top));
            // Narrowed, it still drops its entries down whole.
            ::SendMessageA(control.window, CB_SETDROPPEDWIDTH, control.width, 0);
        }
        const UINT show = plan.shown[i] ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        defer = ::DeferWindowPos(defer, control.window, nullptr, plan.left[i], middle - control.height / 2,
                                 plan.width[i], height, SWP_NOZORDER | SWP_NOACTIVATE | show);
    }
    for (int id : {IDC_TOOLBAR_SEARCH, IDC_TOOLBAR_SEARCH_CUE}) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        if (!control || !defer) continue;
        const RECT r = WindowRectIn(control, m_hWnd);
        defer = ::DeferWindowPos(defer, control, nullptr, searchLeft, middle - (r.bottom - r.top) / 2, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (defer) ::EndDeferWindowPos(defer);
}

int CDialogToolbar::LeastWindowWidth() const
{
    if (!m_hWnd) return 0;
    std::vector<BarItem> items;
    for (const RunControl& control : RunControls())
        items.push_back({control.width, control.least, control.gapBefore, control.floor, control.droppable});
    RECT main{};
    ::GetWindowRect(::GetAncestor(m_hWnd, GA_ROOT), &main);
    POINT edges[2] = {{main.left, main.top}, {main.right, main.top}};
    ::MapWindowPoints(nullptr, m_hWnd, edges, 2);
    // The search box's width, whatever the window's right edge is now.
    const int searchWidth = edges[1].x - kSearchRightMargin - SearchLeft(edges[1].x);
    return BarLeastEnd(items, RunStart()) + DialogUnitsAcross(kGroupGapUnits) + searchWidth + kSearchRightMargin -
           edges[0].x;
}
