/*
 * Implements the file-sync dialog. OnInitDialog builds a six-column list and fills it from the
 * user's stored records. In start-up and exit runs it hides the editing buttons and arms a
 * one-shot timer whose tick runs OnSyncNow. OnApply rebuilds records from the cells and check
 * boxes and stores them. SyncRow runs one CSyncDatabase from a row's cells, with a
 * CSyncFileProgress that reaches the dialog's m_hProgress as a friend. It then writes the result
 * into the row and logs the changes of any file written. m_wroteDatabase collects across every
 * sync and is read by OpenSyncSettings after DoModal returns.
 */
#include "sync/dialogs/SyncSettingsDlg.h"

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <memory>

#include "app/history/LogEvents.h"
#include "app/res/SyncFilesRes.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/prefs/AppPrefs.h"
#include "core/store/DatabaseObj.h"
#include "core/users/UserItem.h"
#include "framework/CException.h"
#include "framework/CList.h"
#include "framework/CommonDialogs.h"
#include "framework/MessageMap.h"
#include "framework/ModalSeam.h"
#include "framework/WndMessages.h"
#include "sync/SyncIds.h"
#include "sync/dialogs/RemotePasswordDlg.h"
#include "sync/files/SyncChangeLog.h"
#include "sync/files/SyncDatabase.h"
#include "sync/files/SyncResult.h"
#include "toolkit/dpi/DisplayDpi.h"

namespace {

// Column indices in the order OnInitDialog inserts them. Mode through exit must stay consecutive,
// since OnInitDialog and AddRow loop over them by offset from kColumnMode.
const int kColumnPath = 0;
const int kColumnMode = 1;
const int kColumnRule = 2;
const int kColumnStartup = 3;
const int kColumnExit = 4;
const int kColumnProgress = 5;

// Grid lines, check boxes, full-row select.
const DWORD kListExStyle = 0x25;

// Hidden in start-up and exit runs, so the user cannot edit the list, start syncs or cancel;
// IDC_SYNC_OK stays visible.
const UINT kIdsToHideInAutoRuns[] = {IDC_SYNC_ADD_FILE,    IDC_SYNC_CHECK_ALL, IDC_SYNC_SELECTED, IDC_SYNC_REMOVE_FILE,
                                     IDC_SYNC_UNCHECK_ALL, IDC_SYNC_NOW,       IDC_SYNC_APPLY,    IDCANCEL};

// The zeroed buffer takes MAX_PATH characters plus a terminator, so a full 260-byte path field
// fits; longer cell text comes back cut.
CString CellText(HWND list, int row, int column)
{
    char buffer[MAX_PATH + 1] = {};
    ListView_GetItemText(list, row, column, buffer, sizeof(buffer));
    return CString(buffer);
}

// The list view macro takes a non-const pointer; the text is only read from it.
void SetCellText(HWND list, int row, int column, const char* text)
{
    ListView_SetItemText(list, row, column, const_cast<char*>(text));
}

// Fetches the preferences from the manager's instance on each call.
std::shared_ptr<CAppPrefs> Prefs() { return CAppPrefMgr::GetInstance()->GetPrefs(); }

}  // namespace

// Besides the buttons and the timer, two messages come from the combo list control: one asks for a
// column's choices, the other tells of an edited cell.
BEGIN_MESSAGE_MAP(CSyncSettingsDlg, CDialog)
    ON_BN_CLICKED(IDC_SYNC_ADD_FILE, &CSyncSettingsDlg::OnAddFile)
    ON_BN_CLICKED(IDC_SYNC_REMOVE_FILE, &CSyncSettingsDlg::OnRemoveFile)
    ON_BN_CLICKED(IDC_SYNC_CHECK_ALL, &CSyncSettingsDlg::OnCheckAll)
    ON_BN_CLICKED(IDC_SYNC_UNCHECK_ALL, &CSyncSettingsDlg::OnUncheckAll)
    ON_BN_CLICKED(IDC_SYNC_SELECTED, &CSyncSettingsDlg::OnSyncSelected)
    ON_BN_CLICKED(IDC_SYNC_NOW, &CSyncSettingsDlg::OnSyncNow)
    ON_BN_CLICKED(IDC_SYNC_OK, &CSyncSettingsDlg::OnOK)
    ON_BN_CLICKED(IDC_SYNC_APPLY, &CSyncSettingsDlg::OnApply)
    ON_WM_TIMER()
    ON_MESSAGE(WM_COMBOLIST_GET_CHOICES, &CSyncSettingsDlg::OnGetChoices)
    ON_MESSAGE(WM_COMBOLIST_CELL_EDITED, &CSyncSettingsDlg::OnCellEdited)
END_MESSAGE_MAP()

CSyncSettingsDlg::CSyncSettingsDlg(CDatabaseObj* database, int runKind, CWnd* pParent, CUserItem* user)
    : CDialog(IDD_SYNC_SETTINGS, pParent), m_database(database), m_runKind(runKind), m_user(user)
{}

CSyncSettingsDlg::~CSyncSettingsDlg() = default;

BOOL CSyncSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Subclassing comes before the columns are added, so the combo list control handles the list
    // from the start.
    m_list.SubclassDlgItem(IDC_SYNC_FILE_LIST, this);
    m_hList = m_list.m_hWnd;
    const struct {
        const char* heading;
        int width;
    } columns[] = {{"Database File Name", 250}, {"Sync Mode", 130},    {"In Case Of Conflict", 150},
                   {"Sync On Startup", 100},    {"Sync On Exit", 100}, {"Sync Progress", 175}};
    for (int i = 0; i < 6; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(columns[i].heading);
        column.cx = ForDisplay(columns[i].width);  // grown with the text size
        column.iSubItem = i;
        ListView_InsertColumn(m_hList, i, &column);
    }
    ListView_SetExtendedListViewStyle(m_hList, kListExStyle);
    // Only the path column is read-only. Mode, rule, start-up and exit cells are edited through
    // combos filled by OnGetChoices.
    m_list.SetReadOnlyColumn(kColumnPath, TRUE);
    for (int column = kColumnMode; column <= kColumnExit; ++column) m_list.SetComboColumn(column, TRUE);
    m_list.SetProgressColumn(kColumnProgress);
    m_list.EnableComboVScroll(TRUE);

    // A failed load leaves the list empty and the dialog still opens. m_records keeps the loaded
    // order, which OnSyncNow indexes by row in automatic runs.
    try {
        m_records = LoadSyncFiles(*Prefs(), m_user);
    } catch (...) {
        m_records.clear();
    }
    for (const SyncFileRecord& record : m_records) AddRow(record);

    if (m_runKind != kSyncRunByCommand) {
        for (UINT id : kIdsToHideInAutoRuns) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        // The 50 ms timer lets the dialog appear before the syncs run in OnTimer.
        SetTimer(ID_TIMER_SYNC_FILES_AUTORUN, 50);
    }
    return TRUE;
}

void CSyncSettingsDlg::AddRow(const SyncFileRecord& record)
{
    // Appends at the end: the item holds the path, the subitems are set after it is inserted, and
    // the check box comes from the record's "checked" field.
    const int row = ListView_GetItemCount(m_hList);
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    // A field read from the file may lack its terminator.
    const CString path(record.path, static_cast<int>(strnlen(record.path, sizeof(record.path))));
    item.pszText = const_cast<char*>(static_cast<const char*>(path));
    ListView_InsertItem(m_hList, &item);
    const CString texts[] = {
        CString(record.mode, static_cast<int>(strnlen(record.mode, sizeof(record.mode)))),
        CString(record.rule, static_cast<int>(strnlen(record.rule, sizeof(record.rule)))),
        CString(record.onStartup, static_cast<int>(strnlen(record.onStartup, sizeof(record.onStartup)))),
        CString(record.onExit, static_cast<int>(strnlen(record.onExit, sizeof(record.onExit))))};
    // texts[i] goes to column kColumnMode + i: mode in 1, rule in 2, start-up in 3, exit in 4.
    for (int i = 0; i < 4; ++i) SetCellText(m_hList, row, kColumnMode + i, texts[i]);
    ListView_SetCheckState(m_hList, row, IsChecked(record) ? TRUE : FALSE);
}

// Refuses three cases: the user's own database file, a file whose format version differs, and a
// path already in the list. A new row is stored only by Apply or Ok.
void CSyncSettingsDlg::OnAddFile()
{
    CFileDialog dialog(TRUE, "zdb", nullptr, 0, "ZDB Files (*.zdb)|*.zdb|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (path == CAppPrefMgr::GetInstance()->GetUserDirectory(m_user) + "\\ZorvikanDatabase.zdb") {
        AfxMessageBox("Sync with your own file is not possible.", MB_OK);
        return;
    }
    // Only the low 16 bits of the open database's format version are compared; for example
    // 0x00010005 is compared as 5.
    if (ReadDatabaseFileVersion(path) != (m_database->GetFormatVersion() & 0xFFFF)) {
        AfxMessageBox("Database versions do not match. Cannot sync with this file.", MB_OK);
        return;
    }
    const int rows = ListView_GetItemCount(m_hList);
    for (int row = 0; row < rows; ++row) {
        if (CellText(m_hList, row, kColumnPath) == path) {
            AfxMessageBox("File already exists.", MB_OK);
            return;
        }
    }
    AddRow(NewSyncFileRecord(path));
}

void CSyncSettingsDlg::OnRemoveFile()
{
    // The selection mark is -1 when no row is marked, and then nothing is removed; the stored list
    // changes only on Apply or Ok.
    const int row = ListView_GetSelectionMark(m_hList);
    if (row >= 0) ListView_DeleteItem(m_hList, row);
}

void CSyncSettingsDlg::SetAllChecks(bool checked)
{
    const int rows = ListView_GetItemCount(m_hList);
    for (int row = 0; row < rows; ++row) ListView_SetCheckState(m_hList, row, checked ? TRUE : FALSE);
}

void CSyncSettingsDlg::OnCheckAll() { SetAllChecks(true); }
void CSyncSettingsDlg::OnUncheckAll() { SetAllChecks(false); }

// Rows are stored in their on-screen order. Cell texts longer than a record field are cut by
// MakeSyncFileRecord.
void CSyncSettingsDlg::OnApply()
{
    std::vector<SyncFileRecord> rows;
    const int count = ListView_GetItemCount(m_hList);
    for (int row = 0; row < count; ++row)
        rows.push_back(MakeSyncFileRecord(CellText(m_hList, row, kColumnPath), CellText(m_hList, row, kColumnMode),
                                          CellText(m_hList, row, kColumnRule), CellText(m_hList, row, kColumnStartup),
                                          CellText(m_hList, row, kColumnExit),
                                          ListView_GetCheckState(m_hList, row) != 0));
    StoreSyncFiles(*Prefs(), m_user, rows);
}

void CSyncSettingsDlg::OnOK()
{
    // Ok always stores the list before closing, in automatic runs too.
    OnApply();
    EndDialog(IDOK);
}

void CSyncSettingsDlg::ShowProgressBar(int row)
{
    // Any earlier bar is removed first, so at most one row shows a bar. If the list gives no bar,
    // m_hProgress stays null and CSyncFileProgress does nothing.
    DestroyProgressBar();
    m_list.ShowProgressBar(row);
    CProgressCtrl* bar = m_list.GetProgressBar();
    m_hProgress = bar ? bar->m_hWnd : nullptr;
}

void CSyncSettingsDlg::DestroyProgressBar()
{
    m_list.DestroyProgressBar();
    m_hProgress = nullptr;
}

// The sync takes its path, mode and rule from the row's cells as they are now, not from m_records,
// so unsaved edits apply. The prompt set by SetPasswordPrompt wins over the dialog-backed one,
// which lives only for this call. m_wroteDatabase is only ever set, never cleared.
int CSyncSettingsDlg::SyncRow(int row)
{
    ShowProgressBar(row);
    CSyncDatabase job;
    job.SetPath(CellText(m_hList, row, kColumnPath));
    job.SetMode(SyncModeFromText(CellText(m_hList, row, kColumnMode)));
    job.SetRule(SyncRuleFromText(CellText(m_hList, row, kColumnRule)));
    CRemotePasswordDlgPrompt dialogPrompt(this);
    job.SetPasswordPrompt(m_prompt ? m_prompt : &dialogPrompt);
    CSyncFileProgress progress(this);
    const int result = job.Sync(*m_database, &progress);
    if (job.WroteCurrentFile()) m_wroteDatabase = true;
    // What the sync took, replaced and deleted on each side, in the row and
    // in the event log (only for the files it wrote).
    const SyncSideChanges current{"this database", m_database->GetFilePath(), &job.CurrentChanges()};
    const SyncSideChanges remote{"the remote file", job.GetPath(), &job.RemoteChanges()};
    // On success the cell shows the result text followed by both sides' summaries in parentheses.
    // The event log gets only the sides whose files were written.
    CString shown(SyncResultText(result));
    if (result == kSyncSuccess) shown += " (" + DescribeSyncChanges({current, remote}) + ")";
    SetCellText(m_hList, row, kColumnProgress, shown);
    std::vector<SyncSideChanges> written;
    if (job.WroteCurrentFile()) written.push_back(current);
    if (job.WroteRemoteFile()) written.push_back(remote);
    // Logged whenever a file was written, even on failure; the action text tells the two cases
    // apart.
    if (!written.empty())
        LogSyncChanges("File sync", result == kSyncSuccess ? "Sync completed" : "Sync failed after writing",
                       m_user ? m_user->GetDisplayName() : CString(), written);
    // The bar goes before the message box, which would otherwise leave it showing over the row.
    DestroyProgressBar();
    if (result != kSyncSuccess && job.WroteRemoteFile())
        AfxMessageBox(job.GetPath() + " -- The file was synchronized, but this database could not be saved.", MB_OK);
    return result;
}

// Syncs the marked row whatever its check box says.
void CSyncSettingsDlg::OnSyncSelected()
{
    const int row = ListView_GetSelectionMark(m_hList);
    if (row < 0) {
        AfxMessageBox("No file selected.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    SyncRow(row);
}

void CSyncSettingsDlg::NoteAutoRunFailure(int row, const CString& result)
{
    // Nobody watches a start-up or exit run: its failure goes to the event
    // log, and at start-up the dialog stays open on it.
    m_autoRunFailed = true;
    CLogEvents::GetInstance()->AddEvent("File sync", CString("Sync failed: ") + result,
                                        m_user ? m_user->GetDisplayName() : CString(),
                                        CellText(m_hList, row, kColumnPath));
}

// Syncs every checked row. In automatic runs a row must also be flagged "Yes" for that moment in
// the record loaded at the same position; rows past the loaded count are skipped. synced counts
// the rows attempted.
void CSyncSettingsDlg::OnSyncNow()
{
    int synced = 0;
    const int rows = ListView_GetItemCount(m_hList);
    for (int row = 0; row < rows; ++row) {
        if (!ListView_GetCheckState(m_hList, row)) continue;
        // The automatic runs go by the flags stored for that position.
        if (m_runKind != kSyncRunByCommand) {
            if (static_cast<size_t>(row) >= m_records.size()) continue;
            const SyncFileRecord& stored = m_records[static_cast<size_t>(row)];
            const char* flag = m_runKind == kSyncRunAtStartup ? stored.onStartup : stored.onExit;
            if (CString(flag, static_cast<int>(strnlen(flag, 5))) != "Yes") continue;
        }
        ++synced;
        // Starts as a failure, so a sync that throws is logged as failed in automatic runs.
        int result = kSyncFailure;
        try {
            result = SyncRow(row);
        } catch (...) {
            DestroyProgressBar();
            SetCellText(m_hList, row, kColumnProgress, "Failed!");
            AfxMessageBox(CellText(m_hList, row, kColumnPath) + " -- Failed To Sync This File", MB_OK);
        }
        // A skipped file is the user's own answer to its password prompt.
        if (m_runKind != kSyncRunByCommand && result != kSyncSuccess && result != kSyncSkipped)
            NoteAutoRunFailure(row, CellText(m_hList, row, kColumnProgress));
    }
    // The "none" message is shown only by command; in automatic runs the dialog is meant to run
    // without questions.
    if (synced == 0 && m_runKind == kSyncRunByCommand) AfxMessageBox("No file selected.", MB_OK | MB_ICONINFORMATION);
    // At exit the program is ending: the event log keeps the word.
    if (m_runKind == kSyncRunAtExit || (m_runKind == kSyncRunAtStartup && !m_autoRunFailed)) EndDialog(IDCANCEL);
}

// The timer is killed before the syncs run, so it fires once. Message boxes in OnSyncNow run a
// message loop that would otherwise let more ticks arrive.
void CSyncSettingsDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != ID_TIMER_SYNC_FILES_AUTORUN) return;
    KillTimer(ID_TIMER_SYNC_FILES_AUTORUN);
    OnSyncNow();
}

// wParam is the column and lParam the caller's list, which is cleared and then filled. The focus
// test checks whether the top-left corner of the focused window lies inside the dialog's
// rectangle.
LRESULT CSyncSettingsDlg::OnGetChoices(WPARAM wParam, LPARAM lParam)
{
    CStringList* choices = reinterpret_cast<CStringList*>(lParam);
    if (!choices) return 0;
    choices->RemoveAll();
    // Offered only while the focus is inside this dialog.
    RECT focus = {}, own = {};
    HWND focused = ::GetFocus();
    if (!focused || !::GetWindowRect(focused, &focus) || !::GetWindowRect(m_hWnd, &own)) return 0;
    const POINT corner = {focus.left, focus.top};
    if (!::PtInRect(&own, corner)) return 0;
    const int column = static_cast<int>(wParam);
    // Indices 0 to 2 follow the mode and rule constants, so each offered text maps back through
    // SyncModeFromText or SyncRuleFromText.
    if (column == kColumnMode)
        for (int i = 0; i <= 2; ++i) choices->AddTail(CString(SyncModeText(i)));
    else if (column == kColumnRule)
        for (int i = 0; i <= 2; ++i) choices->AddTail(CString(SyncRuleText(i)));
    else if (column == kColumnStartup || column == kColumnExit) {
        choices->AddTail(CString("Yes"));
        choices->AddTail(CString("No"));
    }
    return 0;
}

// Edits need no handling here: the cells are read when applied or synced.
LRESULT CSyncSettingsDlg::OnCellEdited(WPARAM, LPARAM) { return 0; }

void CSyncFileProgress::Show()
{
    HWND bar = m_dialog->m_hProgress;
    if (!bar) return;
    ::SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(m_pos), 0);
    ::UpdateWindow(bar);
}

// With no bar, m_pos is not reset. SetPos still records its position, so a later Show uses it.
void CSyncFileProgress::SetRange(int total)
{
    if (!m_dialog->m_hProgress) return;
    ::SendMessageA(m_dialog->m_hProgress, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(total)));
    m_pos = 0;
    Show();
}

void CSyncFileProgress::SetPos(int position)
{
    m_pos = position;
    Show();
}

void CSyncFileProgress::Step()
{
    if (!m_dialog->m_hProgress) return;
    ++m_pos;
    Show();
}

// wroteDatabase is read after DoModal returns, so it covers every sync of the session, whichever
// button closed it.
INT_PTR OpenSyncSettings(CDatabaseObj* database, CUserItem* user, CWnd* pParent, bool& wroteDatabase)
{
    CSyncSettingsDlg dialog(database, kSyncRunByCommand, pParent, user);
    const INT_PTR result = dialog.DoModal();
    wroteDatabase = dialog.WroteDatabase();
    return result;
}

// HasAutoSyncFile ignores the check boxes. The dialog can therefore open and sync nothing, then
// close itself at start-up or exit, since no failure was noted.
bool RunAutoSyncs(CDatabaseObj* database, CUserItem* user, bool onExit, CWnd* pParent)
{
    if (!HasAutoSyncFile(*Prefs(), user, onExit)) return false;
    CSyncSettingsDlg dialog(database, onExit ? kSyncRunAtExit : kSyncRunAtStartup, pParent, user);
    dialog.DoModal();
    return true;
}
