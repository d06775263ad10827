// Printing of the record list (list mode) or of the selected record through
// the framework's print job. The report is laid out once per job with the
// printer's font (CPrintLayout); each page draws the items that fall on it.
#include <algorithm>

#include "app/frame/MainFrm.h"
#include "app/res/Resource.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/users/UserItem.h"
#include "core/winui/TextFitting.h"
#include "framework/ModalSeam.h"
#include "framework/PrintPreview.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/details/DetailsLayout.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/view/PrintCommands.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {
// Equal red, green and blue, so a light grey; it is both the fill and the frame of each GreyBand
// item.
constexpr COLORREF kRecordBandColour = 0xEBEBEB;
// Only visible list columns whose ids lie from kColumnType to kColumnNotes are printed; others are
// skipped when the column list is built.
constexpr int kFirstPrintedColumn = kColumnType;
constexpr int kLastPrintedColumn = kColumnNotes;

// The string resource of the given id.
CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CPrintCommands, CViewConcern)
    ON_COMMAND(ID_FILE_PRINT, &CPrintCommands::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CPrintCommands::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CPrintCommands::OnFilePrintPreview)
    ON_COMMAND(ID_PRINT_RECORD, &CPrintCommands::OnPrintRecord)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_PAGE_SETUP, ID_FILE_PRINT_PREVIEW, &CPrintCommands::OnUpdatePrintCommands)
END_MESSAGE_MAP()

bool CPrintCommands::s_bPrintPreview = false;

// Print and Print Direct both land here, so the command is told apart from the current message.
void CPrintCommands::OnFilePrint()
{
    if (m_view.GetViewMode() != kViewModeList) {
        AfxMessageBox("Printing is available only in \"List View\".", MB_OK);
        return;
    }
    // Print Direct goes to the default printer without the print dialog.
    const MSG* msg = CWnd::GetCurrentMessage();
    const bool direct = msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT;
    m_view.RunPrintJob(direct ? TRUE : FALSE);
}

void CPrintCommands::OnFilePrintPreview()
{
    if (m_view.GetViewMode() != kViewModeList) {
        AfxMessageBox("Print preview is available only in \"List View\".", MB_OK);
        return;
    }
    // Undone by the next drawing of the view, when the preview has closed.
    m_view.GetPluginLink().SetBusy(1);
    // The tool bar stays disabled while the preview is up; OnViewDrawn enables it again.
    if (CMainFrame* frame = m_view.Frame()) frame->GetDialogToolbar().DisableBar();
    // Static, so the first drawing of the view after the preview closes knows there is something
    // to undo.
    s_bPrintPreview = true;
    // Without a printer nothing opens, and the next drawing undoes them now.
    if (!m_view.DoPrintPreview()) m_view.Invalidate(FALSE);
}

void CPrintCommands::OnViewDrawn()
{
    // Runs on every drawing of the view; only the first one after a preview began does anything.
    if (!s_bPrintPreview) return;
    s_bPrintPreview = false;
    m_view.GetPluginLink().SetBusy(0);
    if (CMainFrame* frame = m_view.Frame()) frame->GetDialogToolbar().EnableBar();
}

void CPrintCommands::EndPreview()
{
    if (CPreviewWnd* preview = m_view.GetPrintPreview()) preview->Close();
}

void CPrintCommands::OnUpdatePrintCommands(CCmdUI* pCmdUI)
{
    const bool noPrint = CAppPrefMgr::GetInstance()->GetPrefs()->GetNoPrint(CZorvikanDesktopApp::GetPrefsSection());
    pCmdUI->Enable(noPrint ? FALSE : TRUE);
}

void CPrintCommands::OnPrintRecord()
{
    // Switches LayOutReport to the selected record for this job only; OnPreparePrinting and
    // OnEndPrinting also clear it, so no later job inherits it.
    m_bPrintRecord = true;
    m_view.RunPrintJob(FALSE);
    // A cancelled print dialog ends the job before its end is reached.
    m_bPrintRecord = false;
}

BOOL CPrintCommands::OnPreparePrinting(CPrintInfo* pInfo)
{
    // A cancelled print dialog fails here, and no other step of the job follows, so the record
    // choice is cleared now.
    if (m_view.DoPreparePrinting(pInfo)) return TRUE;
    m_bPrintRecord = false;
    return FALSE;
}

void CPrintCommands::OnBeginPrinting(CDC* pDC, CPrintInfo*)
{
    LOGFONTA font = m_view.GetListFontDescription();
    // Ten points in printer pixels, negative to request character height: at 600 dots per inch,
    // 600 * 10 / 72 gives -83.
    font.lfHeight = -(pDC->GetDeviceCaps(LOGPIXELSY) * 10 / 72);
    m_printerFont.DeleteObject();
    m_printerFont.CreateFontIndirect(&font);
    CFont* old = pDC->SelectObject(&m_printerFont);
    TEXTMETRICA tm{};
    pDC->GetTextMetrics(&tm);
    // Line height includes external leading; the layout gets the plain text height separately.
    m_nPrinterLineHeight = tm.tmHeight + tm.tmExternalLeading;
    // A third of an inch: 200 pixels at 600 dots per inch.
    m_nPrintMargin = pDC->GetDeviceCaps(LOGPIXELSX) / 3;
    m_nPrintPageWidth = pDC->GetDeviceCaps(HORZRES);
    // OnPrepareDC copies this flag into m_bContinuePrinting before each page; OnPrint clears it
    // after the last page, which ends the job.
    m_bPrinting = true;
    // Laid out while the printer font is selected, so the measured widths match what OnPrint
    // draws; the previous font is restored afterwards.
    m_printLayout = LayOutReport(pDC);
    pDC->SelectObject(old);
}

void CPrintCommands::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    m_view.CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo) return;
    // The viewport is then moved to this page's origin from CPrintLayout, so the items of each
    // page draw from its top.
    pInfo->m_bContinuePrinting = m_bPrinting ? TRUE : FALSE;
    ::SetViewportOrgEx(pDC->GetSafeHdc(), 0,
                       CPrintLayout::PageOriginY((int)pInfo->m_nCurPage, pDC->GetDeviceCaps(VERTRES)), nullptr);
}

std::unique_ptr<CPrintLayout> CPrintCommands::LayOutReport(CDC* pDC)
{
    // A null layout makes OnPrint draw one blank page and end the job.
    if (m_view.IsLocked()) return nullptr;
    PrintMetrics metrics;
    metrics.pageWidth = m_nPrintPageWidth;
    metrics.pageHeight = pDC->GetDeviceCaps(VERTRES);
    metrics.margin = m_nPrintMargin;
    metrics.lineHeight = m_nPrinterLineHeight;
    TEXTMETRICA tm{};
    pDC->GetTextMetrics(&tm);
    metrics.textHeight = tm.tmHeight;
    const HDC dc = pDC->GetSafeHdc();
    PrintMeasure measure{[pDC](const CString& text) { return (int)pDC->GetTextExtent(text).cx; },
                         [dc](const CString& text, int width) { return CountCharsThatFit(dc, text, width); }};
    auto layout = std::make_unique<CPrintLayout>(metrics, measure);

    CString title;
    CUserItem* user = m_view.CurrentUser();
    // With no current user, the title carries an empty name.
    title.Format(IDS_PRINT_REPORT_TITLE, (LPCSTR)Loaded(IDS_PRODUCT_NAME), user ? (LPCSTR)user->GetDisplayName() : "");
    layout->AddHeading(title);

    const RecordNames names{m_view.GetDatabase().GetTypes(), m_view.GetDatabase().GetCategories()};
    if (m_bPrintRecord) {
        CRecord* record = m_view.GetSelectedRecord();
        // No selected record: the report holds only its heading.
        if (!record) return layout;
        std::vector<PrintRecordRow> rows;
        int labelWidth = 0;
        const CString attachmentLabel = Loaded(IDS_LABEL_ATTACHMENT);
        for (const DetailsRow& row :
             DetailsBodyRows(*record, names.types, names.categories, m_view.IsRevealing(), CString())) {
            // The attachment is not printed, though it sets the labels' width.
            if (row.field < 0 && !rows.empty()) continue;
            // A row with a negative field is kept only as the first row and printed under the
            // Category label.
            const CString label = row.field < 0 ? Loaded(IDS_LABEL_CATEGORY) : row.label;
            rows.push_back({label, row.value});
            // The label column is as wide as the widest label measured with the printer font.
            labelWidth = std::max(labelWidth, (int)pDC->GetTextExtent(label).cx);
        }
        if (record->HasAttachment()) labelWidth = pDC->GetTextExtent(attachmentLabel).cx;
        // Kept for the Icon items, which DrawPrintItem draws later.
        m_nPrintIcon = m_view.ShownIconOf(*record);
        // The first field is masked unless the view is revealing.
        layout->AddRecord(record->GetFieldDisplayText(0, !m_view.IsRevealing()), rows, labelWidth,
                          Loaded(IDS_LABEL_NOTE), record->GetNotes());
        return layout;
    }

    // An empty database prints only the heading.
    if (m_view.GetDatabase().GetRecords().GetCount() == 0) return layout;
    std::vector<int> columns;
    for (int k = 0; k < m_view.GetListColumns().GetVisibleCount(); ++k) {
        const int column = m_view.GetListColumns().GetVisibleColumnId(k);
        if (column >= kFirstPrintedColumn && column <= kLastPrintedColumn) columns.push_back(column);
    }
    // The list's own column titles head the printed columns; the notes
    // column, whose header shows a picture, is headed by its label.
    std::vector<PrintCell> headings;
    const CTypeItem* chosen = m_view.GetChosenType();
    for (int column : columns) {
        // Titles follow the chosen type, as the list's headers do.
        CString title = RecordColumnTitle(column, chosen);
        if (column == kColumnNotes) {
            title = Loaded(IDS_LABEL_NOTE);
            // Trailing colons go, so a label such as "Notes:" heads the column as "Notes".
            title.TrimRight(':');
        }
        headings.push_back({column, title});
    }
    // The list's rows in their order, from the records the list holds.
    const std::vector<CRecord*> none;
    // Without a created list window there are no rows to print.
    const std::vector<CRecord*>& listed = m_view.GetRecordList().m_hWnd ? m_view.GetRecordList().GetRecords() : none;
    std::vector<std::vector<PrintCell>> rows;
    rows.reserve(listed.size());
    for (const CRecord* record : listed) {
        if (!record) continue;
        std::vector<PrintCell> cells;
        for (int column : columns) {
            // The notes column prints the raw notes; every other column gets the list's cell text,
            // masked unless revealing.
            const CString text = column == kColumnNotes ? record->GetNotes()
                                                        : RecordCellText(*record, column, names, m_view.IsRevealing());
            cells.push_back({column, text});
        }
        rows.push_back(std::move(cells));
    }
    // Passes the count of all visible columns, including those that are not printed, alongside the
    // printed headings.
    layout->AddList(m_view.GetListColumns().GetVisibleCount(), headings, rows);
    return layout;
}

void CPrintCommands::DrawPrintItem(CDC* pDC, const PrintItem& item)
{
    RECT rect{item.left, item.top, item.right, item.bottom};
    switch (item.kind) {
    case PrintItem::Text: pDC->DrawText(item.text, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX); break;
    case PrintItem::EllipsisText:
        pDC->DrawText(item.text, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        break;
    case PrintItem::Rule:
        pDC->MoveTo(item.left, item.top);
        pDC->LineTo(item.right, item.top);
        break;
    case PrintItem::GreyBand: {
        // Filled and framed in the same grey; the text colour is then set to the button text
        // colour for the text drawn over the band.
        pDC->FillSolidRect(&rect, kRecordBandColour);
        CBrush frame;
        frame.CreateSolidBrush(kRecordBandColour);
        pDC->FrameRect(&rect, &frame);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        break;
    }
    case PrintItem::Icon: m_view.DrawItemIcon(pDC, CRect(rect), m_nPrintIcon); break;
    }
}

void CPrintCommands::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    const int page = (int)pInfo->m_nCurPage;
    // Locked: a blank page, and the job ends with it.
    if (!m_view.IsLocked() && m_printLayout) {
        CFont* old = pDC->SelectObject(&m_printerFont);
        // Transparent, so text drawn over a grey band keeps the band behind it.
        pDC->SetBkMode(TRANSPARENT);
        for (const PrintItem& item : m_printLayout->Items())
            if (item.page == page) DrawPrintItem(pDC, item);
        pDC->SelectObject(old);
    }
    // The job ends on the layout's last page: with three pages, page 3 is last. Locked or without
    // a layout, the first page is last.
    const bool last = m_view.IsLocked() || !m_printLayout || page >= m_printLayout->PageCount();
    if (!last) return;
    // A preview is ended by capping its page count at this page; a real print ends through
    // m_bPrinting at the next OnPrepareDC.
    if (pInfo->m_bPreview)
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    else
        m_bPrinting = false;
}

void CPrintCommands::OnEndPrinting(CDC*, CPrintInfo*)
{
    // Runs however the job ended, so every per-job choice, the font and the layout are dropped
    // here.
    m_bPrintRecord = false;
    m_bPrinting = false;
    m_printerFont.DeleteObject();
    m_printLayout.reset();
}
