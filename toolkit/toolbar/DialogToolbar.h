#pragma once
// CDialogToolbar: the main window's tool bar, a dialog bar laid out by
// template 1589 at the top of the main frame: the category and type filters,
// the three view buttons, the options and lock buttons and the search box.
// The frame creates it and loads its buttons' bitmaps; the main view handles
// its commands. Mouse messages over the bar also go to the view's
// pre-translation (its tool tips), and Tab in the search box moves into the
// view's panes.
//
// The bar lays its controls out itself, whenever its size changes, from
// their sizes at the display's text size (DialogToolbarLayout.cpp): labels
// as wide as their texts, buttons as their faces, the filter combos as wide
// as the template has them or, in a narrow window, down to the width that
// still shows "Edit Categories..."; the search box and its cue at the main
// window's right edge less 15. In a window narrower still (a small screen at
// a large text size) the bar gives way, not the window: the labels of the
// button groups are left out, the rightmost first, and then the combos
// narrow further, their lists still dropping down whole.
#include <vector>

#include "framework/BitmapButton.h"
#include "framework/Controls.h"
#include "toolkit/buttons/ToolButton.h"
#include "toolkit/editors/EditWithButton.h"
#include "toolkit/toolbar/DialogBarEx.h"

class CDialogToolbar : public CDialogBarEx {
    DECLARE_DYNAMIC(CDialogToolbar)
public:
    // Makes the bar from the template and sets up its search box; FALSE (and
    // no search box) when the template cannot be made.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    void DisableBar() { EnableWindow(FALSE); }
    void EnableBar() { EnableWindow(TRUE); }

    // Places the controls (see above).
    void LayoutBar();
    // The least width of the main window that shows every control whole and
    // apart.
    int LeastWindowWidth() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CToolButton m_btnLock;
    CToolButton m_btnOptions;
    CStatic m_stTypes;
    CComboBox m_cbTypes;
    CEditWithButton m_edSearch;
    CComboBox m_cbCategories;
    CToolButton m_btnPanelView;
    CToolButton m_btnListView;
    CToolButton m_btnTreeView;
    CStatic m_stSearchCue;

private:
    // A control of the bar's left-to-right run (all but the search box and
    // its cue), with what it asks for.
    struct RunControl {
        HWND window;
        int width;
        int least;
        int floor;  // below 0: its least
        int gapBefore;
        int height;
        bool combo;
        bool droppable;  // a label that is left out when the room is short
    };
    std::vector<RunControl> RunControls() const;
    // Where the run starts, and the search box's left edge for a main window
    // whose right edge is at x (both in the bar's client co-ordinates).
    int RunStart() const;
    int SearchLeft(int windowRight) const;
    // Dialog units of the bar's template across, in pixels.
    int DialogUnitsAcross(int units) const;

    // The search cue's face, at the display's text size.
    CBitmap m_cueFace;
    // The filter combos' widths as the template made them, noted at the
    // first layout.
    mutable std::vector<std::pair<HWND, int>> m_comboWidths;
};
