// The record editor's save, duplicate, delete and attachment.
#include "mainwindow/dialogs/DetailViewDlg.h"

#include <windows.h>

#include <cstring>
#include <ctime>

#include "app/res/RecordDialogsRes.h"
#include "core/crypto/Random.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemErrorText.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "framework/CommonDialogs.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/dialogs/RecordEditorHost.h"
#include "toolkit/images/DpiImages.h"

// Turns the record editor's edits into a saved record and looks after its one attachment.
// OnAttachment only puts a picked file and a fresh key into m_edits and m_attachmentSource, and
// SaveRecord later applies the edits, encrypts that file through StoreChosenAttachment and hands
// the record to m_host. In add mode the record lives in m_ownedRecord until SaveRecord gives it to
// the database's list; OnCancel or an all-empty record drops it instead. OnDuplicate saves, then
// starts a new owned record in add mode that carries the old attachment's name, key and stored
// file, which SaveRecord copies rather than encrypts again. FileSize joins the high and low size
// words and gives -1 when the attributes cannot be read.
long long CDetailViewDlg::FileSize(const CString& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void CDetailViewDlg::ShowAttachmentButton()
{
    // The button adds an attachment or removes the one there is: its icon
    // says which.
    CShadeButtonST& button = m_buttons[8];
    // Before the button's window exists there is nothing to set an icon on.
    if (!button.m_hWnd) return;
    button.SetIcon(
        LoadIconForDisplay(m_edits.attachmentName.IsEmpty() ? IDI_DV_ADD_ATTACHMENT : IDI_DV_REMOVE_ATTACHMENT, 16),
        nullptr);
    button.Invalidate();
}

bool CDetailViewDlg::StoreChosenAttachment(CRecord& record)
{
    // The file goes into m_attachmentsFolder under the record's attachment file name, encrypted
    // with the key picked along with the file.
    CAttachmentCrypter crypter(m_edits.attachmentKey, record.GetAttachmentFileName(), m_attachmentsFolder);
    const int result = crypter.EncryptFromFile(m_attachmentSource);
    // Zero means stored; any other value is an error code that WithSystemReason turns into text.
    if (result == 0) {
        record.SetAttachmentChanged(0);
        return true;
    }
    // A record must never name an attachment that is not stored.
    record.SetAttachmentName("");
    record.SetAttachmentKey("");
    m_edits.attachmentName.Empty();
    m_edits.attachmentKey.Empty();
    m_attachmentSource.Empty();
    SetDlgItemText(IDC_DV_ATTACHMENT_NAME, "");
    ShowAttachmentButton();
    CString text;
    text.LoadString(IDS_ATTACHMENT_NOT_STORED);
    AfxMessageBox(WithSystemReason(text, result), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CDetailViewDlg::SaveRecord()
{
    if (!m_record) return false;
    const CTypeItem* type = CurrentType();
    // The edits go in first, stamped with the current time in seconds; the attachment steps below
    // work on the record as changed here.
    ApplyRecordEdits(*m_record, m_edits, type, m_databasePath, static_cast<int64_t>(std::time(nullptr)));
    UpdateData(FALSE);
    // Name and key are written only as a pair; with either one empty, the record keeps what
    // ApplyRecordEdits left it.
    if (!m_edits.attachmentName.IsEmpty() && !m_edits.attachmentKey.IsEmpty()) {
        m_record->SetAttachmentName(m_edits.attachmentName);
        m_record->SetAttachmentKey(m_edits.attachmentKey);
    }
    // A chosen file is one picked in OnAttachment and not stored yet, and it still needs its name
    // and key.
    const bool chosenFile =
        !m_attachmentSource.IsEmpty() && !m_edits.attachmentName.IsEmpty() && !m_edits.attachmentKey.IsEmpty();
    if (!m_addMode) {
        // A failed store has already cleared the attachment and told the user, and the save goes
        // on without it. After a successful store the source is emptied so that a second save does
        // not encrypt the file again.
        if (chosenFile && StoreChosenAttachment(*m_record)) m_attachmentSource.Empty();
        m_host.RecordSaved(m_record, false);
        return true;
    }
    if (m_record->AllFieldsEmpty()) {
        // Nothing was entered, not even the date: no record.
        m_ownedRecord.reset();
        m_record = nullptr;
        return false;
    }
    CRecordList& records = m_database.GetRecords();
    // The lambda tells NewFreeItemId which ids are taken, so the new id is one that no record in
    // the list has.
    m_record->SetId(NewFreeItemId([&records](int32_t id) { return records.FindById(id) != nullptr; }));
    if (chosenFile) {
        if (StoreChosenAttachment(*m_record)) m_attachmentSource.Empty();
    } else if (!m_edits.attachmentName.IsEmpty() && !m_edits.attachmentKey.IsEmpty()) {
        // A duplicate keeps the key and gets its own copy of the stored file.
        CAttachmentCrypter crypter(m_edits.attachmentKey, m_record->GetAttachmentFileName(), m_attachmentsFolder);
        // m_duplicatedStoredFile is the previous record's stored file, set by OnDuplicate.
        if (!crypter.CopyFromStoredFile(m_duplicatedStoredFile)) {
            m_record->SetAttachmentName("");
            m_record->SetAttachmentKey("");
            m_edits.attachmentName.Empty();
            m_edits.attachmentKey.Empty();
            const int error = (int)::GetLastError();
            CString text;
            text.LoadString(IDS_ATTACHMENT_NOT_STORED);
            AfxMessageBox(WithSystemReason(text, error), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    // The list takes ownership here; m_record still points at the same record for RecordSaved.
    records.Add(m_ownedRecord.release());
    m_host.RecordSaved(m_record, true);
    return true;
}

void CDetailViewDlg::OnOK()
{
    // When validation fails the dialog stays open with nothing saved.
    if (!UpdateData(TRUE)) return;
    // The result is not checked: the dialog closes with IDOK even when an empty new record was
    // dropped.
    SaveRecord();
    EndDialog(IDOK);
}

void CDetailViewDlg::OnCancel()
{
    // Only an unsaved new record is freed; an existing record stays as it was.
    if (m_addMode) {
        m_ownedRecord.reset();
        m_record = nullptr;
    }
    CDialog::OnCancel();
}

void CDetailViewDlg::OnDuplicate()
{
    if (!UpdateData(TRUE)) return;
    const bool wasAdding = m_addMode;
    const bool saved = SaveRecord();
    // previous is null when SaveRecord dropped an empty record, so nothing carries over from it.
    CRecord* previous = saved ? m_record : nullptr;
    // The new record is not in the database yet, so Delete is disabled; OnDeleteRecord refuses in
    // add mode anyway.
    if (CWnd* button = GetDlgItem(IDC_DV_DELETE)) button->EnableWindow(FALSE);
    m_ownedRecord = std::make_unique<CRecord>();
    m_record = m_ownedRecord.get();
    m_record->SetTypeKey(m_edits.typeKey);
    m_record->SetCategoryKey(m_edits.categoryKey);
    if (previous && previous->HasAttachment()) {
        m_edits.attachmentName = previous->GetAttachmentName();
        m_edits.attachmentKey = previous->GetAttachmentKey();
        // The name and key are reused, and at save time SaveRecord copies this stored file for the
        // new record.
        m_duplicatedStoredFile = previous->GetAttachmentFileName();
    } else {
        m_edits.attachmentName.Empty();
        m_edits.attachmentKey.Empty();
    }
    m_attachmentSource.Empty();
    SetDlgItemText(IDC_DV_ATTACHMENT_NAME, m_edits.attachmentName);
    ShowAttachmentButton();
    // Custom labels and the hidden mask carry over only from a record that already existed, not
    // from one that was just added.
    if (previous && !wasAdding) {
        m_record->CopyCustomLabels(*previous);
        m_record->SetHiddenMask(previous->GetHiddenMask());
    }
    m_addMode = true;
    UpdateAutofillButton();
    // m_edits still holds the values that were just saved, so a first field of "Bank" becomes
    // "Bank Copy".
    m_edits.values[0] += " Copy";
    UpdateData(FALSE);
    // Focusing the first field with all of its text selected means typing replaces the name.
    CWnd* first = GetDlgItem(FieldEditId(0));
    first->SetFocus();
    first->SendMessage(EM_SETSEL, 0, -1);
}

void CDetailViewDlg::OnDeleteRecord()
{
    // A record that is not in the database yet, or no record at all, has nothing to delete.
    if (m_addMode || !m_record) return;
    if (CQuestion(IDS_DELETE_ITEMS_ASK).Ask() != Answer::Yes) return;
    // The record open here, whatever the view has selected.
    m_host.DeleteRecord(m_record);
    // Not touched again once the host has deleted it.
    m_record = nullptr;
    EndDialog(kDeletedResult);
}

void CDetailViewDlg::OnAttachment()
{
    CString shown;
    GetDlgItemText(IDC_DV_ATTACHMENT_NAME, shown);
    // The name shown decides what the button does: with a name there, it removes the attachment.
    // Emptying the name is enough, because SaveRecord writes a name and key only as a pair.
    if (!shown.IsEmpty()) {
        if (CQuestion(IDS_DELETE_ATTACHMENT_ASK).Icon(MB_ICONEXCLAMATION).Ask() != Answer::Yes) return;
        m_attachmentSource.Empty();
        m_edits.attachmentName.Empty();
        SetDlgItemText(IDC_DV_ATTACHMENT_NAME, "");
        ShowAttachmentButton();
        return;
    }
    CFileDialog dlg(TRUE, "(*.*)", nullptr, 0, "All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    const long long size = FileSize(path);
    // Too large a file is refused before any key is made.
    if (size > kMaxAttachmentBytes) {
        AfxMessageBox(IDS_ATTACHMENT_TOO_LARGE, MB_OK);
        return;
    }
    // Each picked file gets a fresh key, and an empty key means none could be made.
    const CString key = NewAttachmentKeyText();
    if (key.IsEmpty()) {
        AfxMessageBox(IDS_ATTACHMENT_NOT_STORED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Nothing is stored yet: the file is read and encrypted only when the record is saved.
    m_edits.attachmentKey = key;
    m_attachmentSource = path;
    m_edits.attachmentName = GetFileNameOfPath(path);
    SetDlgItemText(IDC_DV_ATTACHMENT_NAME, m_edits.attachmentName);
    ShowAttachmentButton();
}
