// The main view's search box on the frame's tool bar: every change of its
// text re-filters the current mode, leaving it keeps the text in the user's
// recent searches, and its history button offers them in a popup. The
// panel's record list and the record buttons are in ViewModes.cpp; its
// lists' notices are answered here.
#include "mainwindow/view/ViewSearch.h"

#include "app/frame/MainFrm.h"
#include "app/res/Resource.h"
#include "app/services/ZorvikanDesktopApp.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/search/RecentSearchMenu.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/menus/BCMenu.h"

namespace {

const char kClearHistoryAsk[] = "Are you really sure you want to delete recent search history?";

CMainFrame* FrameOf(CWnd& view)
{
    CFrameWnd* frame = view.GetParentFrame();
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(frame) : nullptr;
}

CZorvikanDesktopApp* TheApp()
{
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CZorvikanDesktopApp)) ? static_cast<CZorvikanDesktopApp*>(app) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewSearch, CViewConcern)
    ON_COMMAND_RANGE(ID_RECENT_SEARCH_FIRST, ID_RECENT_SEARCH_LAST, &CViewSearch::OnRecentSearch)
    ON_COMMAND(ID_CLEAR_SEARCH_HISTORY, &CViewSearch::OnClearSearchHistory)
END_MESSAGE_MAP()

CEditWithButton* CViewSearch::SearchBox()
{
    CMainFrame* frame = FrameOf(m_view);
    if (!frame) return nullptr;
    CEditWithButton& box = frame->GetDialogToolbar().m_edSearch;
    return box.m_hWnd ? &box : nullptr;
}

// ---- Filtering -----------------------------------------------------------------

LRESULT CViewSearch::OnSearchTextChanged(WPARAM, LPARAM lParam)
{
    if ((int)lParam == IDC_TOOLBAR_SEARCH) ApplySearch();
    return 0;
}

void CViewSearch::ApplySearch()
{
    if (CMainFrame* frame = FrameOf(m_view)) {
        frame->GetDialogToolbar().m_cbCategories.Invalidate();
        frame->GetDialogToolbar().m_cbTypes.Invalidate();
    }
    // Each fill reads the box and the options (GetViewSearch) once.
    if (m_view.GetViewMode() == kViewModePanel) {
        CListCtrlEx& panelTypes = m_view.GetPanelTypes();
        CListCtrlEx& panelRecords = m_view.GetPanelRecords();
        if (panelTypes.m_hWnd) panelTypes.DeleteAllItems();
        if (panelRecords.m_hWnd) panelRecords.DeleteAllItems();
        m_view.FillPanelTypes(nullptr);
        m_view.FillPanelRecords(nullptr);
    } else if (m_view.GetViewMode() == kViewModeTree) {
        m_view.FillTree(nullptr);
    } else {
        m_view.FillRecordList();
    }
    m_view.ShowDetails(m_view.GetSelectedRecord());
}

// ---- The history -----------------------------------------------------------------

void CViewSearch::LoadRecentSearches(CZorvikanDesktopApp& app)
{
    app.GetRecentSearches(m_recentSearches);
    if (CEditWithButton* box = SearchBox()) box->SetAutoCompleteList(m_recentSearches);
}

LRESULT CViewSearch::OnSearchLeave(WPARAM, LPARAM) { return OnSearchStore(); }

int CViewSearch::OnSearchStore()
{
    CEditWithButton* box = SearchBox();
    CString text;
    if (box) box->GetWindowText(text);
    if (text.IsEmpty()) return 0;
    CZorvikanDesktopApp* app = TheApp();
    if (!app) return 0;
    app->AddRecentSearch(text);
    app->GetRecentSearches(m_recentSearches);
    box->SetAutoCompleteList(m_recentSearches);
    return 1;
}

void CViewSearch::ForgetSearch()
{
    // Its change notice is the gate's to refuse: nothing is filled again.
    if (CEditWithButton* box = SearchBox()) box->ForgetText();
}

LRESULT CViewSearch::OnSearchClear(WPARAM, LPARAM)
{
    OnSearchStore();
    // Also when the box was empty already and so sends no change notice.
    if (CEditWithButton* box = SearchBox()) box->SetWindowText("");
    ApplySearch();
    return 0;
}

CMenu* CViewSearch::BuildSearchMenu(BCMenu& menu)
{
    if (!menu.LoadMenu(IDR_SEARCH_MENU)) return nullptr;
    CMenu* search = menu.GetSubMenu(0);
    CMenu* recent = search ? search->GetSubMenu(0) : nullptr;
    if (!recent || !BCMenu::IsBCMenu(recent)) return search;
    const RecentSearchMenu entries(m_recentSearches);
    if (entries.Entries().empty()) return search;
    auto* recentMenu = static_cast<BCMenu*>(recent);
    recentMenu->DeleteMenu(ID_NO_RECENT_SEARCHES, MF_BYCOMMAND);
    UINT position = 0;
    for (const RecentSearchEntry& entry : entries.Entries())
        recentMenu->InsertMenu(position++, MF_BYPOSITION | MF_STRING, entry.id, (LPCSTR)entry.text);
    return search;
}

LRESULT CViewSearch::OnSearchHistoryMenu(WPARAM, LPARAM)
{
    OnSearchStore();
    BCMenu menu;
    CMenu* search = BuildSearchMenu(menu);
    CEditWithButton* box = SearchBox();
    if (!search || !box) return 0;
    RECT r{};
    box->GetWindowRect(&r);
    search->TrackPopupMenu(TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.right, r.bottom, &m_view);
    return 0;
}

void CViewSearch::OnRecentSearch(UINT nID)
{
    CString text;
    if (!RecentSearchMenu(m_recentSearches).TextOf(nID, text)) return;
    if (CEditWithButton* box = SearchBox()) box->SetWindowText(text);
    ApplySearch();
}

void CViewSearch::OnClearSearchHistory()
{
    if (m_recentSearches.GetSize() == 0) return;
    if (CQuestion(kClearHistoryAsk).Ask() != Answer::Yes) return;
    m_recentSearches.RemoveAll();
    if (CZorvikanDesktopApp* app = TheApp()) app->ClearRecentSearches(true);
    CEditWithButton* box = SearchBox();
    if (!box) return;
    box->SetAutoCompleteList(m_recentSearches);
    // Emptied as typing would, so that its change notice re-applies the
    // search (setting the text need not send one).
    box->SetSel(0, -1);
    box->ReplaceSel("");
    box->SetFocus();
}

// ---- The panel's lists (the view's notice) ------------------------------------------

void CZorvikanDesktopView::OnPanelListDeleteAll(NMHDR*, LRESULT* pResult)
{
    // Nothing follows a single row's removal: the list is asked to send no
    // notice for each of the rows it empties (thousands at every refill).
    *pResult = TRUE;
}
