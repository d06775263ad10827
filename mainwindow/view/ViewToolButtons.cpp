/*
 * Builds the view's eleven owner-drawn tool buttons from one table of faces, finds a button by its
 * command id, and sets up two tooltip controls, one over those buttons and one over the frame
 * toolbar's view buttons. Entry i of kToolButtons describes m_toolButtons[i], so both the lookup
 * and the creation depend on the two arrays keeping the same order. The view's tips are added to
 * the button windows, so CreateToolButtons comes before CreateTooltips. RelayToTips feeds each
 * mouse message to both tip controls, rewritten for the window under the cursor.
 */
#include "mainwindow/view/ViewToolButtons.h"

#include <utility>

#include "app/AppIds.h"
#include "app/frame/MainFrm.h"
#include "app/res/Resource.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/dpi/DisplayDpi.h"
#include "toolkit/images/DpiImages.h"

namespace {

// One button's command id, tip text and bitmap ids; disabled is 0 where the table gives no
// disabled face.
struct ToolButtonFace {
    UINT id;
    const char* tip;
    UINT normal, pressed, disabled;
};

// In the view's order; the eleventh, New Type, is shown in panel mode only.
const ToolButtonFace kToolButtons[11] = {
    {ID_SHOW_DETAILS, "Show / Hide Details", IDB_SHOW_DETAILS, IDB_SHOW_DETAILS_DOWN, 0},
    {ID_DUPLICATE_ITEM, "Duplicate Item", IDB_DUPLICATE, IDB_DUPLICATE_DOWN, 0},
    {ID_NEW_ITEM, "New Item", IDB_NEW_ITEM, IDB_NEW_ITEM_DOWN, 0},
    {ID_EDIT_ITEM, "Edit Item", IDB_EDIT_ITEM, IDB_EDIT_ITEM_DOWN, 0},
    {ID_DELETE_ITEM, "Delete Item", IDB_DELETE_ITEM, IDB_DELETE_ITEM_DOWN, 0},
    {ID_TOGGLE_MASK, "Mask", IDB_MASK, IDB_MASK_DOWN, 0},
    {ID_EMAIL_ITEMS, "Email", IDB_EMAIL, IDB_EMAIL_DOWN, 0},
    {ID_AUTO_FILL, "Auto-Fill", IDB_AUTO_FILL, IDB_AUTO_FILL_DOWN, IDB_AUTO_FILL_DISABLED},
    {ID_PRINT_RECORD, "Print Record", IDB_PRINT_RECORD, IDB_PRINT_RECORD_DOWN, IDB_PRINT_RECORD_DISABLED},
    {ID_ADD_ATTACHMENT, "Add Attachment", IDB_ADD_ATTACHMENT, IDB_ADD_ATTACHMENT_DOWN, IDB_ADD_ATTACHMENT_DISABLED},
    {ID_NEW_TYPE, "New Type", IDB_NEW_TYPE, IDB_NEW_TYPE_DOWN, 0},
};

}  // namespace

CBitmapButton* CViewToolButtons::GetToolButton(UINT id)
{
    // Linear search by id; the table index is the button index, e.g. ID_AUTO_FILL at entry 7
    // returns &m_toolButtons[7]. An id outside the table gives null.
    for (int i = 0; i < 11; ++i)
        if (kToolButtons[i].id == id) return &m_toolButtons[i];
    return nullptr;
}

void CViewToolButtons::CreateToolButtons()
{
    for (int i = 0; i < 11; ++i) {
        const ToolButtonFace& face = kToolButtons[i];
        // New Type is created without WS_VISIBLE; the other ten start shown.
        const DWORD visible = face.id == ID_NEW_TYPE ? 0 : WS_VISIBLE;
        // Every button starts at 28 by 24, scaled through ForDisplay; the view places them once
        // all exist.
        m_toolButtons[i].Create(face.tip, WS_CHILD | visible | BS_OWNERDRAW,
                                CRect(0, 0, ForDisplay(28), ForDisplay(24)), &m_view, face.id);
        LoadButtonFacesForDisplay(m_toolButtons[i], face.normal, face.pressed, 0, face.disabled);
    }
    m_view.PlaceStripButtons();
    // Auto-Fill starts disabled; ID_AUTO_FILL is in the table, so the lookup returns a button
    // here.
    GetToolButton(ID_AUTO_FILL)->EnableWindow(FALSE);
}

void CViewToolButtons::CreateTooltips()
{
    // If the view's tip control fails to create, its tools are skipped, but the frame's tips are
    // still tried.
    if (m_viewTip.Create(&m_view)) {
        for (int i = 0; i < 11; ++i) m_viewTip.AddTool(&m_toolButtons[i], kToolButtons[i].tip);
        m_viewTip.Activate(TRUE);
    }
    CMainFrame* frame = m_view.Frame();
    // The frame's tips need the toolbar window; any of its buttons without a window is skipped
    // below.
    if (!frame || !frame->GetDialogToolbar().m_hWnd) return;
    CDialogToolbar& bar = frame->GetDialogToolbar();
    if (!m_frameTip.Create(&bar)) return;
    const std::pair<CWnd*, const char*> tools[] = {{&bar.m_btnListView, "List View"},
                                                   {&bar.m_btnTreeView, "Tree View"},
                                                   {&bar.m_btnPanelView, "Panel View"},
                                                   {&bar.m_btnOptions, "Options"},
                                                   {&bar.m_btnLock, "Lock"}};
    for (const auto& tool : tools)
        if (tool.first->m_hWnd) m_frameTip.AddTool(tool.first, tool.second);
    m_frameTip.Activate(TRUE);
}

void CViewToolButtons::RelayToTips(const MSG& msg)
{
    if (!m_viewTip.m_hWnd) return;
    POINT pt = msg.pt;
    // Asks which window lies under the screen point of the message.
    HWND under = (HWND)m_viewTip.SendMessage(TTM_WINDOWFROMPOINT, 0, (LPARAM)&pt);
    if (!under) return;
    ::ScreenToClient(under, &pt);
    MSG relay = msg;
    relay.hwnd = under;
    relay.lParam = MAKELPARAM(pt.x, pt.y);
    m_viewTip.RelayEvent(&relay);
    if (m_frameTip.m_hWnd) m_frameTip.RelayEvent(&relay);
}
