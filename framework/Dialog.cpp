/*
 * Runs dialogs from resource or in-memory templates. DoModal loads the template and disables the
 * owner, then creates the window with the creation hook set so the new handle is attached to this
 * object. It runs the CWnd modal loop until EndDialog ends it, then re-enables and reactivates the
 * owner and destroys the window. Create and CreateIndirect make a modeless dialog through the same
 * creation step, with no loop and no disabled owner.
 */
#include "framework/Dialog.h"

#include "framework/DialogFit.h"
#include "framework/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK ZvDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Every other message gets FALSE, which leaves it to the dialog manager's default handling.
    if (message != WM_INITDIALOG) return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    BOOL result = TRUE;
    // TRUE lets the system give the first control the keyboard; OnInitDialog returns FALSE when it
    // has placed the focus itself.
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) result = static_cast<CDialog*>(pWnd)->OnInitDialog();
    // Laid out as the dialog wants it, then kept within the screen.
    if (::IsWindow(hWnd) && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)) FitDialogToWorkArea(hWnd);
    return result;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // Only an integer ID fills m_nIDTemplate; a named template leaves it as initialised.
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDTemplate = (UINT)(UINT_PTR)lpszTemplateName;
}

LPCDLGTEMPLATEA CDialog::LoadTemplate(HINSTANCE* phInstance) const
{
    // The resource module is searched first, so its template is used over one of the same name in
    // the executable.
    HINSTANCE candidates[] = {AfxGetResourceHandle(), AfxGetInstanceHandle()};
    for (HINSTANCE hInst : candidates) {
        HRSRC res = ::FindResourceA(hInst, m_lpszTemplateName, (LPCSTR)RT_DIALOG);
        if (!res) continue;
        HGLOBAL data = ::LoadResource(hInst, res);
        if (!data) continue;
        *phInstance = hInst;
        return (LPCDLGTEMPLATEA)::LockResource(data);
    }
    return nullptr;
}

HWND CDialog::GetModalOwner() const
{
    HWND hOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hOwner) {
        CWnd* main = AfxGetMainWnd();
        hOwner = main ? main->m_hWnd : nullptr;
    }
    while (hOwner && (::GetWindowLongPtrA(hOwner, GWL_STYLE) & WS_CHILD)) hOwner = ::GetParent(hOwner);
    return hOwner;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEA lpTemplate, HWND hWndParent, HINSTANCE hInstance)
{
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInstance, lpTemplate, hWndParent, &ZvDlgProc, 0);
    AfxUnhookWindowCreate();
    // Succeeds only when the hook attached the new window to this object.
    return hWnd != nullptr && hWnd == m_hWnd;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATEA lpTemplate = LoadTemplate(&hInst);
    if (!lpTemplate) return -1;

    HWND hOwner = GetModalOwner();
    // Only an owner found enabled is disabled, and only that one is re-enabled, so an owner
    // already disabled by an outer modal dialog stays disabled.
    const bool disableOwner = hOwner && ::IsWindowEnabled(hOwner);
    if (disableOwner) ::EnableWindow(hOwner, FALSE);

    // The result is reset so that one from an earlier run does not carry over.
    m_nModalResult = -1;
    BeginModalState();
    if (CreateDlgIndirect(lpTemplate, hOwner, hInst)) {
        if (ContinueModal()) RunModalLoop();
        // The dialog is hidden before the owner is re-enabled and activated, and it is destroyed
        // only after that.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // With these flags cleared, a later EndDialog call goes to ::EndDialog.
    m_nFlags &= ~(kModalLoop | kContinueModal);

    if (disableOwner) ::EnableWindow(hOwner, TRUE);
    if (hOwner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hOwner);
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDTemplate = (UINT)(UINT_PTR)lpszTemplateName;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATEA lpTemplate = LoadTemplate(&hInst);
    if (!lpTemplate) return FALSE;
    return CreateDlgIndirect(lpTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, AfxGetInstanceHandle());
}

void CDialog::EndDialog(int nResult)
{
    // Inside DoModal this ends the modal loop; a modeless dialog goes to the system's EndDialog
    // instead.
    if (m_nFlags & (kModalLoop | kContinueModal))
        EndModalLoop(nResult);
    else
        ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When UpdateData(TRUE) fails, the dialog stays open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard navigation (Tab, arrows, Enter, Esc) within the dialog.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    // Keys meant for windows outside this dialog are left alone.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    // Returns TRUE when the dialog manager used the message, so it is not dispatched again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
