// The main view's record commands: new, edit, delete, duplicate, customise
// and the attachment command; a web login from the plug-in becoming a new
// record; and what follows every record change the view makes.
#include "mainwindow/view/ZorvikanDesktopView.h"

#include <cstring>
#include <ctime>
#include <unordered_map>
#include <vector>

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
#include "mainwindow/dialogs/RecordEditorHost.h"
#include "mainwindow/editors/RecordEdits.h"
#include "mainwindow/records/RecordChangeSequence.h"
#include "mainwindow/records/ViewRecordChangeSteps.h"

namespace {

// Preferred type for a new record when no type filter applies; RunNewItemDialog uses it only if
// the database's types contain this key.
const uint8_t kWebLoginsKey[kUniqueKeySize] = {0, 0, 0, 0, 0, 0, 0, 0x12};

// Keys are fixed-size byte arrays, so equality is a byte compare over kUniqueKeySize bytes.
bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kUniqueKeySize) == 0; }

// The record editor is an editing dialog: other programs asking whether
// one is open hear yes while it is.
class EditingScope {
public:
    // The previous flag is saved and restored on destruction, so a nested scope leaves an outer
    // scope's flag set.
    explicit EditingScope(CViewLockState& state) : m_state(state), m_was(state.IsEditingDialogOpen())
    {
        m_state.SetEditingDialogOpen(true);
    }
    ~EditingScope() { m_state.SetEditingDialogOpen(m_was); }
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
    explicit CViewEditorHost(CZorvikanDesktopView& view) : m_view(view) {}

    // Commits the saved record as an addition or a modification, then shows it in the lists; the
    // commit's result, where 0 means saved, goes back to the editor.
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
    // Deletion from inside the editor asks no question here; it goes straight to DeleteRecords
    // with a single record.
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

// With no current user the attachments folder is empty, and only the database's path is given.
void PlaceAttachments(CDetailViewDlg& dlg, CDatabaseObj& database, CUserItem* user)
{
    const CString folder = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
    dlg.SetAttachmentPlaces(folder, database.GetFilePath());
}

}  // namespace

// An empty string means there is nothing to report: the save succeeded (0) or the database is
// read-only, so read-only failures stay silent.
CString CZorvikanDesktopView::SaveFailedText(int result) const
{
    if (result == 0 || m_database.IsReadOnly()) return CString();
    return WithSystemReason("The database could not be saved. The change is kept only until the program ends.", result);
}

// The change runs against the open database, the plug-in link and the app; the smart-list refresh
// and the error box follow whatever the result.
int CZorvikanDesktopView::CommitRecordChange(const CRecordChangeSequence& change)
{
    CViewRecordChangeSteps steps(m_openDatabase, m_pluginLink, App());
    const int result = change.Run(steps);
    // The panel's smart-list counts follow what the lists just heard.
    FillSmartListEntries();
    const CString failed = SaveFailedText(result);
    if (!failed.IsEmpty()) AfxMessageBox(failed, MB_OK | MB_ICONERROR);
    return result;
}

// A record whose type fails the list's type filter gets no row; KEY_ALL lets every type through.
void CZorvikanDesktopView::ShowAddedRecord(CRecord* record, bool select)
{
    if (!record) return;
    // The record list's filter: the list is filled again on a mode switch.
    uint8_t typeFilter[kUniqueKeySize];
    GetListTypeFilter(typeFilter);
    if (!SameKey(typeFilter, KEY_ALL) && !SameKey(typeFilter, record->GetTypeKey())) return;
    const int row = InsertRecordSorted(record);
    RefillCategoryCombo();
    RefillTypeCombo();
    // Selection is made only in list mode and only when the returned row lies inside the list.
    if (select && m_nViewMode == kViewModeList && m_recordList.m_hWnd && row < m_recordList.GetItemCount()) {
        m_recordList.SelectItem(row, TRUE);
        m_recordList.EnsureVisible(row, TRUE);
    }
}

// Only a record that already has a row is refreshed: its row, the details pane and both combos.
void CZorvikanDesktopView::ShowUpdatedRecord(CRecord* record)
{
    if (!record || !m_recordList.m_hWnd) return;
    const int row = m_recordList.FindRecordRow(record);
    if (row < 0) return;
    m_recordList.RedrawItems(row, row);
    m_recordList.EnsureVisible(row, TRUE);
    ShowDetails(record);
    RefillCategoryCombo();
    RefillTypeCombo();
}

// The row goes whatever the mode, but the list is repainted only while it is the view shown.
void CZorvikanDesktopView::ShowRemovedRecord(CRecord* record)
{
    if (!record || !m_recordList.m_hWnd) return;
    const int row = m_recordList.FindRecordRow(record);
    if (row < 0) return;
    m_recordList.DeleteItem(row);
    if (m_nViewMode == kViewModeList) {
        m_recordList.Invalidate();
        m_recordList.UpdateWindow();
    }
}

// The current category and type filters become the new record's presets.
void CZorvikanDesktopView::OnNewItem()
{
    ModalRun run(*this);
    uint8_t category[kUniqueKeySize];
    uint8_t type[kUniqueKeySize];
    GetCategoryFilter(category);
    GetTypeFilter(type);
    RunNewItemDialog(type, category, CString(), CString());
}

// KEY_ALL and KEY_EDIT_ENTRY carry no real category or type, so they become KEY_UNFILED. For
// example, AddWebLogin passes KEY_ALL for both: the category becomes unfiled and the type the
// web-logins key when the database has it. Preset 0 takes the title and preset 3 the address.
void CZorvikanDesktopView::RunNewItemDialog(const uint8_t typeKey[kUniqueKeySize],
                                            const uint8_t categoryKey[kUniqueKeySize], const CString& title,
                                            const CString& address)
{
    CViewEditorHost host(*this);
    CDetailViewDlg dlg(host, m_database, this);
    PlaceAttachments(dlg, m_database, CurrentUser());
    dlg.SetPreset(0, title);
    dlg.SetPreset(3, address);
    dlg.SetAddMode(true);
    const bool anyCategory = SameKey(categoryKey, KEY_ALL) || SameKey(categoryKey, KEY_EDIT_ENTRY);
    dlg.SetCategoryKey(anyCategory ? KEY_UNFILED : categoryKey);
    if (SameKey(typeKey, KEY_ALL) || SameKey(typeKey, KEY_EDIT_ENTRY))
        dlg.SetTypeKey(m_database.GetTypes().ContainsKey(kWebLoginsKey) ? kWebLoginsKey : KEY_UNFILED);
    else
        dlg.SetTypeKey(typeKey);
    // The record-editor run and the editing flag last only for the dialog and the refill after it,
    // and end on every return.
    ModalRun run(*this, CModalRuns::Kind::RecordEditor);
    EditingScope editing(m_lockState);
    // Cancel leaves the view untouched; any other result refills the view shown, with nothing to
    // select.
    if (dlg.DoModal() == IDCANCEL) return;
    if (m_nViewMode == kViewModeTree)
        FillTree(nullptr);
    else if (m_nViewMode == kViewModePanel)
        FillPanelRecords(nullptr);
    else
        SortRecordList();
    // The list's new row is selected: the pane shows it with its copy
    // buttons, and the record buttons follow it.
    ShowDetails(GetSelectedRecord());
}

// List mode allows multiple selection, so editing needs exactly one selected row; the list is
// re-sorted before the editor opens.
void CZorvikanDesktopView::OnEditItem()
{
    CRecord* record = nullptr;
    if (m_nViewMode == kViewModeList) {
        const std::vector<CRecord*> selected = GetSelectedRecords();
        if (selected.size() != 1) return;
        record = selected[0];
        SortRecordList();
    } else {
        record = GetSelectedRecord();
    }
    EditRecord(record);
}

void CZorvikanDesktopView::EditRecord(CRecord* record)
{
    if (!record) return;
    CViewEditorHost host(*this);
    CDetailViewDlg dlg(host, m_database, this);
    PlaceAttachments(dlg, m_database, CurrentUser());
    dlg.SetRecord(record);
    dlg.SetAttachment(record->GetAttachmentName(), record->GetAttachmentKey(), record->GetAttachmentFileName());
    ModalRun run(*this, CModalRuns::Kind::RecordEditor);
    EditingScope editing(m_lockState);
    // Only OK refills the tree or panel around the edited record; list mode relies on
    // RecordSaved's row update.
    if (dlg.DoModal() != IDOK) return;
    if (m_nViewMode == kViewModeTree) {
        FillTree(record);
    } else if (m_nViewMode == kViewModePanel) {
        FillPanelTypes(record);
        FillPanelRecords(record);
    }
    UpdateRecordButtons(record);
    ShowDetails(GetSelectedRecord());
}

void CZorvikanDesktopView::OnUpdateNeedsSelection(CCmdUI* pCmdUI) { pCmdUI->Enable(GetSelectedRecord() != nullptr); }

// The list can hold several selected rows, so any selected row enables deletion there; other modes
// need a single selected record.
void CZorvikanDesktopView::OnUpdateDeleteItem(CCmdUI* pCmdUI)
{
    if (m_nViewMode == kViewModeList)
        pCmdUI->Enable(m_recordList.m_hWnd && m_recordList.GetNextItem(-1, LVNI_SELECTED) >= 0);
    else
        pCmdUI->Enable(GetSelectedRecord() != nullptr);
}

void CZorvikanDesktopView::OnDeleteItem()
{
    if (GetSelectedRecords().empty()) return;
    // The question defaults to No, so only an explicit Yes deletes.
    if (CQuestion(IDS_DELETE_ITEMS_ASK).NoByDefault().Ask() != Answer::Yes) return;
    DeleteSelectedRecords();
    ShowDetails(nullptr);
}

void CZorvikanDesktopView::DeleteSelectedRecords() { DeleteRecords(GetSelectedRecords()); }

void CZorvikanDesktopView::DeleteRecords(const std::vector<CRecord*>& records)
{
    if (records.empty()) return;
    // The rows go in one pass, before deletion may free their records; the
    // list shown is repainted once below.
    if (m_recordList.m_hWnd) m_recordList.RemoveRecords(records);
    std::vector<int32_t> ids;
    ids.reserve(records.size());
    for (CRecord* record : records) {
        // A record with an attachment gets the same changed flag (1) that removing an attachment
        // sets; each id is taken before DeleteRecord, which may free the record.
        if (record->HasAttachment()) record->SetAttachmentChanged(1);
        ids.push_back(record->GetId());
        m_openDatabase.DeleteRecord(record);
    }
    // Hard deletion frees the record: the notice keeps only its id, and the
    // record itself only while the list still finds it by that id. The list
    // is walked once for all of them, not once for each (the first record
    // of an id is the one a search by id finds).
    std::unordered_map<int32_t, const CRecord*> firstOfId;
    CRecordList& listed = m_database.GetRecords();
    for (POSITION pos = listed.GetHeadPosition(); pos;) {
        const auto* item = static_cast<const CBaseItem*>(listed.GetNext(pos));
        // emplace keeps the first item of each id and ignores later ones; id 0 is skipped. With
        // two items of id 7, the earlier one is kept.
        if (item && item->GetId() != 0) firstOfId.emplace(item->GetId(), static_cast<const CRecord*>(item));
    }
    CRecordChangeSequence change;
    for (size_t i = 0; i < records.size(); ++i) {
        auto it = firstOfId.find(ids[i]);
        // The pointer is passed only if it is still the first record listed under its id;
        // otherwise the notice carries the id alone.
        const bool stillListed = it != firstOfId.end() && it->second == records[i];
        change.Add(NOTIFY_DELETED, NOTIFY_ITEM_RECORD, ids[i], stillListed ? records[i] : nullptr);
    }
    RefillCategoryCombo();
    // The rows are already gone; each mode then refreshes its own display, and the panel also
    // refreshes the details before refilling.
    if (m_nViewMode == kViewModeList) {
        RefillTypeCombo();
        m_recordList.Invalidate();
        m_recordList.UpdateWindow();
    } else if (m_nViewMode == kViewModeTree) {
        FillTree(nullptr);
    } else {
        ShowDetails(GetSelectedRecord());
        FillPanelTypes(nullptr);
        FillPanelRecords(nullptr);
    }
    // The log reaches its file once for all the records.
    CLogEventsBatch batch;
    CommitRecordChange(change);
}

// Same selection rule as editing: list mode needs exactly one selected row.
void CZorvikanDesktopView::OnDuplicateItem()
{
    CRecord* source = nullptr;
    if (m_nViewMode == kViewModeList) {
        const std::vector<CRecord*> selected = GetSelectedRecords();
        if (selected.size() != 1) return;
        source = selected[0];
    } else {
        source = GetSelectedRecord();
    }
    DuplicateRecord(source);
}

// The editor opens in add mode, seeded with the source record and its attachment, so saving
// creates a new record.
void CZorvikanDesktopView::DuplicateRecord(CRecord* source)
{
    if (!source) return;
    CViewEditorHost host(*this);
    CDetailViewDlg dlg(host, m_database, this);
    PlaceAttachments(dlg, m_database, CurrentUser());
    dlg.SetAddMode(true);
    dlg.SetRecord(source);
    dlg.SetAttachment(source->GetAttachmentName(), source->GetAttachmentKey(), source->GetAttachmentFileName());
    {
        // The braces end the editor run and the editing flag before the refill; the refill happens
        // whether or not the dialog was cancelled.
        ModalRun run(*this, CModalRuns::Kind::RecordEditor);
        EditingScope editing(m_lockState);
        dlg.DoModal();
    }
    if (m_nViewMode == kViewModePanel) {
        FillPanelRecords(nullptr);
        FillPanelTypes(nullptr);
    } else if (m_nViewMode == kViewModeTree) {
        FillTree(nullptr);
    } else {
        // List mode goes back to the default sort key before re-sorting.
        m_viewState.sortKey = kDefaultSortKey;
        SortRecordList();
    }
    RefillCategoryCombo();
    ShowDetails(GetSelectedRecord());
}

void CZorvikanDesktopView::OnCustomizeFields() { CustomizeRecord(GetSelectedRecord()); }

// The dialog receives the record's own labels and hidden mask alongside its type's; only OK stores
// the record's labels and mask, which are then saved.
void CZorvikanDesktopView::CustomizeRecord(CRecord* record)
{
    if (!record) return;
    ModalRun run(*this);
    const CTypeItem* type = static_cast<const CTypeItem*>(m_database.GetTypes().FindByKey(record->GetTypeKey()));
    CCustomRecordDlg dlg(this);
    record->GetFieldLabels(type, dlg.m_labels);
    dlg.m_mask = record->GetHiddenMask();
    m_database.GetTypes().GetFieldLabels(record->GetTypeKey(), dlg.m_typeLabels);
    dlg.m_typeMask = m_database.GetTypes().GetHiddenMask(record->GetTypeKey());
    if (RunModal(dlg) != IDOK) return;
    record->SetCustomLabels(dlg.m_labels);
    record->SetHiddenMask(dlg.m_mask);
    ShowDetails(record);
    // Its row follows the new masking at once, as the details do.
    if (m_recordList.m_hWnd) {
        const int row = m_recordList.FindRecordRow(record);
        if (row >= 0) m_recordList.RedrawItems(row, row);
    }
    record->SetModified(true);
    // Saved like every other change, so the notice never names a change the
    // file does not hold.
    CRecordChangeSequence change;
    change.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, record->GetId(), record);
    CommitRecordChange(change);
}

// The command toggles: with an attachment it deletes it after a Yes; without one it stores a
// chosen file. Both paths write today's date text into field 9 and commit the change.
void CZorvikanDesktopView::OnAttachment()
{
    CRecord* record = GetSelectedRecord();
    if (!record) return;
    const CString date = ModificationDateText(static_cast<int64_t>(std::time(nullptr)));
    if (record->HasAttachment()) {
        if (CQuestion(IDS_DELETE_ATTACHMENT_ASK).Icon(MB_ICONEXCLAMATION).Ask() != Answer::Yes) return;
        record->DeleteAttachmentFile(m_database.GetFilePath());
        record->SetAttachmentChanged(1);
        record->SetField(9, date);
    } else {
        CFileDialog dlg(TRUE, "(*.*)", nullptr, 0, "All Files (*.*)|*.*||", this);
        if (RunModal(dlg) != IDOK) return;
        const CString path = dlg.GetPathName();
        // Files over kMaxAttachmentBytes are refused before any key is made or anything is
        // written.
        if (CDetailViewDlg::FileSize(path) > CDetailViewDlg::kMaxAttachmentBytes) {
            AfxMessageBox(IDS_ATTACHMENT_TOO_LARGE, MB_OK);
            return;
        }
        const CString key = NewAttachmentKeyText();
        CUserItem* user = CurrentUser();
        const CString folder = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
        CAttachmentCrypter crypter(key, record->GetAttachmentFileName(), folder);
        // An empty key is reported as failure (-1) without trying to encrypt, so it takes the same
        // message path as a failed encryption.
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
        record->SetAttachmentChanged(0);
        record->SetField(9, date);
    }
    // Both branches arrive here with the record changed, so it is marked modified and committed
    // once.
    record->SetModified(true);
    CRecordChangeSequence change;
    change.Add(NOTIFY_MODIFIED, NOTIFY_ITEM_RECORD, record->GetId(), record);
    CommitRecordChange(change);
    // The details are redrawn only while they are shown; the list repaints in list mode so the row
    // reflects the change.
    if (m_viewState.showingDetails) ShowDetails(record);
    if (m_nViewMode == kViewModeList && m_recordList.m_hWnd) m_recordList.Invalidate();
    UpdateRecordButtons(record);
}

void CZorvikanDesktopView::OnUpdateAttachment(CCmdUI* pCmdUI)
{
    CRecord* record = GetSelectedRecord();
    pCmdUI->Enable(record != nullptr);
    // The menu text follows the record: delete when it has an attachment, add otherwise.
    if (record) pCmdUI->SetText(record->HasAttachment() ? "Delete Attachment" : "Add Attachment");
}
