#pragma once
// CViewSearch: the main view's search box on the frame's tool bar. Every
// change of its text re-filters the current mode, leaving it keeps the text
// in the user's recent searches, and its history button offers them in a
// popup; it owns the user's recent searches as the box offers them.
#include "framework/CArray.h"
#include "mainwindow/view/ViewConcern.h"

class BCMenu;
class CEditWithButton;
class CMenu;
class CZorvikanDesktopApp;

class CViewSearch : public CViewConcern {
public:
    using CViewConcern::CViewConcern;

    // Re-filters the current mode with the search box's text, under the
    // type and category filters; the text and the user's search options are
    // read once, by the mode's own fill.
    void ApplySearch();
    // The box's text into the user's recent searches and back into the
    // box's words: 1, or 0 when the box is empty.
    int OnSearchStore();
    // The search box's "Search" popup with the recent searches in it (null
    // without the menu); menu owns it.
    CMenu* BuildSearchMenu(BCMenu& menu);
    const CStringArray& GetRecentSearches() const { return m_recentSearches; }
    // The lock: the box emptied, its text overwritten first, and not kept
    // among the recent searches; the unlock shows every record.
    void ForgetSearch();
    // The current user's recent searches read again and offered by the box.
    void LoadRecentSearches(CZorvikanDesktopApp& app);

    // The search box's notices (lParam of a change: the control's id).
    LRESULT OnSearchTextChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchClear(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchHistoryMenu(WPARAM wParam, LPARAM lParam);

protected:
    void OnRecentSearch(UINT nID);
    void OnClearSearchHistory();
    DECLARE_MESSAGE_MAP()

private:
    CEditWithButton* SearchBox();
    CStringArray m_recentSearches;
};
