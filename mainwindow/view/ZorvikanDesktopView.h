#pragma once
// CZorvikanDesktopView: the main view of the document template. It hands
// itself to the main frame when it is built, opens the current user's data
// on its first update, answers the change notices the frame passes on and
// saves its state when its window goes. It owns the link with the browser
// plug-in from its construction to its end.
//
// A thin message map over the concern objects it owns (the last block of
// the class; each concern's header says what it owns). OnCmdMsg passes the
// lock gate, then offers each command to the concerns' own maps
// (ViewConcern.h); window messages stay in the one map below and call the
// concern that serves them. The view keeps what several concerns share: the
// database and its owner, the view state, the displays' controls and mode,
// splitters and panes. Its own files: ZorvikanDesktopView.cpp
// (map, construction, first update, end), ViewLayout.cpp and ViewUpkeep.cpp
// (sizes, panes, splitters, mode updates, pane focus), ViewLocking.cpp (the
// lock's road, CViewLock's, over every display), ViewLockGate.cpp, ViewUserSwitch.cpp,
// ViewMoveRecords.cpp (the smart-list pane's fold), ViewCopyCommands.cpp
// (its text to the clipboard). Portable logic stays in mainwindow/locking/,
// records/, models/ and data/, tested on the host; ids in MainWindowIds.h.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/MainViewBase.h"
#include "app/pluginlink/PluginLink.h"
#include "core/items/TypeItem.h"
#include "core/crypto/BlowfishKey.h"
#include "core/store/DatabaseObj.h"
#include "framework/CArray.h"
#include "mainwindow/controls/RecordListCtrl.h"
#include "mainwindow/data/OpenDatabase.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "mainwindow/locking/ModalRuns.h"
#include "mainwindow/icons/ExternalIcons.h"
#include "mainwindow/icons/IconList.h"
#include "mainwindow/view/RecordDisplays.h"
#include "mainwindow/view/RecordClipboard.h"
#include "mainwindow/view/RecordListDisplay.h"
#include "mainwindow/view/RecordMoves.h"
#include "mainwindow/view/RecordCommands.h"
#include "mainwindow/view/ChangeNotices.h"
#include "mainwindow/view/ItemEditors.h"
#include "mainwindow/view/TrayCommands.h"
#include "mainwindow/view/SyncMessages.h"
#include "mainwindow/view/PluginMessages.h"
#include "mainwindow/view/ModalGuard.h"
#include "mainwindow/view/ViewLock.h"
#include "mainwindow/view/ExchangeCommands.h"
#include "mainwindow/view/BackupCommands.h"
#include "mainwindow/view/ToolCommands.h"
#include "mainwindow/view/AutoFillCommand.h"
#include "mainwindow/view/PrintCommands.h"
#include "mainwindow/view/UserCommands.h"
#include "mainwindow/view/DetailsConcern.h"
#include "mainwindow/view/ViewIcons.h"
#include "mainwindow/view/ViewToolButtons.h"
#include "mainwindow/view/ViewFonts.h"
#include "mainwindow/view/ViewConcern.h"
#include "mainwindow/view/ViewFilters.h"
#include "mainwindow/view/ViewSearch.h"
#include "mainwindow/models/ViewGeometry.h"
#include "mainwindow/models/RecordFilter.h"
#include "mainwindow/models/ListColumnLayouts.h"
#include "mainwindow/models/ViewState.h"
#include "framework/BitmapButton.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "toolkit/layout/SplitterBar.h"
#include "toolkit/lists/ListCtrlEx.h"

class BCMenu;
class CBaseItem;
class CEditWithButton;
class CComboBox;
class CRecord;
class CRecordChangeSequence;
class CMainFrame;
class CTypeItem;
class CUserItem;
class CZorvikanDesktopApp;

class CZorvikanDesktopView : public CMainViewBase {
    DECLARE_DYNCREATE(CZorvikanDesktopView)
public:
    CZorvikanDesktopView();
    ~CZorvikanDesktopView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // ViewLock.h
    void RestartAutoLockTimer() override { m_lock.RestartAutoLockTimer(); }
    LRESULT OnDatabaseNotify(UINT operation, UINT itemClass, LPARAM itemId) override
    {
        return m_changeNotices.OnDatabaseNotify(operation, itemClass, itemId);
    }
    // ExchangeCommands.cpp: held while locked, then the import's.
    void ImportFileAsk(const CString& path, BOOL ask) override;

    // ---- ModalGuard.h: every modal run of the view goes through its guard --
    using ModalRun = CModalGuard::Run;
    template <class Dialog> INT_PTR RunModal(Dialog& dialog, CModalRuns::Kind kind = CModalRuns::Kind::Other)
    {
        ModalRun run(*this, kind);
        return dialog.DoModal();
    }
    bool HoldCloseForModals() override { return m_modalGuard.HoldCloseForModals(); }
    bool HoldCloseForUnsavedRecords() override { return m_lock.Prompt().HoldCloseForUnsaved(); }
    // ZorvikanDesktopView.cpp: the end that follows is the exit's, from the
    // lock without the key.
    void NoteSessionEnding() override;
    bool IsModalOpen() const { return m_modalGuard.IsModalOpen(); }
    CModalGuard& GetModalGuard() { return m_modalGuard; }

    // ---- ViewLock.h: the lock's state and road, the gate, the prompt, the
    // countdown and the clipboard; "is locked" is asked of it alone.
    CViewLock& GetLock() { return m_lock; }
    bool IsLocked() const { return m_lock.IsLocked(); }
    CViewLockState& GetLockState() { return m_lock.State(); }
    // While the program is locked a change notice only marks a reload as due
    // (tests set the state without the prompt).
    void SetLocked(bool locked) { m_lock.State().SetLocked(locked); }
    bool IsReloadDue() const { return m_lock.State().IsReloadDue(); }
    // Set while an editing dialog of the view is open.
    void SetEditingDialogOpen(bool open) { m_lock.State().SetEditingDialogOpen(open); }
    bool IsEditingDialogOpen() const { return m_lock.State().IsEditingDialogOpen(); }
    // ViewLocking.cpp: the lock hides the records at once (the list and the
    // details pane emptied, the search box too, the tree and the panel lists
    // hidden) and lets go of them once its prompt is up.
    void HideRecords();
    void ShowHiddenDisplays();
    // Empties every view of records, ends the print preview and resets the
    // smart lists (the owner's let-go).
    void LetGoOfRecords();
    bool IsAutoLockArmed() const { return m_lock.IsAutoLockArmed(); }
    void StopAutoLockTimer() { m_lock.StopAutoLockTimer(); }
    // ViewLockGate.cpp: every command, accelerator, tool button, tray entry
    // and control notice passes the lock gate here, and every message that
    // reaches the records passes it in WindowProc.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, ZvHandlerInfo* pHandlerInfo) override;
    // A concern of the view, offered each command that passed the gate.
    void OfferCommandsTo(CViewConcern& concern) { m_concerns.push_back(&concern); }
    CLockPrompt& GetLockPrompt() { return m_lock.Prompt(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PassesCommand(UINT id) const override { return m_lock.Gate().Passes(id); }
    const CLockGate& GetLockGate() const { return m_lock.Gate(); }
    CLockGate& GetLockGate() { return m_lock.Gate(); }
    void ClearProgramClipboard() { m_lock.ClearProgramClipboard(); }
    // The program's text leaves the clipboard at the end, as the user chose.
    void ClearClipboardAtEnd();
    void SetClipboardTimer(bool enabled, int minutes) { m_lock.SetClipboardTimer(enabled, minutes); }
    bool IsClipboardTimerSet() const { return m_lock.IsClipboardTimerSet(); }
    std::pair<bool, int> GetClearClipboardTimerSetting() { return m_lock.GetClearClipboardTimerSetting(); }
    void SetClearClipboardOptions(bool onExit, bool timerOn, int minutes)
    {
        m_lock.SetClearClipboardOptions(onExit, timerOn, minutes);
    }
    // Makes the user current when its folder can be reached and its password
    // is given; until then nothing of the current user's state changes.
    void SwitchToUser(CUserItem* user);
    // The auto-lock countdown and the clipboard clearing stand still (while
    // the reset wizard may move or delete the data).
    void HoldTimersStill();

protected:
    void OnTimer(UINT_PTR nIDEvent)
    {
        m_lock.OnTimer(nIDEvent);
        m_recordClipboard.OnTimer(nIDEvent);
        m_details.OnTimer(nIDEvent);
        CView::OnTimer(nIDEvent);
    }

protected:
    // ZorvikanDesktopView.cpp
    int OnCreate(LPCREATESTRUCTA lpcs);
    void OnDestroy();

public:
    // Opens the current user's database (a new one when there is none).
    // Every open and reopen goes through here: a load that fails is shown to
    // the user and leaves the database read-only, so it is never saved.
    // clearFirst empties the object before (a reopen). The load's result.
    int OpenUserData(bool clearFirst);

protected:
    // PluginMessages.h
    LRESULT OnBringToFront(WPARAM w, LPARAM l) { return m_pluginMessages.OnBringToFront(w, l); }
    LRESULT OnPluginAddLogin(WPARAM w, LPARAM l) { return m_pluginMessages.OnPluginAddLogin(w, l); }
    // SyncMessages.h
    void RegisterWithSync() { m_syncMessages.Register(); }
    void UnregisterFromSync() { m_syncMessages.Unregister(); }
    LRESULT OnSyncCloseDetailDialog(WPARAM w, LPARAM l) { return m_syncMessages.OnSyncCloseDetailDialog(w, l); }
    LRESULT OnSyncClearIcons(WPARAM w, LPARAM l) { return m_syncMessages.OnSyncClearIcons(w, l); }
    LRESULT OnSyncReloadDatabase(WPARAM w, LPARAM l) { return m_syncMessages.OnSyncReloadDatabase(w, l); }
    LRESULT OnSyncReloadIcons(WPARAM w, LPARAM l) { return m_syncMessages.OnSyncReloadIcons(w, l); }
    LRESULT OnSyncSessionClosed(WPARAM w, LPARAM l) { return m_syncMessages.OnSyncSessionClosed(w, l); }
    LRESULT OnSyncStatusIgnored(WPARAM w, LPARAM l) { return m_syncMessages.OnSyncStatusIgnored(w, l); }
    // ViewFilters.cpp
    // Files dropped on the view: "csv", "txt" and "zkv" files are imported,
    // any other is refused with a message; the drop is released.
    void OnDropFiles(HDROP hDropInfo);
    // UserCommands.cpp
    void RunFileSyncs(bool onExit) { m_userCommands.RunFileSyncs(onExit); }

    // ViewLayout.cpp
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    LRESULT OnListExSelect(WPARAM wParam, LPARAM lParam);

    // RecordListDisplay.cpp: the list's type-ahead.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_listDisplay.OnChar(nChar, nRepCnt, nFlags);
        CView::OnChar(nChar, nRepCnt, nFlags);
    }
    // RecordClipboard.cpp: the clipboard's changes, which end a waiting cut;
    // the records of a cut due back.
    LRESULT OnClipboardUpdate(WPARAM, LPARAM)
    {
        m_recordClipboard.OnClipboardUpdate();
        return 0;
    }
    LRESULT OnCutPutBackDue(WPARAM w, LPARAM l) { return m_recordClipboard.OnPutBackDue(w, l); }

    // ViewFilters.cpp (handlers)
    LRESULT OnOpenFilterEditor(WPARAM wParam, LPARAM)
    {
        m_filters.OpenItemEditor(wParam != 0);
        return 0;
    }

    void BackupOnExit() { m_backupCommands.BackupOnExit(); }

public:
    // The application object and its current user (null without them).
    static CZorvikanDesktopApp* App();
    static CUserItem* CurrentUser();
    // ---- Operations of the record views, shared by the view's files ----------
    // RecordDisplays.cpp (what each does: RecordDisplays.h)
    CRecord* GetSelectedRecord() { return m_displays.GetSelectedRecord(); }
    void FillTree(CRecord* select) { m_displays.GetRecordTree().FillTree(select); }
    void EmptyTree() { m_displays.GetRecordTree().EmptyTree(); }
    void FillPanelTypes(CBaseItem* select) { m_displays.FillPanelTypes(select); }
    void FillPanelRecords(CRecord* select) { m_displays.FillPanelRecords(select); }
    std::vector<CRecord*> GetShownRecords() { return m_displays.GetShownRecords(); }
    void ReloadAndRefresh(CUserItem* user, bool reopen) { m_displays.ReloadAndRefresh(user, reopen); }
    void FillCurrentMode() { m_displays.FillCurrentMode(); }
    void SelectShownRecord(CRecord* record) { m_displays.SelectShownRecord(record); }
    void ShowDetails(CRecord* record) { m_displays.ShowDetails(record); }
    void UpdateRecordButtons(CRecord* record) { m_displays.UpdateRecordButtons(record); }
    bool InPanelMode() const { return m_displays.InPanelMode(); }
    RecordSearch GetViewSearch() { return m_displays.GetViewSearch(); }
    CRecord* GetSelectedWebLogin() { return m_displays.GetSelectedWebLogin(); }
    void FillPanelRecordList(CRecord* select, int smartList) { m_displays.FillPanelRecordList(select, smartList); }
    void OnPanelRecordSelected() { m_displays.OnPanelRecordSelected(); }
    void OnTreeView() { m_displays.OnTreeView(); }
    void OnPanelView() { m_displays.OnPanelView(); }
    int GetViewMode() const { return m_nViewMode; }
    void SetViewMode(int mode) { m_nViewMode = mode; }
    CRecordListDisplay& GetListDisplay() { return m_listDisplay; }
    CRecordClipboard& GetRecordClipboard() { return m_recordClipboard; }
    // ViewLayout.cpp
    // The fonts, heading height and row colour the details pane draws with.
    DetailsStyle GetDetailsStyle() const;
    HFONT GetListFont() const { return static_cast<HFONT>(m_fonts.ListFont().m_hObject); }
    CViewFonts& GetFonts() { return m_fonts; }
    void PlaceStripButtons();
    CRect GetListRect() const;
    CRect GetDetailsRect() const;
    // A line one pixel outside the display area, all round.
    void DrawPaneBorder(CDC* pDC);
    // The splitter strip at the rectangle's left edge (11 pixels, the
    // button face) with its grip of short lines.
    void DrawSplitterGrip(CDC* pDC, const CRect& rect);
    void SetMaskButtonText(const CString& text);
    void FillSmartListEntries();
    // RecordListDisplay.cpp (what each does: RecordListDisplay.h)
    void FillRecordList() { m_listDisplay.FillRecordList(); }
    int InsertRecordSorted(CRecord* record) { return m_listDisplay.InsertRecordSorted(record); }
    void SortRecordList() { m_listDisplay.SortRecordList(); }
    void LoadListColumns(bool reload) { m_listDisplay.LoadListColumns(reload); }
    void ChangeListColumns(const CShowColumns& layout, bool everyType)
    {
        m_listDisplay.ChangeListColumns(layout, everyType);
    }
    const CShowColumns& GetListColumns() const { return m_listDisplay.GetListColumns(); }
    CTypeItem* GetChosenType() const { return m_listDisplay.GetChosenType(); }
    std::vector<CRecord*> GetSelectedRecords() { return m_listDisplay.GetSelectedRecords(); }
    // CRecordCommands
    void RunNewItemDialog(const uint8_t typeKey[kUniqueKeySize], const uint8_t categoryKey[kUniqueKeySize],
                          const CString& title, const CString& address)
    {
        m_recordCommands.RunNewItemDialog(typeKey, categoryKey, title, address);
    }
    void EditRecord(CRecord* record) { m_recordCommands.EditRecord(record); }
    void DuplicateRecord(CRecord* source) { m_recordCommands.DuplicateRecord(source); }
    void CustomizeRecord(CRecord* record) { m_recordCommands.CustomizeRecord(record); }
    void DeleteSelectedRecords() { m_recordCommands.DeleteSelectedRecords(); }
    void DeleteRecords(const std::vector<CRecord*>& records, bool keepAttachmentFiles = false, int32_t when = 0)
    {
        m_recordCommands.DeleteRecords(records, keepAttachmentFiles, when);
    }
    int CommitRecordChange(const CRecordChangeSequence& change) { return m_recordCommands.CommitRecordChange(change); }
    CString SaveFailedText(int result) const { return m_recordCommands.SaveFailedText(result); }
    // CChangeNotices
    void ShowAddedRecord(CRecord* record, bool select) { m_changeNotices.ShowAddedRecord(record, select); }
    void ShowUpdatedRecord(CRecord* record) { m_changeNotices.ShowUpdatedRecord(record); }
    void ShowRemovedRecord(CRecord* record) { m_changeNotices.ShowRemovedRecord(record); }
    // ViewCopyCommands.cpp
    // Puts the text on the clipboard as the program's own; false when the
    // clipboard could not be written. With a format, its bytes go beside
    // the text (a cut's).
    bool CopyTextToClipboard(const CString& text, UINT format = 0, const std::string& bytes = std::string());
    // The same on the clipboard the view has opened, which it closes.
    bool PutTextOnOpenClipboard(const CString& text, UINT format = 0, const std::string& bytes = std::string());
    // Bytes of that format beside what the clipboard the view has opened
    // holds (it stays open); false when they could not be set.
    bool AddToOpenClipboard(UINT format, const std::string& bytes);
    // Whether no text of the program's is on the clipboard.
    bool IsClipboardClean() const { return m_lock.Clipboard().IsClean(); }
    // CItemEditors
    void RunItemEditor(bool types, CWnd* parent) { m_itemEditors.RunItemEditor(types, parent); }
    INT_PTR RunDefineTypeDialog(CTypeItem& type, bool isNew) { return m_itemEditors.RunDefineTypeDialog(type, isNew); }
    // CRecordCommands
    void RefreshViewsAndCombos() { m_recordCommands.RefreshViewsAndCombos(); }
    // Masked fields are shown in clear.
    bool IsRevealing() const { return m_filters.IsRevealing(); }
    // The clipboard holds the program's exchange text.
    bool IsProgramTextOnClipboard() { return m_lock.IsProgramTextOnClipboard(); }
    // ViewFilters.cpp (CViewFilters)
    void RefillTypeCombo() { m_filters.RefillTypeCombo(); }
    void RefillCategoryCombo() { m_filters.RefillCategoryCombo(); }
    void GetTypeFilter(uint8_t key[kUniqueKeySize]) { m_filters.GetTypeFilter(key); }
    void GetListTypeFilter(uint8_t key[kUniqueKeySize]) { m_filters.GetListTypeFilter(key); }
    void GetCategoryFilter(uint8_t key[kUniqueKeySize]) { m_filters.GetCategoryFilter(key); }
    void SelectTypeInCombo(const uint8_t key[kUniqueKeySize]) { m_filters.SelectTypeInCombo(key); }
    void SelectCategoryInCombo(const uint8_t key[kUniqueKeySize]) { m_filters.SelectCategoryInCombo(key); }
    // What the filters and the search change of the view's state.
    CViewState& ChangeViewState() { return m_viewState; }
    // UserCommands.cpp
    void SetRunAtStartup(bool run) { m_userCommands.SetRunAtStartup(run); }
    bool IsRunAtStartup() { return m_userCommands.IsRunAtStartup(); }
    static CString GetModulePath() { return CUserCommands::GetModulePath(); }

    CRecordListCtrl& GetRecordList() { return m_recordList; }
    CDatabaseObj& GetDatabase() { return m_database; }
    // The result of the last opening of the database (0: opened).
    int GetOpenResult() const { return m_nOpenResult; }
    int GetWebLoginsHandedOn() const { return m_pluginMessages.GetWebLoginsHandedOn(); }
    const CViewState& GetViewState() const { return m_viewState; }
    COpenDatabase& GetOpenDatabase() { return m_openDatabase; }
    // The link with the browser plug-in: its busy flag is set while a modal
    // dialog of the view is open; it signals changes to the plug-in.
    CPluginLink& GetPluginLink() { return m_pluginLink; }

    // ---- ZorvikanDesktopView.cpp, RecordDisplays.cpp, ViewLayout.cpp -----------
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Tooltips see the mouse; Tab moves between panes, Esc ends a drag.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The main window's caption: the program's name and the user's.
    void UpdateCaption(CUserItem* user);
    // The tool button of a command id (of the view's table), or null.
    CBitmapButton* GetToolButton(UINT id) { return m_toolButtons.GetToolButton(id); }
    CTreeCtrlEx& GetTree() { return m_tree; }
    CListCtrlEx& GetPanelTypes() { return m_panelTypes; }
    CListCtrlEx& GetPanelRecords() { return m_panelRecords; }
    CListCtrlEx& GetPanelSmartLists() { return m_panelSmartLists; }
    CZorvikanDetailView& GetDetailsPane() { return m_details.Pane(); }
    // The decrypted copies of opened attachments removed (CDetailsConcern).
    bool RemoveOpenedCopies(CDetailsConcern::CopiesMoment moment) { return m_details.RemoveOpenedCopies(moment); }
    CString RemoveOpenedCopiesAtLock() { return m_details.RemoveOpenedCopiesAtLock(); }
    CImageList& GetSmallIcons() { return m_icons.GetSmallIcons(); }
    CToolTipCtrl& GetViewTip() { return m_toolButtons.ViewTip(); }
    const LOGFONTA& GetListFontDescription() const { return m_fonts.Description(); }
    int GetHeadingHeight() const { return m_fonts.HeadingHeight(); }
    int GetLineHeight() const { return m_fonts.LineHeight(); }
    COLORREF GetRowColor() const { return (COLORREF)m_viewState.rowColor; }
    bool IsShowingDetails() const { return m_viewState.showingDetails; }
    // The view's geometry now.
    ViewGeometry GetGeometry() const;
    void ShowSmartList(int row);
    // The records of a smart list (0 added, 1 viewed, 2 most viewed).
    void GetSmartList(int row, std::vector<CRecord*>& records);
    // The font and colour choices of the preferences, asked over the window
    // given (the dialog that asks), else over the view.
    void ChooseListFont(CWnd* owner = nullptr);
    void ChooseRowColour(CWnd* owner = nullptr);
    // ---- ViewFilters.cpp: single entries of the filter combos --
    void ReplaceTypeInCombo(CBaseItem* type) { m_filters.ReplaceTypeInCombo(type); }
    void RemoveTypeFromCombo(CBaseItem* type) { m_filters.RemoveTypeFromCombo(type); }
    void RemoveCategoryFromCombo(CBaseItem* category) { m_filters.RemoveCategoryFromCombo(category); }

    // ExchangeCommands.cpp: import and export
    bool ImportFile(int format, const CString& path, std::vector<CRecord*>& imported, CString& leftOut, bool restore)
    {
        return m_exchangeCommands.ImportFile(format, path, imported, leftOut, restore);
    }
    void SetBusyProgressDelayMs(DWORD delayMs) { m_exchangeCommands.SetBusyProgressDelayMs(delayMs); }
    DWORD GetBusyProgressDelayMs() const { return m_exchangeCommands.GetBusyProgressDelayMs(); }
    bool HasAttachmentInScope(int scope) { return m_exchangeCommands.HasAttachmentInScope(scope); }
    CExchangeCommands& Exchange() { return m_exchangeCommands; }
    // ToolCommands.cpp
    void CheckForUpdates(bool interactive) { m_toolCommands.CheckForUpdates(interactive); }

protected:
    // The concerns offered each command, in the order they were made; made
    // before them (the concern objects are the view's last members).
    std::vector<CViewConcern*> m_concerns;
    // The one database object of the program's windows.
    CDatabaseObj m_database;
    // Its one owner: every open, reopen and the lock's release of the
    // records goes through it, and lets go of what points into them first.
    COpenDatabase m_openDatabase{m_database};
    // The displays the lock hid until it has emptied them.
    std::vector<CWnd*> m_hiddenDisplays;
    int m_nOpenResult = -1;
    // Built with the view, so the plug-in sees the program running from then
    // on; closed (its worker joined) when the view is destroyed.
    CPluginLink m_pluginLink{this};

    LRESULT OnModalsDue(WPARAM w, LPARAM l) { return m_modalGuard.OnModalsDue(w, l); }
    LRESULT OnTellSetAsideFiles(WPARAM w = 0, LPARAM l = 0) { return m_modalGuard.OnTellSetAsideFiles(w, l); }
    // The next held hand-over's turn (the gate's scheduler posts it).
    LRESULT OnHandOversDue(WPARAM, LPARAM)
    {
        m_lock.Gate().ReleaseHeld();
        return 0;
    }
    // Sort key, details pane, filters, mode, row colour and font of the user.
    CViewState m_viewState;

    // 0 list, 1 tree, 2 panel.
    int m_nViewMode = kViewModeList;
    // The list mode's display; exists from the first update to the end.
    CRecordListCtrl m_recordList;

    // ---- ZorvikanDesktopView.cpp members -------------------------------------
public:
    CMainFrame* Frame() const;

protected:
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnFind();
    void OnNothing() {}
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnSetFocus(CWnd* pOldWnd);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnControlNotifyNothing(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    // ---- ViewLayout.cpp members -----------------------------------------------
public:
    void LayoutPanel(const ViewGeometry& g);

protected:
    // What the smart-list list needs to show its header and rows whole.
    SmartListMetrics PanelSmartListMetrics();
    void FitPanelColumns();
    // In panel mode, whether x lies in the strip left of the description list.
    bool InPanelSplitterStrip(int x);
    // A finished panel splitter drag: the lists beside the line move to it.
    void ApplyPanelSplitter();
    // A finished splitter drag takes effect here (the child displays send it).
    LRESULT OnChildListMouseMove(WPARAM wParam, LPARAM lParam);
    CSplitterBar m_detailsSplitter;
    CSplitterBar m_panelSplitter;
    // 0 none, 1 the details splitter, 2 the panel splitter was dragged.
    int m_nSplitterDrag = 0;
    // The panel's smart-list list shows all its rows.
    int m_nPanelSmartExpanded = 1;

    // ---- The record displays' controls (RecordDisplays.cpp) -----------------
    CTreeCtrlEx m_tree;
    CListCtrlEx m_panelTypes;
    CListCtrlEx m_panelRecords;
    CListCtrlEx m_panelSmartLists;

    // RecordDisplays.cpp: the tree's and the list header's notices.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        return m_displays.OnNotify(lParam, pResult) || CMainViewBase::OnNotify(wParam, lParam, pResult);
    }

    // ExchangeCommands.cpp
    void ShowImportedRecords(const std::vector<CRecord*>& imported, const CString& leftOut)
    {
        m_exchangeCommands.ShowImportedRecords(imported, leftOut);
    }

public:
    void ShowAddedRecordsSelected(const std::vector<CRecord*>& records)
    {
        m_exchangeCommands.ShowAddedRecordsSelected(records);
    }

    // ---- AutoFillCommand.cpp ------------------------------------------------------
public:
    void AutoFillRecord(CRecord* record) { m_autoFillCommand.AutoFillRecord(record); }

    // ---- PrintCommands.cpp ---------------------------------------------------------
public:
    void OnPrintRecord() { m_printCommands.OnPrintRecord(); }
    bool IsPrintingRecord() const { return m_printCommands.IsPrintingRecord(); }
    static bool IsPrintPreviewFlagSet() { return CPrintCommands::IsPrintPreviewFlagSet(); }
    bool IsPrinting() const { return m_printCommands.IsPrinting(); }

protected:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return m_printCommands.OnPreparePrinting(pInfo); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_printCommands.OnBeginPrinting(pDC, pInfo); }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override { m_printCommands.OnPrepareDC(pDC, pInfo); }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { m_printCommands.OnPrint(pDC, pInfo); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { m_printCommands.OnEndPrinting(pDC, pInfo); }
    // ---- ViewMoveRecords.cpp ---------------------------------------------------
public:
    void ShowRecordPopup(CPoint point) { m_recordMoves.ShowRecordPopup(point); }
    bool BuildRecordPopup(BCMenu& menu, CPoint point) { return m_recordMoves.BuildRecordPopup(menu, point); }
    bool IsRecordDragging() const { return m_recordMoves.IsRecordDragging(); }
    int GetDropRow() const { return m_recordMoves.GetDropRow(); }
    bool IsSmartListPaneUnfolded() const { return m_nPanelSmartExpanded != 0; }

protected:
    void OnContextMenu(CWnd* pWnd, CPoint point) { m_recordMoves.OnContextMenu(pWnd, point); }
    // Messages of the panel lists; each answers 1, the column click 0.
    LRESULT OnListExColumnClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnListExBeginDrag(WPARAM wParam, LPARAM lParam) { return m_recordMoves.OnListExBeginDrag(wParam, lParam); }
    LRESULT OnListExDragMove(WPARAM wParam, LPARAM lParam) { return m_recordMoves.OnListExDragMove(wParam, lParam); }
    LRESULT OnListExDrop(WPARAM wParam, LPARAM lParam) { return m_recordMoves.OnListExDrop(wParam, lParam); }
    LRESULT OnListExCancelDrag(WPARAM wParam, LPARAM lParam)
    {
        return m_recordMoves.OnListExCancelDrag(wParam, lParam);
    }
    // ---- ViewSearch.cpp ------------------------------------------------------------
public:
    void ApplySearch() { m_search.ApplySearch(); }
    CMenu* BuildSearchMenu(BCMenu& menu) { return m_search.BuildSearchMenu(menu); }
    const CStringArray& GetRecentSearches() const { return m_search.GetRecentSearches(); }

protected:
    // The search box's notices (lParam of a change: the control's id).
    LRESULT OnSearchTextChanged(WPARAM wParam, LPARAM lParam) { return m_search.OnSearchTextChanged(wParam, lParam); }
    LRESULT OnSearchLeave(WPARAM wParam, LPARAM lParam) { return m_search.OnSearchLeave(wParam, lParam); }
    LRESULT OnSearchClear(WPARAM wParam, LPARAM lParam) { return m_search.OnSearchClear(wParam, lParam); }
    LRESULT OnSearchHistoryMenu(WPARAM wParam, LPARAM lParam) { return m_search.OnSearchHistoryMenu(wParam, lParam); }
    // ---- ViewUpkeep.cpp: mode command updates, icons, splitters, pane focus --
public:
    void OnUpdateTreeView(CCmdUI* pCmdUI);
    void OnUpdatePanelView(CCmdUI* pCmdUI);
    void OnUpdateListView(CCmdUI* pCmdUI);
    void OnUpdateSelectAll(CCmdUI* pCmdUI);
    // The icons (ViewIcons.h).
    CString GetIconsFolder() { return m_icons.GetIconsFolder(); }
    CExternalIconResList& GetCustomIcons() { return m_icons.GetCustomIcons(); }
    void ReloadCustomIcons() { m_icons.ReloadCustomIcons(); }
    void AddCustomIconFile(const CString& fileName) { m_icons.AddCustomIconFile(fileName); }
    void RebuildIconImageList() { m_icons.RebuildIconImageList(); }
    void GivePanelListsIcons() { m_icons.GivePanelListsIcons(); }
    int ShownIconOf(const CBaseItem& item) const { return m_icons.ShownIconOf(item); }
    bool DrawItemIcon(CDC* pDC, const CRect& rect, int id) { return m_icons.DrawItemIcon(pDC, rect, id); }
    bool ChooseIcon(int& id, CWnd* parent) { return m_icons.ChooseIcon(id, parent); }
    void PrepareDetailsSplitter();
    void PreparePanelSplitter();
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // Tab and Shift+Tab between the panel's lists; in the other modes the
    // record list or the tree takes the focus. False when nothing took it.
    bool FocusNextPane();
    bool FocusPreviousPane();
    // The keyboard on the records shown (the record list, the tree, the
    // panel's record list), when shown: never on a hidden display.
    void FocusShownDisplay();
    // The control of the main window that has the keyboard; given back once
    // what hid it shows it again, else the records shown take it.
    HWND GetKeyboardControl() const;
    void GiveKeyboardBack(HWND before);
    COLORREF GetHeadingColour() const;

protected:
    LRESULT OnCloseForIconDeletion(WPARAM, LPARAM) { return m_icons.CloseForIconDeletion(); }
    void SelectPanelRow(CListCtrlEx& list, int row);
    bool FocusModeDisplay();
    // ---- end of ViewUpkeep.cpp ---------------------------------------------
    // A panel list emptied at once: no notice per row.
    void OnPanelListDeleteAll(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

    // ---- Concern objects: each owns its state and answers its commands ------
    // (made in this order: the lock's prompt holds the modal guard's runs).
protected:
    CTrayCommands m_trayCommands{*this};
    CRecordDisplays m_displays{*this};
    CRecordListDisplay m_listDisplay{*this};
    CRecordClipboard m_recordClipboard{*this};
    CSyncMessages m_syncMessages{*this};
    CPluginMessages m_pluginMessages{*this};
    CModalGuard m_modalGuard{*this};
    CViewLock m_lock{*this, m_modalGuard};
    CRecordMoves m_recordMoves{*this};
    CRecordCommands m_recordCommands{*this};
    CChangeNotices m_changeNotices{*this};
    CItemEditors m_itemEditors{*this};
    CExchangeCommands m_exchangeCommands{*this};
    CBackupCommands m_backupCommands{*this};
    CToolCommands m_toolCommands{*this};
    CAutoFillCommand m_autoFillCommand{*this};
    CPrintCommands m_printCommands{*this};
    CUserCommands m_userCommands{*this};
    CViewFilters m_filters{*this};
    CViewSearch m_search{*this};
    CDetailsConcern m_details{*this};
    CViewIcons m_icons{*this};
    CViewToolButtons m_toolButtons{*this};
    CViewFonts m_fonts{*this};
    // The Windows session is ending: the end runs now, nobody to tell.
    bool m_sessionEnding = false;
};
