// The main view's side of bringing records in from files and writing them
// out: the File > Import and File > Export commands, the import of a file
// named on the command line or dropped on the view, and what follows an
// import (the one record-change order, the combos, the list).
#include "mainwindow/view/ExchangeCommands.h"

#include <commctrl.h>

#include <cstring>
#include <unordered_map>

#include "app/history/LogEvents.h"
#include "app/logon/GetExportPasswordDlg.h"
#include "app/res/ExchangeRes.h"
#include "app/res/Resource.h"
#include "app/services/ExchangeService.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/os/ChangeNotify.h"
#include "core/os/FileUtils.h"
#include "core/os/PathUtils.h"
#include "core/os/ShellFileOps.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/MasterPwdMgr.h"
#include "framework/CommonDialogs.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/RecordColumns.h"
#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/records/ViewRecordChangeSteps.h"
#include "mainwindow/view/NothingToExport.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/progress/BusyProgress.h"

namespace {

// Import and export formats of the commands.
const int kFormatDatabase = 0;
const int kFormatExportText = 1;
// OnExportZkv3 exports with this value, while OnExportZkv4 uses kFormatZkv3; the menu names and
// the constants differ by one.
const int kFormatZkv2 = 3;
const int kFormatZkv3 = 4;
// Folder import and export; an export without attachments falls back to kFormatZkv3, a single
// file.
const int kFormatZkvFolder = 5;
const int kFormatTopSecret = 8;
const int kFormatEWallet = 11;
const int kFormat1Password = 12;
// Passed where the file itself settles the format: ReadImportFile hands the settled format back in
// file.format, and ImportFile imports with that value, not with the one it was given.
const int kFormatFromContent = 13;

// Shown before the eWallet import; only a Yes goes on to the file dialog.
const char kEWalletFirst[] =
    "You would need to modify your eWallet TXT file to Import into Zorvikan. Open your eWallet export file in a text "
    "editor like Notepad \nor TextEdit. Add a colon \":\" after each field label (eg. Credit card number). Then save "
    "the file (keep the file type as TXT). Now import \nit into Zorvikan. Are you ready to perform the eWallet TXT "
    "import?";
const char kMailQuestion[] = "Do you also want to email this File?";
const char kMailSubject[] = "Exported File";
const char kImportCaption[] = "Import";
const char kImportText[] = "Importing records is in progress...";
// Shown before the 1Password import; only a Yes goes on to the file dialog.
const char k1PasswordFirst[] =
    "To import a 1Password TXT file, open 1Password, go to File > Export All Text File. Uncheck thefollowing fields: "
    "contentsHash, tags, securityLevel. Are you ready to perform the 1Password TXT import?";

// Resource strings here serve as dialog filter lists and titles.
CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The count is cast to int to match %d; for example, 3 gives "3 item(s) were imported."
CString ImportedCountText(size_t count)
{
    CString text;
    text.Format("%d item(s) were imported.", (int)count);
    return text;
}

// Empty when there is no current user; the restore path then deletes no folder.
CString AttachmentsFolderOf(CUserItem* user)
{
    return user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
}

}  // namespace

// Each File > Import and File > Export menu command reaches one thin handler below, and each
// handler calls ImportWithDialog or ExportWithDialog with a format and a resource string.
BEGIN_MESSAGE_MAP(CExchangeCommands, CViewConcern)
    ON_COMMAND(ID_IMPORT_ZKV_FOLDER, &CExchangeCommands::OnImportZkvFolder)
    ON_COMMAND(ID_IMPORT_ZKV, &CExchangeCommands::OnImportZkv)
    ON_COMMAND(ID_IMPORT_CSV, &CExchangeCommands::OnImportCsv)
    ON_COMMAND(ID_IMPORT_1PASSWORD, &CExchangeCommands::OnImport1Password)
    ON_COMMAND(ID_IMPORT_EWALLET, &CExchangeCommands::OnImportEWallet)
    ON_COMMAND(ID_IMPORT_YAPS, &CExchangeCommands::OnImportYaps)
    ON_COMMAND(ID_IMPORT_CRYPTINFO, &CExchangeCommands::OnImportCryptinfo)
    ON_COMMAND(ID_IMPORT_MOBILESAFE, &CExchangeCommands::OnImportMobileSafe)
    ON_COMMAND(ID_IMPORT_TOPSECRET, &CExchangeCommands::OnImportTopSecret)
    ON_COMMAND(ID_IMPORT_DATABASE, &CExchangeCommands::OnImportDatabase)
    ON_COMMAND(ID_EXPORT_ZKV3, &CExchangeCommands::OnExportZkv3)
    ON_COMMAND(ID_EXPORT_ZKV4, &CExchangeCommands::OnExportZkv4)
    ON_COMMAND(ID_EXPORT_CSV, &CExchangeCommands::OnExportCsv)
END_MESSAGE_MAP()

// ---- Import -------------------------------------------------------------------------

void CZorvikanDesktopView::ImportFileAsk(const CString& path, BOOL ask)
{
    // A file handed over by a second start waits until the user's database
    // is open and the program unlocked, and its question never comes up over
    // another one's: nothing is imported into a database that is not yet
    // the user's, nor asked over the log-on prompt.
    GetLockGate().CarryOutOrHold([this, path, ask] { m_exchangeCommands.ImportFileAsk(path, ask); });
}

// With ask set, the question names only the file, not its folder, and any answer but Yes ends
// here. The import leaves the format to the file and never restores.
void CExchangeCommands::ImportFileAsk(const CString& path, BOOL ask)
{
    if (ask) {
        CString text;
        text.Format(IDS_IMPORT_FILE_ASK, (LPCSTR)GetFileNameOfPath(path));
        if (CQuestion(text).Ask() != Answer::Yes) return;
    }
    std::vector<CRecord*> imported;
    CString leftOut;
    // The result is ignored: an error has already shown its own message, and a successful import
    // shows nothing unless lines were left out.
    ImportFile(kFormatFromContent, path, imported, leftOut, false);
    // No confirmation follows a file from the command line, but lines left
    // out are never dropped without a word.
    if (!leftOut.IsEmpty())
        AfxMessageBox(ImportedCountText(imported.size()) + "\r\n" + leftOut, MB_OK | MB_ICONEXCLAMATION);
}

void CExchangeCommands::ImportWithDialog(int format, UINT stringId)
{
    IExchangeService* service = GetExchangeService();
    if (!service) return;
    CUserItem* user = m_view.CurrentUser();
    CString path;
    if (format == kFormatZkvFolder) {
        // The high 16 bits of the hint gate the import tip and the low 16 the export tip; with no
        // user, 0x10001 sets both halves, so the tip is offered. A false return from ShowTip
        // cancels.
        const int hint = user ? CAppPrefMgr::GetInstance()->GetPrefs()->GetExportImportHint(user) : 0x10001;
        if ((((unsigned)hint >> 16) & 0xFFFFu) != 0 && !service->ShowTip(&m_view, 1)) return;
        CString folder;
        if (!AfxGetModalSeam().BrowseForFolder(m_view.m_hWnd, Loaded(stringId), nullptr, folder)) return;
        // The exchange file inside a folder export bears the folder's name.
        if (!folder.IsEmpty()) path = JoinPath(folder, GetFileNameOfPath(folder));
    } else {
        CFileDialog dialog(TRUE, nullptr, nullptr,
                           OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY, Loaded(stringId),
                           &m_view);
        const CString title = Loaded(IDS_IMPORT_TITLE);
        dialog.m_ofn.lpstrTitle = title;
        // nFilterIndex counts from 1: the text and TopSecret formats preselect the first filter of
        // the list, all others the second.
        dialog.m_ofn.nFilterIndex = (format == kFormatExportText || format == kFormatTopSecret) ? 1 : 2;
        if (m_view.RunModal(dialog) != IDOK) return;
        path = dialog.GetPathName();
    }
    if (path.IsEmpty() || format == kFormatDatabase) return;
    std::vector<CRecord*> imported;
    CString leftOut;
    // ImportFile returns false only after it has shown its own message, so no second report
    // follows.
    if (ImportFile(format, path, imported, leftOut, false)) ShowImportedRecords(imported, leftOut);
    // The reload runs whatever the outcome, including after an error or a cancelled password.
    m_view.ReloadAndRefresh(user, false);
}

bool CExchangeCommands::ImportFile(int format, const CString& path, std::vector<CRecord*>& imported, CString& leftOut,
                                   bool restore)
{
    IExchangeService* service = GetExchangeService();
    if (!service) return false;
    // The master key goes with the read; a nonzero messageId means the file cannot be imported,
    // and only its message is shown.
    IExchangeService::ImportFile file = service->ReadImportFile(path, format, GetMasterPwdMgr()->GetKey());
    if (file.messageId != 0) {
        AfxMessageBox(service->MessageText(file.messageId), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The key from the read is used unless the file asks for a password, in which case the user's
    // answer replaces it.
    BlowfishKeyPtr cipher = file.cipher;
    if (file.needsPassword) {
        CZorvikanDesktopView::ModalRun run(m_view);
        cipher = service->AskImportPassword(&m_view, file.text);
        // The password is settled before a restore empties anything.
        if (!cipher) return true;
    }
    // The deletions are logged first, while the records are still there to walk. The rows are
    // emptied with the database because each row's lParam holds a record pointer (see
    // RecordsInScope).
    if (restore) {
        LogAllRecordsDeleted();
        m_view.GetDatabase().Clear(false);
        if (m_view.GetRecordList().m_hWnd) m_view.GetRecordList().SendMessage(LVM_DELETEALLITEMS);
        const CString attachments = AttachmentsFolderOf(m_view.CurrentUser());
        if (!attachments.IsEmpty()) DeletePathSilently(attachments, m_view.m_hWnd);
    }
    // file.format, not format: the read may have settled a different one, as kFormatFromContent
    // expects.
    const CString fileLeftOut = ImportRecords(file.format, file.text, cipher, path, imported);
    if (!fileLeftOut.IsEmpty()) {
        // With two files, leftOut reads, for example, "a.csv:\r\n<lines>\r\nb.csv:\r\n<lines>",
        // one block per file.
        if (!leftOut.IsEmpty()) leftOut += "\r\n";
        leftOut += GetFileNameOfPath(path) + ":\r\n" + fileLeftOut;
    }
    return true;
}

CString CExchangeCommands::ImportRecords(int format, const std::string& text, const BlowfishKeyPtr& cipher,
                                         const CString& path, std::vector<CRecord*>& imported)
{
    IExchangeService* service = GetExchangeService();
    if (!service) return CString();
    CString leftOut;
    {
        // The progress object lives only for this block, so its window is gone before the
        // auto-lock timer restarts.
        CBusyProgress progress(kImportCaption, kImportText, m_nBusyProgressDelayMs);
        leftOut = AddImportedRecords(format, text, cipher, path, imported);
    }
    // The countdown ran on while the program worked: it starts again, so it
    // never ends in a lock right after the work.
    if (m_view.IsAutoLockArmed()) m_view.RestartAutoLockTimer();
    return leftOut;
}

// Reached only through ImportRecords, which has already returned when there is no service.
CString CExchangeCommands::AddImportedRecords(int format, const std::string& text, const BlowfishKeyPtr& cipher,
                                              const CString& path, std::vector<CRecord*>& imported)
{
    IExchangeService* service = GetExchangeService();
    // Item -1 applies the state to every row, and a zero state under the LVIS_SELECTED mask clears
    // each selection, so afterwards only the added rows are selected.
    if (m_view.GetRecordList().m_hWnd) {
        LVITEMA none = {};
        none.stateMask = LVIS_SELECTED;
        m_view.GetRecordList().SendMessage(LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
    }
    CNotifyProviderList notices;
    std::vector<CRecord*> added;
    // The service fills added with the new records and notices with one entry per change; the
    // return value is the text of the lines left out.
    CString leftOut = service->ImportText(m_view.GetDatabase(), format, text, cipher.get(), path,
                                          AttachmentsFolderOf(m_view.CurrentUser()), &notices, added);
    // Appended rather than assigned, so imported gathers records across several files.
    imported.insert(imported.end(), added.begin(), added.end());

    // Records of the type shown join the list and the event log; the others
    // only the database.
    const bool allTypes = std::memcmp(m_view.GetViewState().typeFilter, KEY_ALL, kUniqueKeySize) == 0;
    // The id-to-record map for the notices below; records of hidden types are kept out of it, so
    // their notices carry a null record.
    std::unordered_map<int, CRecord*> shown;
    std::vector<CRecord*> listed;
    for (CRecord* record : added) {
        if (!allTypes && std::memcmp(m_view.GetViewState().typeFilter, record->GetTypeKey(), kUniqueKeySize) != 0)
            continue;
        shown[record->GetId()] = record;
        listed.push_back(record);
    }
    ShowAddedRecordsSelected(listed);

    // One save for the whole import, then the log, the notices and the
    // plug-in's signal, in the order of every other change.
    CRecordChangeSequence change;
    for (POSITION pos = notices.GetHeadPosition(); pos;) {
        const CNotifyObject* notice = dynamic_cast<const CNotifyObject*>(notices.GetNext(pos));
        if (!notice) continue;
        CRecord* record = nullptr;
        if (notice->m_itemClass == NOTIFY_ITEM_RECORD) {
            // By id, not by a pass over the records per notice: an import
            // may add a hundred thousand.
            auto found = shown.find(notice->m_itemId);
            if (found != shown.end()) record = found->second;
        }
        // Notices that are not about records, and those about records of hidden types, go in with
        // a null record.
        change.Add(notice->m_operation, notice->m_itemClass, notice->m_itemId, record);
    }
    CViewRecordChangeSteps steps(m_view.GetOpenDatabase(), m_view.GetPluginLink(), m_view.App());
    int saved = 0;
    {
        // The log reaches its file once for the whole import.
        CLogEventsBatch batch;
        // Run returns a count that SaveFailedText turns into a message; an empty message means
        // there is nothing to report.
        saved = change.Run(steps);
    }
    // Told with the import's report, once the import's windows are gone.
    const CString failed = m_view.SaveFailedText(saved);
    // The save message joins the lines left out with a line break only when there are already
    // lines.
    if (!failed.IsEmpty()) leftOut += (leftOut.IsEmpty() ? "" : "\r\n") + failed;

    // An import can add types and categories, so both combos are refilled and then set back to the
    // current filters.
    m_view.RefillTypeCombo();
    m_view.SelectTypeInCombo(m_view.GetViewState().typeFilter);
    m_view.RefillCategoryCombo();
    m_view.SelectCategoryInCombo(m_view.GetViewState().categoryFilter);
    // The records shown, never the list the tree or the panel hides.
    m_view.FocusShownDisplay();
    return leftOut;
}

void CExchangeCommands::ShowAddedRecordsSelected(const std::vector<CRecord*>& records)
{
    // Nothing is done with no records or before the list window exists.
    if (records.empty() || !m_view.GetRecordList().m_hWnd) return;
    LVITEMA selected = {};
    selected.state = LVIS_SELECTED;
    selected.stateMask = LVIS_SELECTED;
    // Outside list mode, row 0 is selected, as it would be after adding a single record.
    if (m_view.GetViewMode() != kViewModeList) {
        // The list is not shown: as for a single record, only its first row.
        m_view.GetRecordList().SendMessage(LVM_SETITEMSTATE, 0, (LPARAM)&selected);
        return;
    }
    // The positions come from the current rows, the view's sort key and the type and category
    // names, so each record lands where a one-by-one sorted insert would have put it.
    const std::vector<RowPlace> places =
        SortedInsertPlaces(m_view.GetRecordList().GetRecords(), records, m_view.GetViewState().sortKey,
                           RecordNames{m_view.GetDatabase().GetTypes(), m_view.GetDatabase().GetCategories()});
    m_view.GetRecordList().InsertRecordsSelected(places);

    // The rows' own notices: the first record, selected alone, was shown
    // and counted as viewed; with more, the details show none.
    CZorvikanDesktopApp* app = m_view.App();
    // With more than one record, the first is reported as viewed, as its own insert would have
    // done. The current selection then fills the details and is reported too.
    if (records.size() > 1 && app) app->OnRecordViewed(records.front(), m_view.GetDatabase().GetRecords());
    CRecord* record = m_view.GetSelectedRecord();
    m_view.ShowDetails(record);
    if (record && app) app->OnRecordViewed(record, m_view.GetDatabase().GetRecords());
}

void CExchangeCommands::ShowImportedRecords(const std::vector<CRecord*>& imported, const CString& leftOut)
{
    IExchangeService* service = GetExchangeService();
    if (!service) return;
    // With nothing imported, the dialog is skipped; a message shows the count 0 and the lines left
    // out, and only when there are lines left out.
    if (imported.empty()) {
        if (!leftOut.IsEmpty()) AfxMessageBox(ImportedCountText(0) + "\r\n" + leftOut, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CZorvikanDesktopView::ModalRun run(m_view);
    service->ShowImported(&m_view, imported, leftOut);
}

void CExchangeCommands::OnImportZkvFolder() { ImportWithDialog(kFormatZkvFolder, IDS_FOLDER_IMPORT_PROMPT); }
void CExchangeCommands::OnImportZkv() { ImportWithDialog(kFormatFromContent, IDS_IMPORT_FILTER_ZKV); }
void CExchangeCommands::OnImportCsv() { ImportWithDialog(kFormatExportText, IDS_IMPORT_FILTER_TEXT); }
void CExchangeCommands::OnImportYaps() { ImportWithDialog(9, IDS_IMPORT_FILTER_TEXT); }
void CExchangeCommands::OnImportCryptinfo() { ImportWithDialog(7, IDS_IMPORT_FILTER_TEXT); }
void CExchangeCommands::OnImportMobileSafe() { ImportWithDialog(10, IDS_IMPORT_FILTER_TEXT); }
void CExchangeCommands::OnImportTopSecret() { ImportWithDialog(kFormatTopSecret, IDS_IMPORT_FILTER_TEXT); }
void CExchangeCommands::OnImportDatabase() { ImportWithDialog(kFormatDatabase, IDS_IMPORT_FILTER_ZDB); }

// The question comes before the file dialog; only a Yes goes on.
void CExchangeCommands::OnImportEWallet()
{
    if (CQuestion(kEWalletFirst).Icon(MB_ICONINFORMATION).Ask() != Answer::Yes) return;
    ImportWithDialog(kFormatEWallet, IDS_IMPORT_FILTER_TEXT);
}

// The question comes before the file dialog; only a Yes goes on.
void CExchangeCommands::OnImport1Password()
{
    if (CQuestion(k1PasswordFirst).Icon(MB_ICONINFORMATION).Ask() != Answer::Yes) return;
    ImportWithDialog(kFormat1Password, IDS_IMPORT_FILTER_TEXT);
}

// ---- Export -------------------------------------------------------------------------

std::vector<const CRecord*> CExchangeCommands::RecordsInScope(int scope)
{
    std::vector<const CRecord*> records;
    // In list mode, LVM_GETNEXTITEM starting from -1 walks every selected row, and each row's
    // lParam is a record pointer; a row with a zero lParam is skipped. In other modes, only the
    // one selected record is used.
    if (scope == 2) {
        if (m_view.GetViewMode() == kViewModeList && m_view.GetRecordList().m_hWnd) {
            int row = -1;
            while ((row = (int)m_view.GetRecordList().SendMessage(LVM_GETNEXTITEM, (WPARAM)row, LVNI_SELECTED)) >= 0) {
                LVITEMA item = {};
                item.mask = LVIF_PARAM;
                item.iItem = row;
                if (m_view.GetRecordList().SendMessage(LVM_GETITEMA, 0, (LPARAM)&item) && item.lParam)
                    records.push_back(reinterpret_cast<const CRecord*>(item.lParam));
            }
        } else if (const CRecord* record = m_view.GetSelectedRecord()) {
            records.push_back(record);
        }
        return records;
    }
    if (scope == 1) {
        // Scope 1 takes the records that the view currently shows.
        for (CRecord* record : m_view.GetShownRecords()) records.push_back(record);
        return records;
    }
    // Any other scope value, 0 included, takes every record in the database that is not deleted.
    for (POSITION pos = m_view.GetDatabase().GetRecords().GetHeadPosition(); pos;) {
        const CRecord* record =
            dynamic_cast<const CRecord*>(static_cast<CObject*>(m_view.GetDatabase().GetRecords().GetNext(pos)));
        if (record && !record->IsDeleted()) records.push_back(record);
    }
    return records;
}

bool CExchangeCommands::HasAttachmentInScope(int scope)
{
    // Out-of-range scopes are refused here; RecordsInScope alone would treat them as "all".
    if (scope < 0 || scope > 2) return false;
    for (const CRecord* record : RecordsInScope(scope))
        if (record->HasAttachment()) return true;
    return false;
}

void CExchangeCommands::LogAllRecordsDeleted()
{
    CZorvikanDesktopApp* app = m_view.App();
    // With no app there is nobody to tell, and nothing is logged.
    if (!app) return;
    CDatabaseObj& database = m_view.GetDatabase();
    // Records deleted before were reported then; they are not logged twice.
    for (POSITION pos = database.GetRecords().GetHeadPosition(); pos;) {
        CRecord* record = dynamic_cast<CRecord*>(static_cast<CObject*>(database.GetRecords().GetNext(pos)));
        if (record && !record->IsDeleted()) app->OnRecordDeleted(record, database.GetRecords());
    }
}

void CExchangeCommands::ExportWithDialog(int format, UINT filterId)
{
    IExchangeService* service = GetExchangeService();
    if (!service) return;
    CUserItem* user = m_view.CurrentUser();
    if (format == kFormatZkvFolder) {
        const int hint = user ? CAppPrefMgr::GetInstance()->GetPrefs()->GetExportImportHint(user) : 0x10001;
        // The low half of the hint gates the export tip; a false return from ShowTip cancels the
        // export.
        if (((unsigned)hint & 0xFFFFu) != 0 && !service->ShowTip(&m_view, 0)) return;
    }
    IExchangeService::ExportScope choice;
    auto hasAttachment = [this](int scope) { return HasAttachmentInScope(scope); };
    bool chosen = false;
    {
        CZorvikanDesktopView::ModalRun run(m_view);
        // The dialog gets a callback so it can ask, for each scope offered, whether any record in
        // it has an attachment.
        chosen = service->AskExportScope(&m_view, format, hasAttachment, choice);
    }
    if (!chosen) return;
    const std::vector<const CRecord*> records = RecordsInScope(choice.scope);
    if (TellNothingToExport(choice.scope, records.size())) return;
    // Attachments go only when the user asked for them and the chosen scope has some.
    const bool withAttachments = choice.withAttachments && choice.hasAttachments;
    // Without attachments, a folder export becomes a single-file kFormatZkv3 export, with a file
    // dialog, a password and a direct mail attachment.
    if (format == kFormatZkvFolder && !withAttachments) format = kFormatZkv3;

    CString target;
    if (format == kFormatZkvFolder) {
        CString folder;
        if (!AfxGetModalSeam().BrowseForFolder(m_view.m_hWnd, "Choose the location...", nullptr, folder)) return;
        // The folder is only the location; the service asks for the new folder's name and returns
        // the full path in target.
        if (!service->AskExportFolderName(&m_view, folder, target)) return;
    } else {
        CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                           Loaded(filterId), &m_view);
        const CString title = Loaded(IDS_EXPORT_TITLE);
        dialog.m_ofn.lpstrTitle = title;
        if (m_view.RunModal(dialog) != IDOK) return;
        target = dialog.GetPathName();
    }
    if (target.IsEmpty()) return;

    BlowfishKeyPtr cipher;
    // Only the ZKV formats ask for a password; an empty password leaves cipher null, and null is
    // what WriteExport gets.
    if (format == kFormatZkv2 || format == kFormatZkv3 || format == kFormatZkvFolder) {
        CGetExportPasswordDlg password(&m_view);
        if (m_view.RunModal(password) != IDOK) return;
        if (!password.m_strPassword.IsEmpty()) cipher = MakeBlowfishKey(password.m_strPassword);
    }
    const ExportOutcome outcome = service->WriteExport(m_view.GetDatabase(), format, records, withAttachments, target,
                                                       cipher.get(), AttachmentsFolderOf(user));
    // The key is dropped as soon as the write returns, before the message boxes and the mail
    // dialog.
    cipher.reset();
    // With no problem reported, the service's message 600 is shown; otherwise the problem text is
    // shown.
    if (outcome.problem.IsEmpty())
        AfxMessageBox(service->MessageText(600), MB_OK);
    else
        AfxMessageBox(outcome.problem, MB_OK | MB_ICONEXCLAMATION);
    // The mail offer follows only when something was written, which can also be the case after a
    // problem message.
    if (!outcome.written) return;

    if (CQuestion(kMailQuestion).Ask() != Answer::Yes) return;
    if (format != kFormatZkvFolder) {
        service->SendFileByMail(m_view.m_hWnd, target, kMailSubject);
        return;
    }
    // A folder travels as one archive beside it, removed once handed over.
    const CString archive = target + ".zip";
    if (service->ZipExportFolder(target))
        service->SendFileByMail(m_view.m_hWnd, archive, kMailSubject);
    else
        AfxMessageBox(service->MessageText(603), MB_OK | MB_ICONEXCLAMATION);
    // The archive is removed if it exists, whether or not the zip or the mail succeeded.
    if (PathExists(archive)) DeletePathSilently(archive, m_view.m_hWnd);
}

void CExchangeCommands::OnExportZkv3() { ExportWithDialog(kFormatZkv2, IDS_EXPORT_FILTER_ZKV); }
void CExchangeCommands::OnExportZkv4() { ExportWithDialog(kFormatZkv3, IDS_EXPORT_FILTER_ZKV); }
void CExchangeCommands::OnExportCsv() { ExportWithDialog(kFormatExportText, IDS_EXPORT_FILTER_TEXT); }
