/*
 * Paints an owner-drawn button from a cell of a program-wide strip, picked by whether the button
 * is pressed, except the attachment copy button, which is painted only while pressed. Every mouse
 * press, release and double click first makes the frame's main view the active view and then runs
 * the default button handling, so the click still acts on the button. Focus taken by a click is
 * passed back to the window that had it.
 */
#include "mainwindow/icons/IconListButton.h"

#include "app/frame/MainFrm.h"
#include "app/frame/MainViewBase.h"
#include "app/res/RecordListRes.h"
#include "framework/ResourceModuleWin.h"
#include "framework/WndMessages.h"
#include "mainwindow/icons/IconList.h"
#include "toolkit/buttons/ToolButton.h"

BEGIN_MESSAGE_MAP(CIconListButton, CButton)
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CIconListButton::CIconListButton()
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_RECORD_ATTACHMENT));
}

void CIconListButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // No draw data means nothing to paint.
    if (!lpDrawItemStruct) return;
    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // The attachment button ignores the strip and cell fields: it is drawn from cell 1 through
    // DrawProgramStripCell while pressed, and not at all otherwise, which leaves the pane's own
    // background showing.
    if (lpDrawItemStruct->CtlID == kAttachmentButtonId) {
        if (pressed) DrawProgramStripCell(lpDrawItemStruct->hDC, lpDrawItemStruct->rcItem, 1);
        return;
    }
    // When the strip at m_nStrip is not there, the empty pointer skips the drawing and the button
    // stays blank.
    if (std::shared_ptr<const CIconList> strip = GetProgramStrip(m_nStrip))
        strip->DrawCentered(lpDrawItemStruct->hDC, pressed ? m_nPressedCell : m_nNormalCell, lpDrawItemStruct->rcItem);
}

// The pane around the button draws the background itself.
BOOL CIconListButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CIconListButton::OnSetFocus(CWnd* pOldWnd)
{
    // The default focus handling runs first, then the focus goes back to the previous window, or
    // to none when pOldWnd is null.
    Default();
    GiveBackClickFocus(m_hWnd, pOldWnd ? pOldWnd->m_hWnd : nullptr);
}

void CIconListButton::ActivateMainView()
{
    CFrameWnd* frame = GetParentFrame();
    // Only a CMainFrame parent has a main view to activate; any other frame, or none, leaves the
    // active view as it was.
    if (!frame || !frame->IsKindOf(RUNTIME_CLASS(CMainFrame))) return;
    if (CMainViewBase* view = static_cast<CMainFrame*>(frame)->GetMainView()) frame->SetActiveView(view);
}

void CIconListButton::OnLButtonDown(UINT, CPoint)
{
    // The view is made active before Default, so it is already active while the button handles the
    // press.
    ActivateMainView();
    Default();
}

void CIconListButton::OnLButtonUp(UINT, CPoint)
{
    ActivateMainView();
    Default();
}

void CIconListButton::OnLButtonDblClk(UINT, CPoint)
{
    ActivateMainView();
    Default();
}

void CIconListButton::OnRButtonDown(UINT, CPoint)
{
    ActivateMainView();
    Default();
}

void CIconListButton::OnRButtonUp(UINT, CPoint)
{
    ActivateMainView();
    Default();
}

void CIconListButton::OnRButtonDblClk(UINT, CPoint)
{
    ActivateMainView();
    Default();
}
