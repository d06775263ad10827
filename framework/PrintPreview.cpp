/*
 * Lays a child window over a view's frame and shows its printed pages one at a time. Open starts
 * the job through the view's OnPreparePrinting and OnBeginPrinting and attaches the printer DC
 * that m_info holds. ShowPage asks RenderPage to record the view's OnPrepareDC and OnPrint into an
 * enhanced metafile on that printer, and OnPaint plays the kept metafile scaled into PageRect. The
 * last page is learnt when the view declines a page, and the Next and Prev buttons follow it.
 * Destroying the window ends the job and tells the view, and PostNcDestroy deletes the object.
 */
#include "framework/PrintPreview.h"

#include "framework/FrameWnd.h"
#include "framework/FrameworkRes.h"
#include "framework/ModalSeam.h"

namespace {
// The strip at the top that holds the buttons; PageRect and OnEraseBkgnd both keep the page out of
// it.
constexpr int kButtonBarHeight = 32;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 24;
constexpr int kPageGap = 12;  // grey border around the shown page
}  // namespace

BEGIN_MESSAGE_MAP(CPreviewWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(AFX_ID_PREVIEW_PRINT, &CPreviewWnd::OnButtonPrint)
    ON_BN_CLICKED(AFX_ID_PREVIEW_NEXT, &CPreviewWnd::OnButtonNext)
    ON_BN_CLICKED(AFX_ID_PREVIEW_PREV, &CPreviewWnd::OnButtonPrev)
    ON_BN_CLICKED(AFX_ID_PREVIEW_CLOSE, &CPreviewWnd::OnButtonClose)
END_MESSAGE_MAP()

CPreviewWnd::CPreviewWnd(CView* pView) : m_pView(pView) { m_info.m_bPreview = TRUE; }

CPreviewWnd::~CPreviewWnd()
{
    if (m_hPage) ::DeleteEnhMetaFile(m_hPage);
    // The print information owns the printer's device context.
    m_printerDC.Detach();
}

BOOL CPreviewWnd::Open()
{
    // The view fills m_info here. Without a printer DC there is nothing to lay pages out on, so
    // the preview refuses before any window exists.
    if (!m_pView->OnPreparePrinting(&m_info) || !m_info.m_pPD->hDC) {
        AfxMessageBox("Print preview needs a default printer, and none is set up.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Attached, not owned: the destructor detaches it again so the print information stays the one
    // that frees it.
    m_printerDC.Attach(m_info.m_pPD->hDC);
    m_pView->OnBeginPrinting(&m_printerDC, &m_info);
    // Marks that OnEndPrinting is owed; the failure path below and OnDestroy each call it once and
    // clear the flag.
    m_bBegun = true;

    CWnd* frame = m_pView->GetParentFrame();
    if (!frame) frame = m_pView->GetParent();
    RECT client{};
    if (frame) frame->GetClientRect(&client);
    const LPCSTR cls = RegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_APPWORKSPACE + 1));
    // Whatever covers the frame's client area must be created before the buttons, which are its
    // children.
    if (!frame || !CreateEx(0, cls, "Print Preview", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, client, frame,
                            AFX_IDW_PREVIEW)) {
        // Creation failed, so OnDestroy will never run; the job begun above is ended here instead.
        m_pView->OnEndPrinting(&m_printerDC, &m_info);
        m_bBegun = false;
        return FALSE;
    }
    const struct {
        CButton& button;
        const char* text;
        UINT id;
    } buttons[] = {{m_btnPrint, "&Print...", AFX_ID_PREVIEW_PRINT},
                   {m_btnNext, "&Next Page", AFX_ID_PREVIEW_NEXT},
                   {m_btnPrev, "Pre&v Page", AFX_ID_PREVIEW_PREV},
                   {m_btnClose, "&Close", AFX_ID_PREVIEW_CLOSE}};
    // Buttons are laid left to right 4 pixels apart: at 90 wide they start at x 4, 98, 192 and
    // 286.
    int x = 4;
    for (const auto& b : buttons) {
        b.button.Create(b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 4, x + kButtonWidth, 4 + kButtonHeight),
                        this, b.id);
        b.button.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
        x += kButtonWidth + 4;
    }
    // ShowPage refuses a page outside m_info's range, and then no page is shown.
    ShowPage(1);
    // Over the frame's bars and view until closed, with the keyboard: keys
    // meant for the preview never reach the view it covers.
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetFocus();
    return TRUE;
}

BOOL CPreviewWnd::PreTranslateMessage(MSG* pMsg)
{
    // Wherever in the preview the focus is (the page or a button).
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        Close();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

HENHMETAFILE CPreviewWnd::RenderPage(UINT nPage)
{
    const HDC printer = m_printerDC.GetSafeHdc();
    const int width = ::GetDeviceCaps(printer, HORZRES), height = ::GetDeviceCaps(printer, VERTRES);
    // The metafile's frame is in hundredths of a millimetre.
    const RECT frame{0, 0, ::MulDiv(width, 2540, ::GetDeviceCaps(printer, LOGPIXELSX)),
                     ::MulDiv(height, 2540, ::GetDeviceCaps(printer, LOGPIXELSY))};
    // Recorded on the printer's DC so the view draws in printer units; the null file name keeps
    // the metafile in memory.
    const HDC meta = ::CreateEnhMetaFileA(printer, nullptr, &frame, nullptr);
    if (!meta) return nullptr;
    CDC dc;
    dc.Attach(meta);
    // The page number is set before OnPrepareDC so the view can judge from it whether the page
    // exists, clearing m_bContinuePrinting if not.
    const UINT previous = m_info.m_nCurPage;
    m_info.m_nCurPage = nPage;
    m_pView->OnPrepareDC(&dc, &m_info);
    const bool drawn = m_info.m_bContinuePrinting != FALSE;
    if (drawn) {
        ::SetRect(&m_info.m_rectDraw, 0, 0, width, height);
        ::DPtoLP(meta, reinterpret_cast<POINT*>(&m_info.m_rectDraw), 2);
        m_pView->OnPrint(&dc, &m_info);
    } else {
        // A page the view declined does not move the current page.
        m_info.m_nCurPage = previous;
    }
    // Detached first so the CDC does not also release the metafile DC; closing ends the recording
    // and yields the handle, which is thrown away when nothing was drawn.
    dc.Detach();
    const HENHMETAFILE page = ::CloseEnhMetaFile(meta);
    if (drawn) return page;
    ::DeleteEnhMetaFile(page);
    return nullptr;
}

bool CPreviewWnd::ShowPage(UINT nPage)
{
    // While the range is still 1..0xFFFF, Next keeps asking until RenderPage returns null.
    if (nPage < m_info.GetMinPage() || nPage > m_info.GetMaxPage()) return false;
    const HENHMETAFILE page = RenderPage(nPage);
    if (!page) {
        // The view ended before this page: the previous one was the last.
        if (m_nCurrentPage) m_info.SetMaxPage(m_nCurrentPage);
        UpdateButtons();
        return false;
    }
    // The old page is freed only once a new one exists, so a failed render keeps the last page on
    // screen.
    if (m_hPage) ::DeleteEnhMetaFile(m_hPage);
    m_hPage = page;
    m_nCurrentPage = nPage;
    UpdateButtons();
    Invalidate(TRUE);
    return true;
}

void CPreviewWnd::UpdateButtons()
{
    if (!m_hWnd) return;
    m_btnNext.EnableWindow(m_nCurrentPage < m_info.GetMaxPage() ? TRUE : FALSE);
    m_btnPrev.EnableWindow(m_nCurrentPage > m_info.GetMinPage() ? TRUE : FALSE);
}

void CPreviewWnd::NextPage() { ShowPage(m_nCurrentPage + 1); }

void CPreviewWnd::PrevPage()
{
    // Page 1 is the lowest asked for here; ShowPage also rejects pages below the view's minimum.
    if (m_nCurrentPage > 1) ShowPage(m_nCurrentPage - 1);
}

void CPreviewWnd::Close()
{
    if (m_hWnd) DestroyWindow();
}

void CPreviewWnd::Print()
{
    // Copied first: Close destroys the window and PostNcDestroy deletes this object, so m_pView
    // cannot be read afterwards.
    CView* view = m_pView;
    Close();
    // Sent once the preview is gone and OnDestroy has ended its job, so the view prints along its
    // own path.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

RECT CPreviewWnd::PageRect() const
{
    RECT client{};
    GetClientRect(&client);
    const HDC printer = m_printerDC.GetSafeHdc();
    // The page's shape in inches, so unequal printer resolutions keep it.
    const double pageW = (double)::GetDeviceCaps(printer, HORZRES) / ::GetDeviceCaps(printer, LOGPIXELSX);
    const double pageH = (double)::GetDeviceCaps(printer, VERTRES) / ::GetDeviceCaps(printer, LOGPIXELSY);
    // Example: a client area of 600 by 500 leaves 576 by 444. A page of 8 by 10.5 inches would be
    // 756 high, too tall, so it becomes 444 high and 338 wide, placed at left 131 and top 44.
    const int areaW = client.right - 2 * kPageGap, areaH = client.bottom - kButtonBarHeight - 2 * kPageGap;
    RECT page{0, 0, 0, 0};
    // An empty rect tells OnPaint to draw nothing, as when the window is smaller than its margins.
    if (areaW <= 0 || areaH <= 0 || pageW <= 0 || pageH <= 0) return page;
    int w = areaW, h = (int)(areaW * pageH / pageW);
    if (h > areaH) {
        h = areaH;
        w = (int)(areaH * pageW / pageH);
    }
    page.left = (client.right - w) / 2;
    page.top = kButtonBarHeight + kPageGap + (areaH - h) / 2;
    page.right = page.left + w;
    page.bottom = page.top + h;
    return page;
}

void CPreviewWnd::OnPaint()
{
    CPaintDC dc(this);
    const RECT page = PageRect();
    if (page.right <= page.left) return;
    dc.FillSolidRect(&page, RGB(255, 255, 255));
    // White is filled first so that a page the view left blank still shows as paper; the playback
    // scales the recorded frame into the rect.
    if (m_hPage) ::PlayEnhMetaFile(dc.GetSafeHdc(), m_hPage, &page);
}

BOOL CPreviewWnd::OnEraseBkgnd(CDC* pDC)
{
    RECT client{};
    GetClientRect(&client);
    // TRUE tells Windows the background is painted, so OnPaint only adds the page over the grey
    // surround and the button strip.
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    RECT bar = client;
    bar.bottom = kButtonBarHeight;
    pDC->FillSolidRect(&bar, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// The page's place depends on the whole client size, so any resize repaints everything.
void CPreviewWnd::OnSize(UINT, int, int) { Invalidate(TRUE); }

void CPreviewWnd::OnDestroy()
{
    // The keyboard goes back to the view the preview covered.
    const HWND focus = ::GetFocus();
    // Focus moves only if it was inside the preview and the view still has a window.
    if (focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)) && m_pView->m_hWnd) m_pView->SetFocus();
    if (m_bBegun) {
        m_bBegun = false;
        m_pView->OnEndPrinting(&m_printerDC, &m_info);
    }
    // The view hears of the close here; after WM_NCDESTROY this object is deleted by
    // PostNcDestroy.
    m_pView->OnPreviewClosed(this);
    CWnd::OnDestroy();
}

// The preview deletes itself, so after a successful Open no caller may delete it.
void CPreviewWnd::PostNcDestroy() { delete this; }
