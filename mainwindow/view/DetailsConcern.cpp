/*
 * Serves the main view's details pane: its host callbacks draw the selected record through the
 * painter, answer link hits and pass copy, edit and attachment requests to the view. The Copy
 * commands turn their command ids into field indexes through one table and put the selected
 * record's text on the clipboard. The decrypted copies of opened attachments are removed at start,
 * reset, end, session end and lock. Those another program still holds are told once, either at
 * once or from a one-millisecond timer, while OnTimer tries them again every two seconds until
 * none is left. m_heldToTell and m_copiesTimer are shared by the removal, retry and timer paths.
 */
#include "mainwindow/view/DetailsConcern.h"

#include "app/res/RecordDialogsRes.h"
#include "core/items/Record.h"
#include "core/items/UniqueList.h"
#include "core/prefs/AppPrefMgr.h"
#include "framework/DC.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/dialogs/AttachmentDownloadDlg.h"
#include "mainwindow/dialogs/OpenedCopies.h"
#include "mainwindow/view/ZorvikanDesktopView.h"

namespace {

// How often held copies are tried again.
const UINT kHeldCopiesRetryMs = 2000;

// A field's index is its position here: ID_COPY_FIELD1 gives 0 and ID_COPY_FIELD10 gives 9, so
// this order must follow the fields' order.
const UINT kCopyFieldIds[kItemFieldCount] = {ID_COPY_FIELD1, ID_COPY_FIELD2, ID_COPY_FIELD3, ID_COPY_FIELD4,
                                             ID_COPY_FIELD5, ID_COPY_FIELD6, ID_COPY_FIELD7, ID_COPY_FIELD8,
                                             ID_COPY_FIELD9, ID_COPY_FIELD10};

}  // namespace

BEGIN_MESSAGE_MAP(CDetailsConcern, CViewConcern)
    ON_COMMAND(ID_COPY_CATEGORY, &CDetailsConcern::OnCopyCategory)
    ON_UPDATE_COMMAND_UI(ID_COPY_CATEGORY, &CDetailsConcern::OnUpdateCopyCategory)
    ON_COMMAND_RANGE(ID_COPY_FIELD1, ID_COPY_FIELD6, &CDetailsConcern::OnCopyField)
    ON_UPDATE_COMMAND_UI_RANGE(ID_COPY_FIELD1, ID_COPY_FIELD6, &CDetailsConcern::OnUpdateCopyField)
    ON_COMMAND_RANGE(ID_COPY_FIELD8, ID_COPY_FIELD7, &CDetailsConcern::OnCopyField)
    ON_UPDATE_COMMAND_UI_RANGE(ID_COPY_FIELD8, ID_COPY_FIELD7, &CDetailsConcern::OnUpdateCopyField)
    ON_COMMAND(ID_COPY_NOTE, &CDetailsConcern::OnCopyNote)
    ON_UPDATE_COMMAND_UI(ID_COPY_NOTE, &CDetailsConcern::OnUpdateCopyNote)
END_MESSAGE_MAP()

CRecord* CDetailsConcern::SelectedRecord() { return m_view.GetSelectedRecord(); }

void CDetailsConcern::ShowSelectedRecord() { m_view.ShowDetails(m_view.GetSelectedRecord()); }

int CDetailsConcern::DrawPane(HDC dc, const RECT& client, int scrollY)
{
    // The whole record is laid out; the pane shows the part scrolled to.
    RECT document{client.left, client.top - scrollY, client.right, client.top - scrollY + 90000};
    DetailsStyle style = m_view.GetDetailsStyle();
    // Set on the local copy of the style, so the view's own style keeps no lambda that captures
    // this.
    style.iconOf = [this](const CRecord& record) { return m_view.ShownIconOf(record); };
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    const CString files = user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString();
    // A view not showing details draws with a null record.
    CRecord* record = m_view.IsShowingDetails() ? m_view.GetSelectedRecord() : nullptr;
    const CDetailsPainter::IconDrawer drawIcon = [this](HDC iconDc, const RECT& rect, int id) {
        return m_view.DrawItemIcon(CDC::FromHandle(iconDc), CRect(rect), id);
    };
    m_painter.Draw(dc, document, record, m_view.GetDatabase(), m_view.IsRevealing(), files, scrollY, style, drawIcon);
    // The laid-out height plus one line: an extent of 800 and a line height of 16 give 816.
    return m_painter.Extent() + m_painter.LineHeight();
}

const CString* CDetailsConcern::LinkAt(POINT point) const { return m_painter.LinkAt(point); }

void CDetailsConcern::CopyText(const CString& text) { m_view.CopyTextToClipboard(text); }

CString CDetailsConcern::CategoryNameOf(const CRecord& record)
{
    return m_view.GetDatabase().GetCategories().GetNameByKey(record.GetCategoryKey());
}

void CDetailsConcern::SaveAttachment(CRecord* record)
{
    if (!record) return;
    CAttachmentDownloadDlg& dlg = m_pane.GetAttachmentDownload();
    CUserItem* user = CZorvikanDesktopView::CurrentUser();
    // The pane's one download dialog is reused, so its record and folder are set before each run;
    // with no user logged on, the folder is empty.
    dlg.SetRecord(record);
    dlg.SetAttachmentsFolder(user ? CAppPrefMgr::GetInstance()->GetAttachmentsDirectory(user) : CString());
    m_view.RunModal(dlg);
}

void CDetailsConcern::EditRecord(CRecord* record) { m_view.EditRecord(record); }

bool CDetailsConcern::RemoveOpenedCopies(CopiesMoment moment)
{
    // The folders of mails a kill cut short go too; one the mail program
    // still holds stays written down for the next time.
    COpenedCopies::MailFolders().RemoveAll();
    // Only these copies decide the result; the returned paths are the copies still held.
    const std::vector<CString> held = COpenedCopies::InTemporaryFolder().RemoveAll();
    // Nothing is held: any pending notice and the timer go, and only this path returns true.
    if (held.empty()) {
        m_heldToTell.clear();
        if (m_copiesTimer && m_view.m_hWnd) m_view.KillTimer(ZV_TIMER_OPENED_COPIES);
        m_copiesTimer = false;
        return true;
    }
    // At session end nothing is shown and no timer is set.
    if (moment == CopiesMoment::SessionEnd) return false;
    // Reset, End, or no window that could own a timer: the message box is shown now, with the
    // at-end text even for Reset.
    if (moment == CopiesMoment::Reset || moment == CopiesMoment::End || !m_view.m_hWnd) {
        TellHeldCopies(held, true);
        return false;
    }
    // Told from the window's own messages, once what is under way has shown.
    m_heldToTell = held;
    // OnTimer fires almost at once from the message loop, tells the held copies and re-arms at the
    // retry interval; m_copiesTimer records whether SetTimer succeeded.
    m_copiesTimer = m_view.SetTimer(ZV_TIMER_OPENED_COPIES, 1) != 0;
    return false;
}

CString CDetailsConcern::RemoveOpenedCopiesAtLock()
{
    const std::vector<CString> held = COpenedCopies::InTemporaryFolder().RemoveAll();
    // The prompt's text takes the place of any pending notice, so OnTimer only retries and shows
    // no box.
    m_heldToTell.clear();
    if (held.empty()) {
        if (m_copiesTimer && m_view.m_hWnd) m_view.KillTimer(ZV_TIMER_OPENED_COPIES);
        m_copiesTimer = false;
        return CString();
    }
    // Told by the prompt, over it; meanwhile they are tried again.
    RetryHeldCopies();
    return HeldCopiesText(held, false);
}

void CDetailsConcern::RetryHeldCopies()
{
    // Without a window no timer is set and m_copiesTimer keeps its value.
    if (m_view.m_hWnd) m_copiesTimer = m_view.SetTimer(ZV_TIMER_OPENED_COPIES, kHeldCopiesRetryMs) != 0;
}

void CDetailsConcern::OnTimer(UINT_PTR id)
{
    if (id != ZV_TIMER_OPENED_COPIES) return;
    // Re-arming first turns the start's one-millisecond timer into the 2000 ms retry.
    m_view.SetTimer(ZV_TIMER_OPENED_COPIES, kHeldCopiesRetryMs);
    const std::vector<CString> held = COpenedCopies::InTemporaryFolder().RemoveAll();
    if (held.empty()) {
        m_view.KillTimer(ZV_TIMER_OPENED_COPIES);
        m_copiesTimer = false;
        m_heldToTell.clear();
        return;
    }
    // An empty list means the copies were already told or the lock's prompt tells them: only
    // retrying.
    if (m_heldToTell.empty()) return;
    // Told once; the timer goes on trying meanwhile.
    m_heldToTell.clear();
    TellHeldCopies(held, false);
}

CString CDetailsConcern::HeldCopiesText(const std::vector<CString>& held, bool atEnd)
{
    CString paths;
    for (const CString& path : held) {
        // Newlines only between paths: "a" and "b" give "a\nb".
        if (!paths.IsEmpty()) paths += "\n";
        paths += path;
    }
    CString text;
    text.Format(atEnd ? IDS_OPENED_COPIES_HELD_AT_END : IDS_OPENED_COPIES_HELD, (LPCSTR)paths);
    return text;
}

void CDetailsConcern::TellHeldCopies(const std::vector<CString>& held, bool atEnd)
{
    AfxMessageBox(HeldCopiesText(held, atEnd), MB_OK | MB_ICONWARNING);
}

int CDetailsConcern::CopyFieldOfCommand(UINT nID)
{
    // An accelerator's command carries 1 in its high word.
    const UINT id = LOWORD(nID);
    for (int i = 0; i < kItemFieldCount; ++i)
        if (kCopyFieldIds[i] == id) return i;
    return -1;
}

void CDetailsConcern::CopyField(int field)
{
    CRecord* record = m_view.GetSelectedRecord();
    // An unknown command's -1 and any out-of-range index copy nothing.
    if (!record || field < 0 || field >= kItemFieldCount) return;
    // The record's own text, not a copy that would be freed unwiped.
    m_view.CopyTextToClipboard(record->FieldText(field));
}

void CDetailsConcern::OnCopyField(UINT nID) { CopyField(CopyFieldOfCommand(nID)); }

void CDetailsConcern::OnUpdateCopyField(CCmdUI* pCmdUI)
{
    const int field = CopyFieldOfCommand(pCmdUI->m_nID);
    CRecord* record = m_view.GetSelectedRecord();
    if (!record || field < 0) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CString text;
    // The label is the record type's name for this field, and the digit is (field + 1) % 10: field
    // 0 shows 1, field 9 shows 0.
    text.Format(IDS_COPY_FIELD_MENU, (LPCSTR)m_view.GetDatabase().GetTypes().GetFieldLabel(record->GetTypeKey(), field),
                (field + 1) % 10);
    pCmdUI->SetText(text);
    // The text is set even when the item is disabled for an empty field.
    pCmdUI->Enable(record->HasFieldText(field));
}

void CDetailsConcern::OnCopyCategory()
{
    CRecord* record = m_view.GetSelectedRecord();
    if (record) m_view.CopyTextToClipboard(CategoryNameOf(*record));
}

void CDetailsConcern::OnUpdateCopyCategory(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.GetSelectedRecord() != nullptr); }

void CDetailsConcern::OnCopyNote()
{
    CRecord* record = m_view.GetSelectedRecord();
    if (record) m_view.CopyTextToClipboard(record->GetNotes());
}

void CDetailsConcern::OnUpdateCopyNote(CCmdUI* pCmdUI)
{
    CRecord* record = m_view.GetSelectedRecord();
    // Enabled only for a selected record with a non-empty note.
    pCmdUI->Enable(record && !record->GetNotes().IsEmpty());
}
