// The main view's record commands: new, edit, delete, duplicate, customise
// and the attachment command (a web login from the plug-in takes the new
// record's road); and what follows every record change the view makes.
#include "mainwindow/view/RecordCommands.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/AppIds.h"
#include "app/history/LogEvents.h"
#include "app/res/RecordDialogsRes.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/items/TypeItem.h"
#include "core/os/ChangeNotify.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/AttachmentCrypter.h"
#include "framework/CommonDialogs.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/CustomRecordDlg.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/dialogs/DuplicateRecordsDlg.h"
#include "mainwindow/dialogs/RecordEditorHost.h"
#include "mainwindow/editors/RecordEdits.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/records/ViewRecordChangeSteps.h"
#include "mainwindow/upkeep/DuplicateFinder.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

// The type key a new record is given when the type filter is all or the edit entry and the
// database's types contain it; otherwise such a record starts unfiled.
const uint8_t kWebLoginsKey[kUniqueKeySize] = {0, 0, 0, 0, 0, 0, 0, 0x12};

// Compares the full kUniqueKeySize bytes, so both pointers must reach that many bytes.
bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kUniqueKeySize) == 0; }

// The record editor is an editing dialog: other programs asking whether
// one is open hear yes while it is.
class EditingScope {
public:
    // The flag is saved before it is set, so a scope opened inside another restores the outer
    // value instead of clearing it.
    explicit EditingScope(CViewLockState& state) : m_state(state), m_was(state.IsEditingDialogOpen())
    {
        m_state.SetEditingDialogOpen(true);
    }
    // Runs on every way out of the scope, including the early return when the dialog is cancelled,
    // so the flag never stays set after the editor closes.
    ~EditingScope() { m_state.SetEditingDialogOpen(m_was); }
    // Copying would restore the saved flag twice, so copies are refused.
    EditingScope(const EditingScope&) = delete;
    EditingScope& operator=(const EditingScope&) = delete;

private:
    CViewLockState& m_state;
    bool m_was;
};

}  // namespace

// What the record editor asks of the view.
class CViewEditorHost : public IRecordEditorHost {
public:
    // Holds only a reference: each host is built on the stack for one dialog run and must not
    // outlive the view.
    explicit CViewEditorHost(CZorvikanDesktopView& view) : m_view(view) {}

    // Builds a one-entry change sequence, added or modified, and commits it through the view
    // (save, notices, error box), then shows the record as added or updated; the commit result
    // goes back to the editor, zero meaning saved as SaveFailedText reads it.
    int RecordSaved(CRecord* record, bool added) override
    {
        CRecordChangeSequence change;
        change.Add(added ? NOTIFY_ADDED : NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, record->GetId(), record);
        const int result = m_view.CommitRecordChange(change);
        if (added)
            m_view.ShowAddedRecord(record, true);
        else
            m_view.ShowUpdatedRecord(record);
        return result;
    }
    // Takes the view's ordinary deletion path with its default arguments, without the confirmation
    // question OnDeleteDuplicates or OnDeleteItem ask.
    void DeleteRecord(CRecord* record) override { m_view.DeleteRecords({record}); }
    void EditItemList(bool types, CWnd* parent) override { m_view.RunItemEditor(types, parent); }
    void AutoFillRecord(CRecord* record) override { m_view.AutoFillRecord(record); }
    // Record printing prints the view's selected record.
    void PrintRecord(CRecord*) override { m_view.OnPrintRecord(); }
    void DrawRecordIcon(CDC* pDC, const CRect& rect, int id) override { m_view.DrawItemIcon(pDC, rect, id); }
    bool ChooseIcon(int& id, CWnd* parent) override { return m_view.ChooseIcon(id, parent); }

private:
    CZorvikanDesktopView& m_view;
};

namespace {

// With no current user the dialog is given an empty folder; the database's file path goes with it
// either way.
void PlaceAttachments(CDetailViewDlg& dlg, CDatabaseObj& database, CUserItem* user)
{
    const CString folder = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
    dlg.SetAttachmentPlaces(folder, database.GetFilePath());
}

// The plain bytes of a record's stored attachment, read through a scratch
// file that is removed again; empty when it cannot be read.
std::string AttachmentBytes(const CRecord& record, const CString& folder)
{
    // GetTempFileNameA with a zero unique number creates the scratch file, which is why it is
    // deleted below even when decryption fails.
    char tempFolder[MAX_PATH] = {};
    char tempFile[MAX_PATH] = {};
    if (!::GetTempPathA(MAX_PATH, tempFolder) || !::GetTempFileNameA(tempFolder, "zvd", 0, tempFile)) return {};
    CAttachmentCrypter crypter(record.GetAttachmentKey(), record.GetAttachmentFileName(), folder);
    std::string bytes;
    // Only a zero result from DecryptToFile is read; any other result, or a file that cannot be
    // opened, leaves the bytes empty.
    if (crypter.DecryptToFile(tempFile) == 0) {
        if (FILE* f = std::fopen(tempFile, "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
        }
    }
    ::DeleteFileA(tempFile);
    return bytes;
}

}  // namespace

// The tray's add command shares OnNewItem; the duplicate deletion command has no update handler
// here, so this map never disables it.
BEGIN_MESSAGE_MAP(CRecordCommands, CViewConcern)
    ON_COMMAND(ID_NEW_ITEM, &CRecordCommands::OnNewItem)
    ON_COMMAND(ID_TRAY_ADD, &CRecordCommands::OnNewItem)
    ON_COMMAND(ID_EDIT_ITEM, &CRecordCommands::OnEditItem)
    ON_UPDATE_COMMAND_UI(ID_EDIT_ITEM, &CRecordCommands::OnUpdateNeedsSelection)
    ON_COMMAND(ID_DELETE_ITEM, &CRecordCommands::OnDeleteItem)
    ON_UPDATE_COMMAND_UI(ID_DELETE_ITEM, &CRecordCommands::OnUpdateDeleteItem)
    ON_COMMAND(ID_DUPLICATE_ITEM, &CRecordCommands::OnDuplicateItem)
    ON_UPDATE_COMMAND_UI(ID_DUPLICATE_ITEM, &CRecordCommands::OnUpdateNeedsSelection)
    ON_COMMAND(ID_CUSTOMIZE_FIELDS, &CRecordCommands::OnCustomizeFields)
    ON_UPDATE_COMMAND_UI(ID_CUSTOMIZE_FIELDS, &CRecordCommands::OnUpdateNeedsSelection)
    ON_COMMAND(ID_ADD_ATTACHMENT, &CRecordCommands::OnAttachment)
    ON_UPDATE_COMMAND_UI(ID_ADD_ATTACHMENT, &CRecordCommands::OnUpdateAttachment)
    ON_COMMAND(ID_DELETE_DUPLICATES, &CRecordCommands::OnDeleteDuplicates)
END_MESSAGE_MAP()

CString CRecordCommands::SaveFailedText(int result) const
{
    // A zero result gives no text, and neither does any failure on a read-only database, so
    // read-only save failures stay silent.
    if (result == 0 || m_view.GetDatabase().IsReadOnly()) return CString();
    return WithSystemReason("The database could not be saved. The change is kept only until the program ends.", result);
}

// Runs the change's steps against the open database, the plug-in link and the application,
// refreshes the smart-list counts whatever the result, shows an error box only for a failure
// SaveFailedText reports, and returns the result unchanged.
int CRecordCommands::CommitRecordChange(const CRecordChangeSequence& change)
{
    CViewRecordChangeSteps steps(m_view.GetOpenDatabase(), m_view.GetPluginLink(), CZorvikanDesktopView::App());
    const int result = change.Run(steps);
    // The panel's smart-list counts follow what the lists just heard.
    m_view.FillSmartListEntries();
    const CString failed = SaveFailedText(result);
    if (!failed.IsEmpty()) AfxMessageBox(failed, MB_OK | MB_ICONERROR);
    return result;
}

// The current category and type filters become the new record's presets; no title or address is
// preset.
void CRecordCommands::OnNewItem()
{
    CZorvikanDesktopView::ModalRun run(m_view);
    uint8_t category[kUniqueKeySize];
    uint8_t type[kUniqueKeySize];
    m_view.GetCategoryFilter(category);
    m_view.GetTypeFilter(type);
    RunNewItemDialog(type, category, CString(), CString());
}

// Presets field 0 with the title and field 3 with the address, both possibly empty. A category
// filter of all or the edit entry becomes unfiled; the type falls back the same way, to
// kWebLoginsKey when present. Example: filters all and all, types holding kWebLoginsKey, gives an
// unfiled record of that type.
void CRecordCommands::RunNewItemDialog(const uint8_t typeKey[kUniqueKeySize], const uint8_t categoryKey[kUniqueKeySize],
                                       const CString& title, const CString& address)
{
    CViewEditorHost host(m_view);
    CDetailViewDlg dlg(host, m_view.GetDatabase(), &m_view);
    PlaceAttachments(dlg, m_view.GetDatabase(), CZorvikanDesktopView::CurrentUser());
    dlg.SetPreset(0, title);
    dlg.SetPreset(3, address);
    dlg.SetAddMode(true);
    const bool anyCategory = SameKey(categoryKey, KEY_ALL) || SameKey(categoryKey, KEY_EDIT_ENTRY);
    dlg.SetCategoryKey(anyCategory ? KEY_UNFILED : categoryKey);
    if (SameKey(typeKey, KEY_ALL) || SameKey(typeKey, KEY_EDIT_ENTRY))
        dlg.SetTypeKey(m_view.GetDatabase().GetTypes().ContainsKey(kWebLoginsKey) ? kWebLoginsKey : KEY_UNFILED);
    else
        dlg.SetTypeKey(typeKey);
    // The editor kind of modal run and the editing flag last only through DoModal and the refresh
    // below, ending when the function returns.
    CZorvikanDesktopView::ModalRun run(m_view, CModalRuns::Kind::RecordEditor);
    EditingScope editing(m_view.GetLockState());
    // A cancel leaves every view untouched; any other result refreshes the view of the current
    // mode, the list being re-sorted rather than refilled.
    if (dlg.DoModal() == IDCANCEL) return;
    if (m_view.GetViewMode() == kViewModeTree)
        m_view.FillTree(nullptr);
    else if (m_view.GetViewMode() == kViewModePanel)
        m_view.FillPanelRecords(nullptr);
    else
        m_view.SortRecordList();
    // The list's new row is selected: the pane shows it with its copy
    // buttons, and the record buttons follow it.
    m_view.ShowDetails(m_view.GetSelectedRecord());
}

// In list mode exactly one selected record is needed; none or several make the command do nothing.
// The list is sorted before the editor opens.
void CRecordCommands::OnEditItem()
{
    CRecord* record = nullptr;
    if (m_view.GetViewMode() == kViewModeList) {
        const std::vector<CRecord*> selected = m_view.GetSelectedRecords();
        if (selected.size() != 1) return;
        record = selected[0];
        m_view.SortRecordList();
    } else {
        record = m_view.GetSelectedRecord();
    }
    EditRecord(record);
}

// A null record does nothing. The dialog gets the record and its attachment name, key and file
// name; only IDOK refreshes the tree or panel, and list mode gets no refill here.
void CRecordCommands::EditRecord(CRecord* record)
{
    if (!record) return;
    CViewEditorHost host(m_view);
    CDetailViewDlg dlg(host, m_view.GetDatabase(), &m_view);
    PlaceAttachments(dlg, m_view.GetDatabase(), CZorvikanDesktopView::CurrentUser());
    dlg.SetRecord(record);
    dlg.SetAttachment(record->GetAttachmentName(), record->GetAttachmentKey(), record->GetAttachmentFileName());
    CZorvikanDesktopView::ModalRun run(m_view, CModalRuns::Kind::RecordEditor);
    EditingScope editing(m_view.GetLockState());
    if (dlg.DoModal() != IDOK) return;
    if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(record);
    } else if (m_view.GetViewMode() == kViewModePanel) {
        m_view.FillPanelTypes(record);
        m_view.FillPanelRecords(record);
    }
    m_view.UpdateRecordButtons(record);
    m_view.ShowDetails(m_view.GetSelectedRecord());
}

// Shared by edit, duplicate and customise: enabled exactly when the view has a selected record.
void CRecordCommands::OnUpdateNeedsSelection(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.GetSelectedRecord() != nullptr); }

void CRecordCommands::OnUpdateDeleteItem(CCmdUI* pCmdUI)
{
    // In list mode the list window must exist and GetNextItem(-1, LVNI_SELECTED) must find a
    // selected row; the other modes ask the view for its selected record.
    if (m_view.GetViewMode() == kViewModeList)
        pCmdUI->Enable(m_view.GetRecordList().m_hWnd && m_view.GetRecordList().GetNextItem(-1, LVNI_SELECTED) >= 0);
    else
        pCmdUI->Enable(m_view.GetSelectedRecord() != nullptr);
}

void CRecordCommands::OnDeleteItem()
{
    // One question covers all the selected records; the details pane is cleared afterwards
    // whatever was deleted.
    if (m_view.GetSelectedRecords().empty()) return;
    if (CQuestion(IDS_DELETE_ITEMS_ASK).Ask() != Answer::Yes) return;
    DeleteSelectedRecords();
    m_view.ShowDetails(nullptr);
}

void CRecordCommands::DeleteSelectedRecords() { DeleteRecords(m_view.GetSelectedRecords()); }

// A zero when means now, read once so every record of the call shares one deletion moment.
void CRecordCommands::DeleteRecords(const std::vector<CRecord*>& records, bool keepAttachmentFiles, int32_t when)
{
    if (records.empty()) return;
    // One moment for all of them, read once.
    if (when == 0) when = static_cast<int32_t>(std::time(nullptr));
    // The rows go in one pass, before deletion may free their records; the
    // list shown is repainted once below.
    if (m_view.GetRecordList().m_hWnd) m_view.GetRecordList().RemoveRecords(records);
    std::vector<int32_t> ids;
    ids.reserve(records.size());
    // An attachment is flagged changed with 1 and the id is taken before DeleteRecord, since
    // deletion may free the record.
    for (CRecord* record : records) {
        if (record->HasAttachment()) record->SetAttachmentChanged(1);
        ids.push_back(record->GetId());
        m_view.GetOpenDatabase().DeleteRecord(record, keepAttachmentFiles, when);
    }
    // Hard deletion frees the record: the notice keeps only its id, and the
    // record itself only while the list still finds it by that id. The list
    // is walked once for all of them, not once for each (the first record
    // of an id is the one a search by id finds).
    std::unordered_map<int32_t, const CRecord*> firstOfId;
    CRecordList& listed = m_view.GetDatabase().GetRecords();
    for (POSITION pos = listed.GetHeadPosition(); pos;) {
        const auto* item = static_cast<const CBaseItem*>(listed.GetNext(pos));
        // Id 0 is skipped, and emplace keeps the first record met for an id, matching what a
        // search by id finds.
        if (item && item->GetId() != 0) firstOfId.emplace(item->GetId(), static_cast<const CRecord*>(item));
    }
    CRecordChangeSequence change;
    for (size_t i = 0; i < records.size(); ++i) {
        auto it = firstOfId.find(ids[i]);
        // Only pointers are compared, never dereferenced. Example: record 42 hard-deleted while
        // another record with id 42 is listed first gives a false result, so the notice for 42
        // carries null.
        const bool stillListed = it != firstOfId.end() && it->second == records[i];
        change.Add(NOTIFY_DELETED, NOTIFY_ITEM_RECORD, ids[i], stillListed ? records[i] : nullptr);
    }
    // The views are refilled before the commit, so the combos and rows already leave out the
    // deleted records when the notices run.
    m_view.RefillCategoryCombo();
    if (m_view.GetViewMode() == kViewModeList) {
        m_view.RefillTypeCombo();
        m_view.GetRecordList().Invalidate();
        m_view.GetRecordList().UpdateWindow();
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(nullptr);
    } else {
        m_view.ShowDetails(m_view.GetSelectedRecord());
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
    }
    // The log reaches its file once for all the records.
    CLogEventsBatch batch;
    // Committed inside the batch's scope, so all the deletion log events are written together when
    // the batch ends.
    CommitRecordChange(change);
}

void CRecordCommands::OnDuplicateItem()
{
    CRecord* source = nullptr;
    if (m_view.GetViewMode() == kViewModeList) {
        const std::vector<CRecord*> selected = m_view.GetSelectedRecords();
        if (selected.size() != 1) return;
        source = selected[0];
    } else {
        source = m_view.GetSelectedRecord();
    }
    // Takes the same single-selection rule as editing, without sorting the list first.
    DuplicateRecord(source);
}

// The source record fills an add-mode dialog; the dialog's result is ignored, so the views are
// refreshed even after a cancel.
void CRecordCommands::DuplicateRecord(CRecord* source)
{
    if (!source) return;
    CViewEditorHost host(m_view);
    CDetailViewDlg dlg(host, m_view.GetDatabase(), &m_view);
    PlaceAttachments(dlg, m_view.GetDatabase(), CZorvikanDesktopView::CurrentUser());
    dlg.SetAddMode(true);
    dlg.SetRecord(source);
    dlg.SetAttachment(source->GetAttachmentName(), source->GetAttachmentKey(), source->GetAttachmentFileName());
    {
        CZorvikanDesktopView::ModalRun run(m_view, CModalRuns::Kind::RecordEditor);
        EditingScope editing(m_view.GetLockState());
        dlg.DoModal();
    }
    if (m_view.GetViewMode() == kViewModePanel) {
        m_view.FillPanelRecords(nullptr);
        m_view.FillPanelTypes(nullptr);
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(nullptr);
    } else {
        // List mode goes back to the default sort key before sorting.
        m_view.ChangeViewState().sortKey = kDefaultSortKey;
        m_view.SortRecordList();
    }
    m_view.RefillCategoryCombo();
    m_view.ShowDetails(m_view.GetSelectedRecord());
}

void CRecordCommands::OnCustomizeFields() { CustomizeRecord(m_view.GetSelectedRecord()); }

// A null record does nothing. The dialog starts with the record's labels and hidden mask and the
// type's, and only IDOK applies the edited labels and mask back to the record.
void CRecordCommands::CustomizeRecord(CRecord* record)
{
    if (!record) return;
    CZorvikanDesktopView::ModalRun run(m_view);
    const CTypeItem* type =
        static_cast<const CTypeItem*>(m_view.GetDatabase().GetTypes().FindByKey(record->GetTypeKey()));
    CCustomRecordDlg dlg(&m_view);
    record->GetFieldLabels(type, dlg.m_labels);
    dlg.m_mask = record->GetHiddenMask();
    m_view.GetDatabase().GetTypes().GetFieldLabels(record->GetTypeKey(), dlg.m_typeLabels);
    dlg.m_typeMask = m_view.GetDatabase().GetTypes().GetHiddenMask(record->GetTypeKey());
    // Run through the view's RunModal rather than DoModal directly.
    if (m_view.RunModal(dlg) != IDOK) return;
    record->SetCustomLabels(dlg.m_labels);
    record->SetHiddenMask(dlg.m_mask);
    m_view.ShowDetails(record);
    // Its row follows the new masking at once, as the details do.
    if (m_view.GetRecordList().m_hWnd) {
        const int row = m_view.GetRecordList().FindRecordRow(record);
        // Only the record's own row is redrawn, and only when the list window exists and holds the
        // record.
        if (row >= 0) m_view.GetRecordList().RedrawItems(row, row);
    }
    // Marked modified before the commit so the save writes the new labels and mask.
    record->SetModified(true);
    // Saved like every other change, so the notice never names a change the
    // file does not hold.
    CRecordChangeSequence change;
    change.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, record->GetId(), record);
    CommitRecordChange(change);
}

void CRecordCommands::OnAttachment()
{
    CRecord* record = m_view.GetSelectedRecord();
    if (!record) return;
    // One date text, taken from now, is written to field 9 whichever way the attachment changes.
    const CString date = ModificationDateText(static_cast<int64_t>(std::time(nullptr)));
    if (record->HasAttachment()) {
        if (CQuestion(IDS_DELETE_ATTACHMENT_ASK).Icon(MB_ICONEXCLAMATION).Ask() != Answer::Yes) return;
        // Removal uses the database's file path, while storing below uses the current user's
        // attachments folder.
        record->DeleteAttachmentFile(m_view.GetDatabase().GetFilePath());
        record->SetAttachmentChanged(1);
        record->SetField(9, date);
    } else {
        CFileDialog dlg(TRUE, "(*.*)", nullptr, 0, "All Files (*.*)|*.*||", &m_view);
        if (m_view.RunModal(dlg) != IDOK) return;
        const CString path = dlg.GetPathName();
        // Only a file larger than kMaxAttachmentBytes is refused; one of exactly that size is
        // stored.
        if (CDetailViewDlg::FileSize(path) > CDetailViewDlg::kMaxAttachmentBytes) {
            AfxMessageBox(IDS_ATTACHMENT_TOO_LARGE, MB_OK);
            return;
        }
        const CString key = NewAttachmentKeyText();
        CUserItem* user = CZorvikanDesktopView::CurrentUser();
        const CString folder = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
        CAttachmentCrypter crypter(key, record->GetAttachmentFileName(), folder);
        // An empty new key counts as a failure, result -1, without any attempt to encrypt.
        const int result = key.IsEmpty() ? -1 : crypter.EncryptFromFile(path);
        if (result != 0) {
            // Nothing changes: the record never names a file that is not stored.
            CString text;
            text.LoadString(IDS_ATTACHMENT_NOT_STORED);
            AfxMessageBox(WithSystemReason(text, result), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        record->SetAttachmentName(GetFileNameOfPath(path));
        record->SetAttachmentKey(key);
        // A stored attachment is flagged 0, a removed one 1 above.
        record->SetAttachmentChanged(0);
        record->SetField(9, date);
    }
    record->SetModified(true);
    CRecordChangeSequence change;
    change.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, record->GetId(), record);
    CommitRecordChange(change);
    // The commit runs before the details and list are refreshed, and a failed save still leaves
    // the record changed in memory.
    if (m_view.IsShowingDetails()) m_view.ShowDetails(record);
    if (m_view.GetViewMode() == kViewModeList && m_view.GetRecordList().m_hWnd) m_view.GetRecordList().Invalidate();
    m_view.UpdateRecordButtons(record);
}

void CRecordCommands::OnUpdateAttachment(CCmdUI* pCmdUI)
{
    CRecord* record = m_view.GetSelectedRecord();
    pCmdUI->Enable(record != nullptr);
    // The menu text follows the selected record's state; with no selection the command is only
    // disabled.
    if (record) pCmdUI->SetText(record->HasAttachment() ? "Delete Attachment" : "Add Attachment");
}

void CRecordCommands::OnDeleteDuplicates()
{
    CZorvikanDesktopView::ModalRun run(m_view);
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    const CString folder = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
    // Two records count as equal attachments only when the first's decrypted bytes are not empty
    // and match the second's; every comparison decrypts both files afresh.
    CDuplicateFinder finder(m_view.GetDatabase().GetRecords(), [&folder](const CRecord& a, const CRecord& b) {
        const std::string first = AttachmentBytes(a, folder);
        return !first.empty() && first == AttachmentBytes(b, folder);
    });
    // With fewer than two live records nothing happens and no message is shown.
    if (finder.CountLive() >= 2) {
        const std::vector<CRecord*> duplicates = finder.Find();
        if (duplicates.empty()) {
            AfxGetModalSeam().MessageBox(nullptr, "No duplicate records found", "Delete Confimation", MB_OK);
        } else {
            std::vector<CString> titles;
            // The confirmation lists each duplicate by field 0.
            for (CRecord* record : duplicates) titles.push_back(record->GetField(0));
            CDuplicateRecordsDlg dlg(titles, &m_view);
            if (dlg.DoModal() == IDOK) {
                // Deleted as every deletion is: tombstones for the sync, the
                // stored files gone, saved once and told to the others.
                DeleteRecords(duplicates);
                // A full refill of the current mode and both combos follows, beyond the partial
                // refresh DeleteRecords already made.
                RefreshViewsAndCombos();
            }
        }
    }
}

// List mode refills the whole list, panel mode also the smart-list entries, and any other mode the
// tree; both combos are refilled in every mode.
void CRecordCommands::RefreshViewsAndCombos()
{
    if (m_view.GetViewMode() == kViewModeList) {
        m_view.FillRecordList();
    } else if (m_view.GetViewMode() == kViewModePanel) {
        m_view.FillPanelTypes(nullptr);
        m_view.FillSmartListEntries();
        m_view.FillPanelRecords(nullptr);
    } else {
        m_view.FillTree(nullptr);
    }
    m_view.RefillCategoryCombo();
    m_view.RefillTypeCombo();
}
