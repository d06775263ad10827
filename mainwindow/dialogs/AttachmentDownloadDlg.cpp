// The attachment download.
#include "mainwindow/dialogs/AttachmentDownloadDlg.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "app/res/RecordDialogsRes.h"
#include "core/items/Record.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "framework/DataExchange.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/details/AttachmentFileName.h"
#include "mainwindow/dialogs/OpenedCopies.h"

BEGIN_MESSAGE_MAP(CAttachmentDownloadDlg, CDialog)
    ON_BN_CLICKED(IDOK, &CAttachmentDownloadDlg::OnDownload)
END_MESSAGE_MAP()

CAttachmentDownloadDlg::CAttachmentDownloadDlg(CWnd* pParent) : CDialog(IDD_ATTACHMENT_DOWNLOAD, pParent) {}

CAttachmentDownloadDlg::~CAttachmentDownloadDlg() = default;

void CAttachmentDownloadDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_DOWNLOAD_OPEN, m_choice);
}

BOOL CAttachmentDownloadDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_choice = 0;
    UpdateData(FALSE);
    return TRUE;
}

void CAttachmentDownloadDlg::Launch(LPCSTR verb, const CString& path)
{
    // A file goes to its viewer through the process's one opener.
    if (std::strcmp(verb, "open") == 0)
        OpenWithShell(path);
    else
        ::ShellExecuteA(m_hWnd, verb, path, nullptr, nullptr, SW_SHOW);
}

void CAttachmentDownloadDlg::OnDownload()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
    m_writtenPath.Empty();
    if (!m_record || !m_record->HasAttachment()) return;
    // The stored name may hold a folder part: only a plain name joins.
    const CString name = SafeAttachmentFileName(m_record->GetAttachmentName());
    CAttachmentCrypter crypter(m_record->GetAttachmentKey(), m_record->GetAttachmentFileName(), m_attachmentsFolder);
    if (m_choice == 0) {
        // A copy for the viewer: a new file in the temporary folder, written
        // down there before its bytes so that it never outlives the lock,
        // the end or a kill's next start unseen.
        COpenedCopies copies = COpenedCopies::InTemporaryFolder();
        CString written;
        if (const int result = copies.Write(name, crypter, written)) {
            CString text;
            text.Format(IDS_DOWNLOAD_FAILED, (LPCSTR)JoinPath(CAppPrefMgr::GetTempDirectory(), name));
            AfxMessageBox(WithSystemReason(text, result), MB_OK | MB_ICONERROR);
            return;
        }
        m_writtenPath = written;
        Launch("open", written);
        return;
    }
    CString folder;
    CString title;
    title.LoadString(IDS_DOWNLOAD_LOCATION);
    if (!AfxGetModalSeam().BrowseForFolder(m_hWnd, title, nullptr, folder) || folder.IsEmpty()) return;
    const CString target = JoinPath(folder, name);
    if (FileExists(target)) {
        CString question;
        question.Format(IDS_DOWNLOAD_REPLACE_ASK, (LPCSTR)name);
        if (CQuestion(question).Ask() != Answer::Yes) return;
    }
    const int result = crypter.DecryptToFile(target);
    if (result != 0) {
        CString text;
        text.Format(IDS_DOWNLOAD_FAILED, (LPCSTR)target);
        AfxMessageBox(WithSystemReason(text, result), MB_OK | MB_ICONERROR);
        return;
    }
    m_writtenPath = target;
    Launch("explore", folder);
}
