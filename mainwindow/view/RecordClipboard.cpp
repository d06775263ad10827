#include "mainwindow/view/RecordClipboard.h"

#include <cstring>
#include <ctime>

#include "app/history/LogEvents.h"
#include "app/services/RecordClipboardText.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "core/crypto/SecureZero.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/os/ChangeNotify.h"
#include "core/os/PathUtils.h"
#include "core/os/SystemErrorText.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/MasterPwdMgr.h"
#include "core/users/UserItem.h"
#include "framework/ModalSeam.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/progress/BusyProgress.h"

namespace {

// What a cut or a paste says when another program holds the clipboard open.
const char kClipboardNotOpened[] = "There was an error opening the Windows clipboard.";
const char kCutFormatName[] = "Zorvikan Cut Records";
const char kCutMark[4] = {'Z', 'V', 'C', 'B'};
constexpr char kCutFormatVersion = 2;
// An older build's version 1 carried the cut's key and its file's path
// after the token: only the token is read of it.
constexpr char kCutFormatOlder = 1;
constexpr size_t kCutDataSize = sizeof kCutMark + 1 + kCutTokenSize;
// The progress shown while files of a paste are still on their way.
const char kWaitCaption[] = "Zorvikan Desktop";
const char kWaitText[] = "The attachment files of the records pasted last are still on their way. Waiting for them...";
// How often a put-back that waits for the dialogs to close looks again.
constexpr UINT kPutBackRetryMs = 1000;

// The cut's part of the clipboard: the mark, the version and the token
// that names the cut; after a paste that could not be made yet, one more
// byte, 1. Nothing that opens the cut: any program may read it.
std::string EncodeCut(const CutOnClipboard& cut)
{
    std::string data(kCutMark, sizeof kCutMark);
    data.push_back(kCutFormatVersion);
    data.append(reinterpret_cast<const char*>(cut.token), kCutTokenSize);
    if (cut.pasteAsked) data.push_back(1);
    return data;
}

bool DecodeCut(const char* data, size_t size, CutOnClipboard& cut)
{
    if (!data || size < kCutDataSize || std::memcmp(data, kCutMark, sizeof kCutMark) != 0 ||
        (data[sizeof kCutMark] != kCutFormatVersion && data[sizeof kCutMark] != kCutFormatOlder))
        return false;
    std::memcpy(cut.token, data + sizeof kCutMark + 1, kCutTokenSize);
    cut.pasteAsked = data[sizeof kCutMark] == kCutFormatVersion && size > kCutDataSize && data[kCutDataSize] == 1;
    return true;
}

// The cut on the open clipboard, if any: its mark and its text. A mark
// alone (a cut killed between the two) names no cut whose text the user
// could paste: its records go back where they were.
bool ReadCut(CutOnClipboard& cut)
{
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(CF_UNICODETEXT)) return false;
    HANDLE data = ::GetClipboardData(CRecordClipboard::CutFormat());
    const char* bytes = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
    if (!bytes) return false;
    const bool read = DecodeCut(bytes, ::GlobalSize(data), cut);
    ::GlobalUnlock(data);
    return read;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordClipboard, CViewConcern)
    ON_COMMAND(ID_EDIT_CUT, &CRecordClipboard::OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, &CRecordClipboard::OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CRecordClipboard::OnUpdateEditCutCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CRecordClipboard::OnUpdateEditCutCopy)
    ON_COMMAND(ID_EDIT_PASTE, &CRecordClipboard::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CRecordClipboard::OnUpdateEditPaste)
END_MESSAGE_MAP()

CRecordClipboard::CRecordClipboard(CZorvikanDesktopView& view) : CViewConcern(view)
{
    // Files of a paste still on their way (a cut of its records, their
    // paste elsewhere, a user's folder taken away): a progress window, not
    // a window that does not answer.
    m_cut.SetWaitShown([this](const std::function<void()>& wait) {
        CBusyProgress progress(kWaitCaption, kWaitText, m_view.GetBusyProgressDelayMs());
        wait();
    });
    // A paste's note names its cut by token: it is looked for beside the
    // databases of the program's own users, nowhere else.
    m_cut.SetDatabases([this] {
        std::vector<CString> databases;
        CZorvikanDesktopApp* app = m_view.App();
        if (!app) return databases;
        for (POSITION pos = app->GetUsers().GetHeadPosition(); pos;) {
            auto* user = static_cast<CUserItem*>(app->GetUsers().GetNext(pos));
            const CString path = CAppPrefMgr::GetInstance()->GetDatabasePath(user);
            if (!path.IsEmpty()) databases.push_back(path);
        }
        return databases;
    });
}

CRecordClipboard::~CRecordClipboard()
{
    if (m_bWatchingClipboard && ::IsWindow(m_view.m_hWnd)) ::RemoveClipboardFormatListener(m_view.m_hWnd);
}

UINT CRecordClipboard::CutFormat()
{
    static const UINT format = ::RegisterClipboardFormatA(kCutFormatName);
    return format;
}

int CRecordClipboard::CopySelectionToClipboard()
{
    IRecordClipboardText* exchange = GetRecordClipboardText();
    if (!exchange) return -1;
    const std::vector<CRecord*> selected = m_view.GetSelectedRecords();
    std::string text =
        exchange->WriteRecords(m_view.GetDatabase(), std::vector<const CRecord*>(selected.begin(), selected.end()));
    // The one way the program's text reaches the clipboard; the text holds
    // the records' values and is wiped before it is freed.
    const bool copied = m_view.CopyTextToClipboard(CString(text.c_str()));
    SecureZero(&text[0], text.capacity());
    return copied ? 0 : -1;
}

void CRecordClipboard::OnEditCopy() { CopySelectionToClipboard(); }

void CRecordClipboard::OnEditCut()
{
    IRecordClipboardText* exchange = GetRecordClipboardText();
    const std::vector<CRecord*> selected = m_view.GetSelectedRecords();
    if (!exchange || selected.empty()) return;
    // Only records whose text the clipboard can take are cut: it stays open,
    // so no other program's copy comes between. One that another program
    // holds open cuts nothing, and says so, as a paste does.
    if (!::OpenClipboard(m_view.m_hWnd)) {
        AfxMessageBox(kClipboardNotOpened, MB_OK);
        return;
    }
    CDatabaseObj& db = m_view.GetDatabase();
    std::string text = exchange->WriteRecords(db, std::vector<const CRecord*>(selected.begin(), selected.end()));
    CutOnClipboard cut;
    int error = 0;
    const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
    TellCutMoment("cut-begun");
    // One moment for the cut and its deletion marks.
    const int32_t when = static_cast<int32_t>(std::time(nullptr));
    if (!m_cut.Make(db, selected, text, key.get(), cut, error, when)) {
        // Nothing is deleted that could not be brought back whole.
        m_view.PutTextOnOpenClipboard(CString(text.c_str()));
        SecureZero(&text[0], text.capacity());
        AfxMessageBox(
            WithSystemReason("The records could not be kept for their paste, so they were copied, not cut.", error),
            MB_OK | MB_ICONERROR);
        return;
    }
    TellCutMoment("cut-file-written");
    // Their attachment files stay where they are, for the paste.
    m_view.DeleteRecords(selected, true, when);
    TellCutMoment("cut-deletion-saved");
    std::string data = EncodeCut(cut);
    const bool copied = m_view.PutTextOnOpenClipboard(CString(text.c_str()), CutFormat(), data);
    SecureZero(&text[0], text.capacity());
    SecureZero(&data[0], data.capacity());
    // Not on the clipboard after all: the records go back, said once.
    if (!copied) m_cut.NoteTakenOff();
    WatchClipboard();
    PutBackWhenFree();
    TellCutMoment("cut-done");
}

void CRecordClipboard::OnUpdateEditCutCopy(CCmdUI* pCmdUI)
{
    if (m_view.GetViewMode() == kViewModeList)
        pCmdUI->Enable(m_view.GetRecordList().m_hWnd && m_view.GetRecordList().GetSelectedCount() > 0);
    else
        pCmdUI->Enable(m_view.GetSelectedRecord() != nullptr);
}

void CRecordClipboard::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.IsProgramTextOnClipboard()); }

void CRecordClipboard::OnEditPaste()
{
    if (!::OpenClipboard(m_view.m_hWnd)) {
        AfxMessageBox(kClipboardNotOpened, MB_OK);
        return;
    }
    bool haveText = false;
    std::string text;
    // The clipboard's own characters, as UTF-8 with its mark: the import
    // converts them and names the lines with characters the code page lacks,
    // which the system's code-page text would have changed without a word.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const char16_t* chars = static_cast<const char16_t*>(::GlobalLock(data))) {
            // The text ends at its NUL, and never past its block.
            const size_t most = ::GlobalSize(data) / sizeof(char16_t);
            size_t length = 0;
            while (length < most && chars[length]) ++length;
            text = "\xEF\xBB\xBF" + ZvUtf8FromUtf16(std::u16string(chars, length));
            haveText = true;
            ::GlobalUnlock(data);
        }
    } else if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
            text.assign(bytes, strnlen(bytes, ::GlobalSize(data)));
            haveText = true;
            ::GlobalUnlock(data);
        }
    }
    CutOnClipboard cut;
    const bool ofCut = ReadCut(cut);
    // Closed before the import, which may show its own windows.
    ::CloseClipboard();
    TellCutMoment("paste-begun");
    if (haveText) {
        CutSource source;
        const bool fromCut = ofCut && m_cut.Recognise(cut, source, m_view.GetDatabase().GetFilePath());
        // A cut the program cannot open yet: its text alone would arrive
        // without the attachments, which the cut's end would then take.
        // Nothing comes in; the cut waits where it is, and is no deletion.
        const CString waits = ofCut && !fromCut ? m_cut.WhereWaits(cut) : CString();
        if (!waits.IsEmpty()) {
            const CString unnoted = NotePasteAsked(cut.token);
            SecureZero(&text[0], text.capacity());
            AfxMessageBox(CutWaitsText(waits) + unnoted, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        int added = 0;
        const CString report = BringIn(text, fromCut ? &source : nullptr, added);
        RefreshAfterBringingIn();
        if (!report.IsEmpty()) AfxMessageBox(report, MB_OK | MB_ICONEXCLAMATION);
    } else {
        RefreshAfterBringingIn();
    }
    if (!text.empty()) SecureZero(&text[0], text.capacity());
}

CString CRecordClipboard::BringIn(const std::string& text, CutSource* source, int& count)
{
    count = 0;
    IRecordClipboardText* exchange = GetRecordClipboardText();
    if (!exchange) return CString();
    CRecordListCtrl& list = m_view.GetRecordList();
    if (list.m_hWnd) list.SetItemState(-1, 0, LVIS_SELECTED);
    CDatabaseObj& db = m_view.GetDatabase();
    CNotifyProviderList notices;
    std::vector<CRecord*> added;
    // Lines left out and a failed save are told once the records are in.
    CString report = exchange->ImportText(db, text, &notices, added);
    // The records of a cut take what it kept for them, before the save;
    // those the database holds already go again.
    std::vector<CString> notBack;
    if (source) notBack = m_cut.GiveBack(*source, db, added, &notices);
    if (source) TellCutMoment("paste-given-back");
    if (source && !source->whole)
        report += (report.IsEmpty() ? "" : "\r\n") +
                  CString("The records of the cut could not all be read back from its text, so none was brought in: "
                          "they stay kept with their attachments in \"") +
                  GetDirectoryOfPath(source->path, false) +
                  "\", and go back where they were once their text is no longer on the clipboard." +
                  NotePasteAsked(source->header.token);
    const std::vector<CRecord*> replaced = source ? source->replaced : std::vector<CRecord*>();
    count = static_cast<int>(added.size() + replaced.size());
    CZorvikanDesktopApp* app = m_view.App();
    const bool allTypes = IsSameUniqueKey(m_view.GetViewState().typeFilter, KEY_ALL);
    std::vector<CRecord*> listed;
    {
        // The log reaches its file once for all the records.
        CLogEventsBatch batch;
        for (CRecord* record : added) {
            if (!allTypes && !IsSameUniqueKey(m_view.GetViewState().typeFilter, record->GetTypeKey())) continue;
            listed.push_back(record);
            if (app) app->OnRecordAdded(record, db.GetRecords());
        }
        if (app)
            for (CRecord* record : replaced) app->OnRecordEdited(record, db.GetRecords());
    }
    // Their rows show what they hold now.
    if (!replaced.empty() && list.m_hWnd) list.Invalidate();
    // The import's way into the list: one sorted pass, each new row selected.
    // Outside list mode the list is filled again when it is shown.
    if (m_view.GetViewMode() == kViewModeList) m_view.ShowAddedRecordsSelected(listed);
    // Notices and the plug-in's signal send others to the file: only after
    // it holds the records.
    const int saved = db.Save();
    if (source) TellCutMoment("paste-saved");
    if (saved == 0) {
        notices.PostAll(app ? app->GetCurrentUser() : nullptr);
        m_view.GetPluginLink().SignalDatabaseChange();
    }
    if (source) m_cut.AfterSave(*source, db, added, saved == 0, notBack);
    if (source) TellCutMoment("paste-done");
    if (source && source->older && source->whole) {
        int withFile = 0;
        for (const CRecord* record : added) withFile += record->HasAttachment() ? 1 : 0;
        CString older;
        older.Format("%d record(s) of a cut that an earlier version of the program kept in \"%s\" came back as new "
                     "records, %d of them with their attachment. That file could not show which attachment files "
                     "were its own, so none was moved or deleted for it.",
                     static_cast<int>(added.size()), source->path.GetString(), withFile);
        report = older + (report.IsEmpty() ? "" : "\r\n") + report;
    }
    if (!replaced.empty()) {
        CString told;
        told.Format("A sync had brought back an older version of %d of the records you cut: the version you cut "
                    "took its place.",
                    static_cast<int>(replaced.size()));
        report += (report.IsEmpty() ? "" : "\r\n") + told;
    }
    for (const CString& name : notBack)
        report += (report.IsEmpty() ? "" : "\r\n") + CString("The attachment \"") + name +
                  "\" of a cut record could not be given back to it.";
    const CString failed = m_view.SaveFailedText(saved);
    if (!failed.IsEmpty()) report += (report.IsEmpty() ? "" : "\r\n") + failed;
    WatchClipboard();
    m_view.RefillTypeCombo();
    m_view.SelectTypeInCombo(m_view.GetViewState().typeFilter);
    m_view.RefillCategoryCombo();
    m_view.SelectCategoryInCombo(m_view.GetViewState().categoryFilter);
    // The keyboard stays where the user has it: in the tree or the panel
    // (the list is hidden there), in the search box through a put-back.
    return report;
}

CString CRecordClipboard::NotePasteAsked(const uint8_t token[kCutTokenSize])
{
    m_cut.NotePasteAsked(token);
    // The clipboard keeps it beside the cut's token for the next start, as
    // long as it holds that cut.
    if (!::OpenClipboard(m_view.m_hWnd))
        return "\r\nThe clipboard could not be opened to note this: if the program ends before the records are "
               "pasted, a later change of the clipboard ends the cut as the deletion it was.";
    CutOnClipboard cut;
    bool noted = true;
    if (ReadCut(cut) && std::memcmp(cut.token, token, kCutTokenSize) == 0 && !cut.pasteAsked) {
        cut.pasteAsked = true;
        noted = m_view.AddToOpenClipboard(CutFormat(), EncodeCut(cut));
    }
    const DWORD error = noted ? 0 : ::GetLastError();
    ::CloseClipboard();
    if (noted) return CString();
    return "\r\n" + WithSystemReason("The clipboard could not note this: if the program ends before the records are "
                                     "pasted, a later change of the clipboard ends the cut as the deletion it was.",
                                     static_cast<int>(error));
}

CString CRecordClipboard::CutWaitsText(const CString& database)
{
    const CString folder = GetDirectoryOfPath(database, false);
    if (database.CompareNoCase(m_view.GetDatabase().GetFilePath()) == 0)
        return "Nothing was pasted: the records of this cut wait in \"" + folder +
               "\" with their attachments, but the program could not open them now. They stay kept there.";
    CString user;
    if (CZorvikanDesktopApp* app = m_view.App()) {
        for (POSITION pos = app->GetUsers().GetHeadPosition(); pos;) {
            auto* item = static_cast<CUserItem*>(app->GetUsers().GetNext(pos));
            if (CAppPrefMgr::GetInstance()->GetDatabasePath(item).CompareNoCase(database) == 0)
                user = item->GetDisplayName();
        }
    }
    return "Nothing was pasted: these records were cut from the data of the user \"" + user + "\" and wait in \"" +
           folder +
           "\" with their attachments. They can be pasted once that user's data has been opened since the program "
           "started: choose that user in the User menu, then paste again. If the clipboard changes before that, "
           "the records go back where they were.";
}

void CRecordClipboard::RefreshAfterBringingIn()
{
    if (m_view.GetViewMode() == kViewModePanel) {
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(nullptr);
    } else {
        m_view.ChangeViewState().sortKey = kDefaultSortKey;
        m_view.SortRecordList();
    }
    m_view.ShowDetails(nullptr);
    m_view.RefillCategoryCombo();
    m_view.RefillTypeCombo();
}

// ---- What becomes of a cut --------------------------------------------------

int CRecordClipboard::ReadClipboardToken(uint8_t token[kCutTokenSize], bool* pasteAsked)
{
    if (!::OpenClipboard(m_view.m_hWnd)) return -1;
    CutOnClipboard cut;
    const bool read = ReadCut(cut);
    ::CloseClipboard();
    if (read) std::memcpy(token, cut.token, kCutTokenSize);
    if (pasteAsked) *pasteAsked = read && cut.pasteAsked;
    return read ? 1 : 0;
}

void CRecordClipboard::OnClipboardUpdate()
{
    if (m_cut.KnownToken()) {
        uint8_t token[kCutTokenSize] = {};
        const int read = ReadClipboardToken(token);
        // A clipboard another program holds open is looked at again at its
        // next change, or at the unlock when it changed while locked.
        const bool locked = m_view.IsLocked();
        if (read < 0 && locked) m_bChangedWhileLocked = true;
        if (read >= 0) {
            const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
            m_cut.ClipboardChanged(read > 0 ? token : nullptr, &m_view.GetDatabase(), !locked, key.get());
        }
    }
    WatchClipboard();
    PutBackWhenFree();
}

void CRecordClipboard::WatchClipboard()
{
    const bool watch = m_cut.KnownToken() && m_view.m_hWnd;
    if (watch == m_bWatchingClipboard) return;
    if (watch) {
        m_bWatchingClipboard = ::AddClipboardFormatListener(m_view.m_hWnd) != FALSE;
    } else {
        ::RemoveClipboardFormatListener(m_view.m_hWnd);
        m_bWatchingClipboard = false;
    }
}

void CRecordClipboard::TakeOffClipboard(HANDLE cutData)
{
    // Overwritten, as the text is.
    if (cutData) {
        if (void* bytes = ::GlobalLock(cutData)) {
            SecureZero(bytes, ::GlobalSize(cutData));
            ::GlobalUnlock(cutData);
        }
    }
    m_cut.NoteTakenOff(&m_view.GetDatabase());
    WatchClipboard();
    PutBackWhenFree();
}

void CRecordClipboard::SettleCuts()
{
    uint8_t token[kCutTokenSize] = {};
    bool pasteAsked = false;
    const bool onClipboard = ReadClipboardToken(token, &pasteAsked) > 0;
    // What the clipboard kept of an earlier run's paste that could not be
    // made.
    if (pasteAsked) m_cut.NotePasteAsked(token);
    const bool knewBefore = m_cut.KnownToken() != nullptr;
    std::vector<CString> unreadable;
    const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
    m_cut.Settle(m_view.GetDatabase(), onClipboard ? token : nullptr, key.get(), false, unreadable);
    m_unreadable.insert(m_unreadable.end(), unreadable.begin(), unreadable.end());
    WatchClipboard();
    // A cut whose paste elsewhere could not be made before: it can be now,
    // said as this opening comes to know it.
    int waiting = 0;
    if (!knewBefore && m_cut.KnownWasAsked(waiting)) {
        CString text;
        text.Format("The %d record(s) you cut from this user's data can be pasted now, here or in another user's "
                    "data. Until then they wait with their attachments; if the clipboard changes first, they come "
                    "back here.",
                    waiting);
        m_waitingTold = text;
        m_view.PostMessage(WM_CUT_PUT_BACK_DUE);
    }
    if (!m_unreadable.empty() || m_cut.IsPutBackDue(m_view.GetDatabase().GetFilePath()))
        m_view.PostMessage(WM_CUT_PUT_BACK_DUE);
}

void CRecordClipboard::PutBackWhenFree()
{
    // A change the lock kept from being read is no one's choice either.
    if (m_bChangedWhileLocked && !m_view.IsLocked() && m_cut.KnownToken()) {
        uint8_t token[kCutTokenSize] = {};
        const int read = ReadClipboardToken(token);
        if (read >= 0) {
            m_bChangedWhileLocked = false;
            m_cut.ClipboardChanged(read > 0 ? token : nullptr, &m_view.GetDatabase(), false);
            WatchClipboard();
        }
    }
    if (!m_cut.KnownToken()) m_bChangedWhileLocked = false;
    if (m_view.m_hWnd && m_cut.IsPutBackDue(m_view.GetDatabase().GetFilePath()))
        m_view.PostMessage(WM_CUT_PUT_BACK_DUE);
}

void CRecordClipboard::OnTimer(UINT_PTR id)
{
    if (id == ZV_TIMER_PUT_BACK) OnPutBackDue(0, 0);
}

LRESULT CRecordClipboard::OnPutBackDue(WPARAM, LPARAM)
{
    CDatabaseObj& db = m_view.GetDatabase();
    const bool due = m_cut.IsPutBackDue(db.GetFilePath());
    // The unlock's opening of the data settles them again.
    if (m_view.IsLocked() || (!due && m_unreadable.empty() && m_waitingTold.IsEmpty())) {
        m_view.KillTimer(ZV_TIMER_PUT_BACK);
        m_bPutBackTimer = false;
        return 0;
    }
    // Never under a dialog: it may hold the records or replace them.
    if (m_view.IsModalOpen()) {
        if (!m_bPutBackTimer) m_bPutBackTimer = m_view.SetTimer(ZV_TIMER_PUT_BACK, kPutBackRetryMs) != 0;
        return 0;
    }
    m_view.KillTimer(ZV_TIMER_PUT_BACK);
    m_bPutBackTimer = false;
    CString message;
    if (due && !db.IsReadOnly()) {
        uint8_t token[kCutTokenSize] = {};
        const bool onClipboard = ReadClipboardToken(token) > 0;
        std::vector<CString> unreadable;
        const BlowfishKeyPtr key = GetMasterPwdMgr()->GetKey();
        std::vector<CutSource> sources = m_cut.Settle(db, onClipboard ? token : nullptr, key.get(), true, unreadable);
        m_unreadable.insert(m_unreadable.end(), unreadable.begin(), unreadable.end());
        int count = 0;
        CString report;
        for (CutSource& source : sources) {
            std::string text(source.secrets.text.c_str(), source.secrets.text.GetLength());
            int added = 0;
            const CString part = BringIn(text, &source, added);
            SecureZero(&text[0], text.capacity());
            count += added;
            if (!part.IsEmpty()) report += (report.IsEmpty() ? "" : "\r\n") + part;
        }
        if (!sources.empty()) RefreshAfterBringingIn();
        if (count > 0) {
            // The arrows go on from the records put back.
            if (m_view.GetViewMode() == kViewModeList) m_view.GetRecordList().FocusFirstSelectedRow();
            message.Format("The %d record(s) you cut and had not pasted are back where they were: their text is no "
                           "longer on the clipboard.",
                           count);
        }
        if (!report.IsEmpty()) message += (message.IsEmpty() ? "" : "\r\n") + report;
    }
    if (!m_waitingTold.IsEmpty()) {
        message += (message.IsEmpty() ? "" : "\r\n") + m_waitingTold;
        m_waitingTold.Empty();
    }
    for (const CString& path : m_unreadable) {
        if (!m_toldUnreadable.insert(path.Std()).second) continue;
        message += (message.IsEmpty() ? "" : "\r\n") + CString("The records of a cut kept in \"") + path +
                   "\" could not be read. The file is kept as it is.";
    }
    m_unreadable.clear();
    if (!message.IsEmpty()) {
        CModalGuard::Run run(m_view);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
}
