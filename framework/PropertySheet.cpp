/*
 * Wraps the common-controls property sheet around CPropertyPage dialogs. Each page's PROPSHEETPAGE
 * header carries the page object's pointer, and the sheet window is created modeless through
 * PropertySheetA while the creation hook attaches it to the CPropertySheet. Sheet notifications
 * reach each page's OnNotify, which calls the page's virtual handlers and records OK, Cancel or
 * Finish on the sheet through NoteResult. DoModal disables the owner and runs the framework's own
 * modal loop, which ContinueModal ends once the sheet has no current page. The page headers are
 * rebuilt from the page objects each time a sheet is created.
 */
#include "framework/PropertySheet.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/DialogFit.h"
#include "framework/FrameworkRes.h"
#include "framework/ResourceModuleWin.h"
#include "framework/WinApp.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
// The dialog procedure of the pages: the page object takes the window over
// when it is initialised (the sheet creates page windows itself).
INT_PTR CALLBACK ZvPageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // Only WM_INITDIALOG is answered here; every other message returns FALSE and is left to the
    // dialog manager's default handling.
    if (message != WM_INITDIALOG) return FALSE;
    // For a property page's WM_INITDIALOG, lParam is the page's PROPSHEETPAGE, whose own lParam
    // holds the object pointer the constructor stored.
    auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
    auto* page = reinterpret_cast<CPropertyPage*>(psp->lParam);
    if (!page) return TRUE;
    // Attach refuses an object that already holds a window, so such a page keeps the window it
    // has.
    if (!page->m_hWnd) page->SubclassWindow(hWnd);
    return page->OnInitDialog();
}

HINSTANCE TemplateModule(LPCSTR lpszTemplate)
{
    // The template is looked for in the resource module first and in the executable after, so a
    // page whose template lives in either one loads.
    HINSTANCE hRes = AfxGetResourceHandle();
    if (::FindResourceA(hRes, lpszTemplate, (LPCSTR)RT_DIALOG)) return hRes;
    return AfxGetInstanceHandle();
}
}  // namespace

// ---- CPropertyPage ------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    m_psp.pfnDlgProc = &ZvPageDlgProc;
    m_psp.lParam = (LPARAM)this;
    // Without a caption that loads, PSP_USETITLE stays off and the tab takes the template's own
    // caption.
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) m_psp.dwFlags |= PSP_USETITLE;
}

CPropertySheet* CPropertyPage::GetSheet() const
{
    // FromHandlePermanent knows only windows that have a framework object, so a page in any other
    // parent gets nullptr.
    CWnd* parent = FromHandlePermanent(::GetParent(m_hWnd));
    return parent && parent->IsKindOf(RUNTIME_CLASS(CPropertySheet)) ? static_cast<CPropertySheet*>(parent) : nullptr;
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Leaving a page saves and validates its controls; a failed exchange keeps the person on that
// page, since PSN_KILLACTIVE answers TRUE.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    // Apply defaults to OnOK, so a page that overrides only OnOK still saves on both Apply and OK.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

// FALSE leaves keys to the sheet's PreTranslateMessage, which handles the dialog keys for every
// page.
BOOL CPropertyPage::PreTranslateMessage(MSG*) { return FALSE; }

void CPropertyPage::SetModified(BOOL bChanged) const
{
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet) ::SendMessageA(sheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, (WPARAM)m_hWnd, 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from the page's own controls go the usual way; only those from the sheet
    // window are sheet notifications.
    if (!nm || nm->hwndFrom != ::GetParent(m_hWnd)) return CDialog::OnNotify(wParam, lParam, pResult);
    CPropertySheet* sheet = GetSheet();
    LRESULT result = 0;
    switch (nm->code) {
    // -1 refuses activation, and the sheet then moves on to another page.
    case PSN_SETACTIVE: result = OnSetActive() ? 0 : -1; break;
    case PSN_KILLACTIVE: result = OnKillActive() ? FALSE : TRUE; break;
    case PSN_APPLY:
        result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        // lParam TRUE: the sheet closes (OK) rather than applies.
        if (sheet && result == PSNRET_NOERROR && reinterpret_cast<PSHNOTIFY*>(lParam)->lParam) sheet->NoteResult(IDOK);
        break;
    case PSN_RESET:
        OnReset();
        // Cancel is recorded on the sheet, matching what the sheet's OnCommand set on a Cancel
        // click.
        if (sheet) sheet->NoteResult(IDCANCEL);
        break;
    case PSN_QUERYCANCEL: result = OnQueryCancel() ? FALSE : TRUE; break;
    case PSN_WIZNEXT: result = OnWizardNext(); break;
    case PSN_WIZBACK: result = OnWizardBack(); break;
    case PSN_WIZFINISH:
        result = OnWizardFinish() ? FALSE : TRUE;
        // Only a finish the page accepts ends the wizard with ID_WIZFINISH; TRUE keeps the wizard
        // open.
        if (sheet && !result) sheet->NoteResult(ID_WIZFINISH);
        break;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // The sheet may read the answer from either place.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    *pResult = result;
    return TRUE;
}

// ---- CPropertySheet ---------------------------------------------------------------

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage)
{}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_pages.push_back(pPage);
    if (m_hWnd) {
        // A page added to a live sheet gets its header built here, as CreateSheet does for the
        // pages present at creation; CreatePropertySheetPageA copies the header, so a local copy
        // serves.
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.hInstance = TemplateModule(psp.pszTemplate);
        if (psp.dwFlags & PSP_USETITLE) psp.pszTitle = pPage->m_strCaption;
        HPROPSHEETPAGE h = ::CreatePropertySheetPageA(&psp);
        if (h) SendMessage(PSM_ADDPAGE, 0, (LPARAM)h);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int index = GetPageIndex(pPage);
    if (index < 0) return;
    // The sheet window drops the page by index before the vector does, so both agree on which
    // index that is.
    if (m_hWnd) SendMessage(PSM_REMOVEPAGE, (WPARAM)index, 0);
    m_pages.erase(m_pages.begin() + index);
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : (int)(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Before creation the start page stands for the active one, clamped to the last page: with 3
    // pages and a start page of 5, the third page is returned.
    if (!m_hWnd) return m_pages.empty() ? nullptr : m_pages[std::min<size_t>(m_nStartPage, m_pages.size() - 1)];
    HWND hPage = (HWND)SendMessage(PSM_GETCURRENTPAGEHWND);
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd && p->m_hWnd == hPage) return p;
    return nullptr;
}

int CPropertySheet::GetActiveIndex() const { return GetPageIndex(GetActivePage()); }

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (!m_hWnd) {
        // Kept until creation, where CreateSheet clamps it into range.
        m_nStartPage = (UINT)nPage;
        return TRUE;
    }
    return (BOOL)SendMessage(PSM_SETCURSEL, (WPARAM)nPage, 0);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle)
{
    m_strCaption = lpszText;
    if (m_hWnd) SendMessage(PSM_SETTITLEA, nStyle, (LPARAM)lpszText);
}

int CALLBACK ZvSheetCallback(HWND, UINT, LPARAM) { return 0; }

BOOL CPropertySheet::CreateSheet(HWND hWndParent, DWORD, DWORD)
{
    // Kept in a member because the sheet reads the headers through ppsp while it builds its pages.
    m_pageHeaders.clear();
    for (CPropertyPage* page : m_pages) {
        PROPSHEETPAGEA psp = page->m_psp;
        psp.hInstance = TemplateModule(psp.pszTemplate);
        if (psp.dwFlags & PSP_USETITLE) psp.pszTitle = page->m_strCaption;
        m_pageHeaders.push_back(psp);
    }
    // A sheet with no pages is not created; nPages - 1 below would otherwise wrap to the largest
    // UINT.
    if (m_pageHeaders.empty()) return FALSE;

    AfxInitCommonControls(ICC_WIN95_CLASSES);
    m_psh.dwSize = sizeof(m_psh);
    // Modeless even for DoModal: PropertySheetA then returns the window at once, and DoModal runs
    // its own loop over it.
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS;
    if (m_bWizard) m_psh.dwFlags |= PSH_WIZARD;
    m_psh.hwndParent = hWndParent;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = (UINT)m_pageHeaders.size();
    // Example: with 4 pages and a start page of 9, the sheet opens at index 3.
    m_psh.nStartPage = std::min<UINT>(m_nStartPage, m_psh.nPages - 1);
    m_psh.ppsp = m_pageHeaders.data();

    // The hook attaches the first window created on this thread, the sheet itself, to this object;
    // the handle check below confirms that it did.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::PropertySheetA(&m_psh);
    AfxUnhookWindowCreate();
    if (!hWnd || hWnd != m_hWnd) return FALSE;
    OnInitDialog();
    // Laid out as the sheet wants it, then kept within the screen.
    FitDialogToWorkArea(m_hWnd);
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

INT_PTR CPropertySheet::DoModal()
{
    // The parent given, else the main window, is climbed to its top-level window, since a child
    // window cannot own the sheet.
    HWND hOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hOwner) {
        CWnd* main = AfxGetMainWnd();
        hOwner = main ? main->m_hWnd : nullptr;
    }
    while (hOwner && (::GetWindowLongPtrA(hOwner, GWL_STYLE) & WS_CHILD)) hOwner = ::GetParent(hOwner);
    const bool disableOwner = hOwner && ::IsWindowEnabled(hOwner);
    // Only an owner that was enabled is disabled, so one disabled by an outer modal loop is not
    // enabled again afterwards.
    if (disableOwner) ::EnableWindow(hOwner, FALSE);

    m_nModalResult = -1;
    BeginModalState();
    if (CreateSheet(hOwner, 0, 0)) {
        if (ContinueModal()) RunModalLoop();
    } else {
        // Creation failed, so the loop must not start.
        m_nFlags &= ~kContinueModal;
    }
    m_nFlags &= ~(kModalLoop | kContinueModal);

    if (disableOwner) ::EnableWindow(hOwner, TRUE);
    // Activation goes back to the owner before the sheet is destroyed.
    if (hOwner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hOwner);
    if (m_hWnd) DestroyWindow();
    // -1 means no page reported an outcome, which counts as Cancel.
    return m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    // Marks the sheet modeless; a parent given here replaces the constructor's.
    m_bModeless = TRUE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateSheet(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, dwStyle, dwExStyle);
}

BOOL CPropertySheet::ContinueModal()
{
    if (!CWnd::ContinueModal()) return FALSE;
    // The sheet has finished (OK, Cancel, Finish) once it has no page left.
    if (!SendMessage(PSM_GETCURRENTPAGEHWND)) {
        // Clearing the flag makes every later check stop too, including RunModalLoop's own.
        m_nFlags &= ~kContinueModal;
        return FALSE;
    }
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    // A running modal loop is ended and DoModal then destroys the window; a sheet with no loop is
    // destroyed at once.
    if (m_nFlags & (kModalLoop | kContinueModal))
        EndModalLoop(nEndID);
    else if (m_hWnd)
        DestroyWindow();
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only Cancel is noted here; OK and Finish are noted by the pages that accept them.
    if (HIWORD(wParam) == BN_CLICKED && (id == IDCANCEL))
        m_nModalResult = (int)id;  // confirmed by the pages' PSN_RESET
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages meant for the sheet or its children are offered to
    // PSM_ISDIALOGMESSAGE, which handles Tab, Enter and Esc for every page.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return (BOOL)SendMessage(PSM_ISDIALOGMESSAGE, 0, (LPARAM)pMsg);
}
