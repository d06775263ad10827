/*
 * Serves the application's import and export calls by passing each one to an exchange layer
 * function or dialog and turning the result into the service's types. The service keeps no state
 * between calls. Several methods share their code with the backup service through
 * ExchangeMessageText, ExportOutcomeOf and the same dialogs.
 */
#include "exchange/dialogs/ExchangeService.h"

#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/Record.h"
#include "exchange/dialogs/ConfirmationDlg.h"
#include "exchange/dialogs/ExchangeMessages.h"
#include "exchange/dialogs/ExportDialogs.h"
#include "exchange/dialogs/GetImportPasswordDlg.h"
#include "exchange/import/ExchangeImport.h"
#include "exchange/mail/MapiMail.h"
#include "exchange/writers/ExportWriter.h"
#include "exchange/zip/FolderZip.h"

CString CExchangeService::MessageText(unsigned messageId) { return ExchangeMessageText(messageId); }

IExchangeService::ImportFile CExchangeService::ReadImportFile(const CString& path, int format,
                                                              const BlowfishKeyPtr& masterKey)
{
    ImportFileCheck check = PrepareImportFile(path, format, masterKey);
    ImportFile file;
    file.messageId = check.messageId;
    file.format = check.format;
    // The text is moved rather than copied, since check is a local that ends here.
    file.text = std::move(check.text);
    file.needsPassword = check.needsPassword;
    file.cipher = check.cipher;
    return file;
}

BlowfishKeyPtr CExchangeService::AskImportPassword(CWnd* parent, const std::string& text)
{
    CGetImportPasswordDlg dlg(parent, text);
    // Cancel gives a null cipher; OK gives the cipher the dialog holds after the password was
    // entered.
    if (dlg.DoModal() != IDOK) return nullptr;
    return dlg.m_cipher;
}

CString CExchangeService::ImportText(CDatabaseObj& db, int format, const std::string& text,
                                     const BlowfishContext* cipher, const CString& sourcePath,
                                     const CString& attachmentsFolder, CNotifyProviderList* notices,
                                     std::vector<CRecord*>& imported)
{
    ImportResult result;
    ImportExchangeText(db, format, text, cipher, sourcePath, attachmentsFolder, notices, result);
    // Records are appended, not assigned, so several calls can gather their records in one vector.
    // Only the notice text is returned, not the full report.
    imported.insert(imported.end(), result.imported.begin(), result.imported.end());
    return result.NoticeText();
}

void CExchangeService::ShowImported(CWnd* parent, const std::vector<CRecord*>& records, const CString& leftOut)
{
    CConfirmationDlg dlg(parent);
    // The records go into the dialog as CBaseItem pointers, which it lists by their first field.
    // Import mode hides the Yes button.
    dlg.m_items.assign(records.begin(), records.end());
    dlg.m_bImportMode = true;
    dlg.m_strLeftOut = leftOut;
    // The result is not read: in import mode the dialog has only OK.
    dlg.DoModal();
}

bool CExchangeService::ShowTip(CWnd* parent, int kind)
{
    CWinApp* app = AfxGetApp();
    // The tip gets the current user only when the running application is the desktop application;
    // otherwise it gets a null user.
    CUserItem* user = app && app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp))
                          ? static_cast<CZorvikanDesktopApp*>(app)->GetCurrentUser()
                          : nullptr;
    CExportImportTipDlg dlg(parent, kind, user);
    return dlg.DoModal() == IDOK;
}

bool CExchangeService::AskExportScope(CWnd* parent, int format, const std::function<bool(int)>& hasAttachmentInScope,
                                      ExportScope& choice)
{
    // The email flag picks the dialog's email or export mode. hasAttachmentInScope is handed to
    // the dialog unchanged.
    CExportRecordsDlg dlg(parent, hasAttachmentInScope,
                          choice.email ? CExportRecordsDlg::kEmail : CExportRecordsDlg::kExport);
    dlg.m_nFormat = format;
    dlg.m_nScope = choice.scope;
    dlg.m_strName = choice.name;
    // On cancel, choice is left as it came. On OK, scope, name and both attachment flags are
    // written back; the format is not.
    if (dlg.DoModal() != IDOK) return false;
    choice.scope = dlg.m_nScope;
    choice.name = dlg.m_strName;
    choice.withAttachments = dlg.m_bWithAttachments != FALSE;
    choice.hasAttachments = dlg.m_bHasAttachments;
    return true;
}

bool CExchangeService::AskExportFolderName(CWnd* parent, const CString& folder, CString& path)
{
    CGetFileNameDlg dlg(parent);
    dlg.m_strPath = folder;
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.m_strPath;
    return true;
}

ExportOutcome CExchangeService::WriteExport(const CDatabaseObj& db, int format,
                                            const std::vector<const CRecord*>& records, bool withAttachments,
                                            const CString& path, const BlowfishContext* cipher,
                                            const CString& attachmentsFolder)
{
    ExportShortfall shortfall;
    const unsigned result =
        WriteExportFile(db, format, records, withAttachments, path, cipher, attachmentsFolder, &shortfall);
    // false asks ExportOutcomeOf for the wording of an export rather than of a backup.
    return ExportOutcomeOf(result, shortfall, false);
}

ExportOutcome CExchangeService::WriteExportIn(const CDatabaseObj& db, int format,
                                              const std::vector<const CRecord*>& records, bool withAttachments,
                                              const zvos::HeldFolder& folder, const CString& name,
                                              const BlowfishContext* cipher, const CString& attachmentsFolder)
{
    ExportShortfall shortfall;
    const unsigned result =
        ::WriteExportIn(db, format, records, withAttachments, folder, name, cipher, attachmentsFolder, &shortfall);
    return ExportOutcomeOf(result, shortfall, false);
}

// The :: calls the free zip function, not this member of the same name.
bool CExchangeService::ZipExportFolder(const CString& folder) { return ::ZipExportFolder(folder); }

bool CExchangeService::ZipExportFolderIn(const zvos::HeldFolder& folder, const CString& name)
{
    return ::ZipExportFolderIn(folder, name);
}

unsigned long CExchangeService::SendFileByMail(HWND owner, const CString& path, const CString& subject)
{
    // The mail result is returned as it is, from a CMapiMail that lasts only for this call.
    return CMapiMail(owner).SendFile(path, subject);
}
