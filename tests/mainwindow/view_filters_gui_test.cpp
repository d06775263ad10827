// The main view's filter combos on the frame's tool bar, on a scratch data
// root: their entries and counts, a choice in a combo reaching the view the
// way the control sends it, new types, and the details and mask toggles with
// their menu texts.

#include "tests/mainwindow/ViewFiltersTest.h"

// This is the test binary's one application object. It is built with the view's runtime class, and
// MFC requires a single such object.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

// The fixture holds six records. Each combo lists "All" first and then the names sorted without
// regard to case ("bank" before "Cards"). "Unfiled" and the edit entry stay at the end. The counts
// add up to the total: 2+1+2+1 types and 2+2+2 categories make six each.
TEST_F(ViewFilters, CombosListEveryTypeAndCategoryByNameWithTheirRecordCounts)
{
    OpenWithRecords();
    EXPECT_EQ(
        (std::vector<std::string>{"All Types (6)", "bank (2)", "Cards (1)", "Web (2)", "Unfiled (1)", "Edit Types..."}),
        ComboTexts(Combo(IDC_TOOLBAR_TYPES)));
    EXPECT_EQ(
        (std::vector<std::string>{"All Categories (6)", "Home (2)", "Work (2)", "Unfiled (2)", "Edit Categories..."}),
        ComboTexts(Combo(IDC_TOOLBAR_CATEGORIES)));
    EXPECT_EQ(0, Selected(IDC_TOOLBAR_TYPES));
    EXPECT_EQ(0, Selected(IDC_TOOLBAR_CATEGORIES));
}

// Whatever the other combo and the search show, a combo's counts stay those
// of the whole database; the views show what all three admit.
TEST_F(ViewFilters, CountsIgnoreTheOtherFilterAndTheSearchWhileTheViewsFollowAllThree)
{
    OpenWithRecords();
    // The texts are captured once at open. Every case must reproduce them exactly, which shows the
    // counts never follow the filters or the search.
    const std::vector<std::string> typeTexts = ComboTexts(Combo(IDC_TOOLBAR_TYPES));
    const std::vector<std::string> categoryTexts = ComboTexts(Combo(IDC_TOOLBAR_CATEGORIES));
    struct Case {
        int typeIndex;
        int categoryIndex;
        const char* search;
        int shown;
    };
    // Each case is type entry, category entry, search text and the number shown. For example, {1,
    // 1} (bank with Home) shows 1 record, and {2, 2} (Cards with Work) shows none.
    const Case cases[] = {
        {0, 0, "", 6},     {1, 0, "", 2},     {1, 1, "", 1},    {3, 2, "", 1},    {4, 3, "", 1},
        {0, 3, "", 2},     {0, 0, "a", 4},    {1, 0, "Pay", 1}, {3, 3, "For", 1}, {2, 2, "", 0},
        {0, 1, "visa", 1}, {4, 0, "note", 1}, {3, 0, "zzz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typeIndex << " x " << c.categoryIndex << " x '" << c.search << "'");
        Pick(IDC_TOOLBAR_TYPES, c.typeIndex);
        Pick(IDC_TOOLBAR_CATEGORIES, c.categoryIndex);
        RecordSearch search;
        search.text = c.search;
        // The shown count comes from the view state's two filter keys together with the search,
        // over the database's records.
        EXPECT_EQ(c.shown, CountShownRecords(m_view->GetViewState().typeFilter, m_view->GetViewState().categoryFilter,
                                             kCountAll, m_view->GetDatabase().GetRecords(), search));
        // Both combos are refilled under the current filters, so the check covers a refill as well
        // as the texts from open.
        m_view->RefillTypeCombo();
        m_view->RefillCategoryCombo();
        EXPECT_EQ(typeTexts, ComboTexts(Combo(IDC_TOOLBAR_TYPES)));
        EXPECT_EQ(categoryTexts, ComboTexts(Combo(IDC_TOOLBAR_CATEGORIES)));
        // The refill must keep each combo's chosen entry.
        EXPECT_EQ(c.typeIndex, Selected(IDC_TOOLBAR_TYPES));
        EXPECT_EQ(c.categoryIndex, Selected(IDC_TOOLBAR_CATEGORIES));
    }
}

TEST_F(ViewFilters, AChoiceInEitherComboReachesTheViewThroughTheFrame)
{
    OpenWithRecords();
    // Pick goes through the frame as the control's notification does. Entry 3 is Web, whose key is
    // TestKey(3). Category entry 2 is Work, with TestKey(12).
    Pick(IDC_TOOLBAR_TYPES, 3);
    EXPECT_EQ(Key(TestKey(3).b), Key(m_view->GetViewState().typeFilter));
    Pick(IDC_TOOLBAR_CATEGORIES, 2);
    EXPECT_EQ(Key(TestKey(12).b), Key(m_view->GetViewState().categoryFilter));
    // The fixed entries carry special keys: "Unfiled" sets KEY_UNFILED, and the first entry sets
    // KEY_ALL.
    Pick(IDC_TOOLBAR_TYPES, 4);
    EXPECT_EQ(Key(KEY_UNFILED), Key(m_view->GetViewState().typeFilter));
    Pick(IDC_TOOLBAR_CATEGORIES, 0);
    EXPECT_EQ(Key(KEY_ALL), Key(m_view->GetViewState().categoryFilter));
}

TEST_F(ViewFilters, AChosenTypeTitlesAndSizesTheListsColumnsAndAllTypesGiveThemBack)
{
    OpenWithRecords();
    auto* bank = static_cast<CTypeItem*>(m_view->GetDatabase().GetTypes().FindByKey(TestKey(1).b));
    ASSERT_NE(nullptr, bank);
    // Only bank gets the title "Account" and the width 151 for its first field column. The header
    // must show them only while bank is the filter.
    bank->SetField(0, "Account");
    bank->GetColumns().SetColumnWidth(kColumnFirstField, 151);
    // Field 1's header item: its title and width.
    auto fieldOne = [&] {
        // The header item whose lParam is kColumnFirstField is looked up, returning "title width".
        // The result is "none" if no item carries that lParam.
        CHeaderCtrl* header = m_view->GetRecordList().GetHeaderCtrl();
        for (int i = 0; header && i < header->GetItemCount(); ++i) {
            char text[100] = {};
            HDITEMA item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            header->GetItem(i, &item);
            if (item.lParam == kColumnFirstField) return std::string(text) + " " + std::to_string(item.cxy);
        }
        return std::string("none");
    };
    const std::string all = fieldOne();
    // Under All Types the title begins with "Field 1 ", and the width is not checked. The whole
    // string is compared again once the filter returns to All.
    EXPECT_EQ(0u, all.find("Field 1 ")) << all;
    Pick(IDC_TOOLBAR_TYPES, 1);
    ASSERT_EQ(Key(TestKey(1).b), Key(m_view->GetViewState().typeFilter));
    EXPECT_EQ("Account 151", fieldOne());
    Pick(IDC_TOOLBAR_TYPES, 0);
    EXPECT_EQ(all, fieldOne());
}

// Browsing is reading: the type filter switched back and forth, with the
// columns as they were, writes neither the database file nor the
// preferences.
TEST_F(ViewFilters, SwitchingTheTypeFilterBackAndForthLeavesTheFilesUntouched)
{
    OpenWithRecords();
    // Saving first makes the files on disk the baseline that the byte comparisons below use.
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    const std::filesystem::path database = m_view->GetDatabase().GetFilePath().GetString();
    const std::filesystem::path prefs = CAppPrefMgr::GetInstance()->GetPreferencesFilePath().GetString();
    const std::string databaseBytes = zvtest::ReadFileBytes(database);
    const std::string prefsBytes = zvtest::ReadFileBytes(prefs);
    g_databaseSaves = 0;
    // The hook counts database saves while the filter changes. The hook that was in place before
    // is restored right after.
    const BeforeReplaceHook previous = SetBeforeReplaceHook(&CountDatabaseSaves);
    // Eleven picks cover every type entry, including Unfiled (entry 4), with several returns to
    // All Types.
    for (int entry : {1, 0, 2, 3, 0, 4, 1, 2, 0, 3, 0}) Pick(IDC_TOOLBAR_TYPES, entry);
    SetBeforeReplaceHook(previous);
    EXPECT_EQ(0, g_databaseSaves);
    EXPECT_EQ(databaseBytes, zvtest::ReadFileBytes(database));
    EXPECT_EQ(prefsBytes, zvtest::ReadFileBytes(prefs));
}

// The Options sheet's Show Column page changes the list shown at once, under
// "All Types" as under a type, and every type's layout with it, in the file
// at once; the all-types layout is the one shown under "All Types".
TEST_F(ViewFilters, TheShowColumnPageChangesTheListShownAtOnceAndEveryTypesLayout)
{
    const struct {
        const char* what;
        // The bank case shows bank (entry 1) and then switches to All Types. The All Types case
        // shows entry 0 and then switches to Cards (entry 2).
        int entry, other;  // the type combo's entry shown, and one switched to after
        bool allTypesHidden, otherHidden;
    } cases[] = {{"bank shown", 1, 0, false, false}, {"All Types shown", 0, 2, true, true}};
    for (const auto& c : cases) {
        // Each case opens a fresh window and closes it at the end, so the first case's change
        // cannot carry into the second.
        OpenWithRecords();
        ASSERT_EQ(0, m_view->GetDatabase().Save());
        Pick(IDC_TOOLBAR_TYPES, c.entry);
        ASSERT_TRUE(Has(HeaderIds(), kColumnType)) << c.what;
        zvtest::ScriptedModal modal;
        modal.OnModal([&](CWnd& wnd) {
            auto& sheet = static_cast<CPrefSettingPS&>(wnd);
            // The sheet's fourth page is made active. Messages are pumped so the page's controls
            // exist before the type column box is clicked and OK is pressed.
            sheet.SetActivePage(3);
            zvtest::PumpPendingMessages();
            CWnd& page = *sheet.GetActivePage();
            ::SendMessageA(::GetDlgItem(page.m_hWnd, IDC_PREF_SHOW_TYPE), BM_CLICK, 0, 0);
            sheet.PressButton(PSBTN_OK);
        });
        ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_OPTIONS, 0);
        EXPECT_TRUE(modal.Unanswered().empty()) << c.what;
        EXPECT_FALSE(Has(HeaderIds(), kColumnType)) << c.what << ": the list shown at once";
        EXPECT_FALSE(m_view->GetListColumns().IsColumnVisible(kColumnType)) << c.what;
        // The stored all-types layout loses the type column only when All Types was the list
        // shown.
        EXPECT_EQ(c.allTypesHidden, !StoredAllTypesColumns().IsColumnVisible(kColumnType)) << c.what;
        // The saved file is loaded fresh. Every one of the three types must have the column hidden
        // on disk, not only in memory.
        CDatabaseObj saved;
        ASSERT_EQ(0, saved.Load(m_view->GetDatabase().GetFilePath()));
        for (uint8_t key : {1, 2, 3}) {
            auto* type = static_cast<CTypeItem*>(saved.GetTypes().FindByKey(TestKey(key).b));
            ASSERT_NE(nullptr, type);
            EXPECT_FALSE(type->GetColumns().IsColumnVisible(kColumnType)) << c.what << ", type " << (int)key;
        }
        Pick(IDC_TOOLBAR_TYPES, c.other);
        // From bank, switching to All Types brings the column back, because the all-types layout
        // was left alone. From All Types, switching to Cards keeps it hidden.
        EXPECT_EQ(c.otherHidden, !Has(HeaderIds(), kColumnType)) << c.what;
        CloseWindow();
    }
}

TEST_F(ViewFilters, AChoiceByKeyboardInTheTypeComboReachesTheView)
{
    OpenWithRecords();
    // The Down key is sent straight to the box, and messages are pumped so the selection change
    // reaches the view.
    const HWND combo = Combo(IDC_TOOLBAR_TYPES);
    ::SetFocus(combo);
    ::SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageA(combo, WM_KEYUP, VK_DOWN, 0);
    zvtest::PumpPendingMessages();
    ASSERT_EQ(1, Selected(IDC_TOOLBAR_TYPES));
    EXPECT_EQ(Key(TestKey(1).b), Key(m_view->GetViewState().typeFilter));
}

TEST_F(ViewFilters, NewTypeIsSavedNoticedAndSignalledToThePlugin)
{
    OpenWithRecords();
    // The plugin link's database change count is read before the command, so exactly one added
    // change can be checked.
    CLinkChangeCounts counts(WebLoginLinkNames().changeCounts);
    const unsigned before = counts.Get(CLinkChangeCounts::kDatabase);
    // The save and the cleared g_posted make sure the file check and the post check see only what
    // this command does.
    ASSERT_EQ(0, m_view->GetDatabase().Save());
    g_posted.clear();
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_NEW_TYPE, 0);
    // The stub editor was asked once to define a new type. The type it gives back is found by the
    // name "Licences".
    ASSERT_EQ(std::vector<bool>{true}, m_editors.definedNew);
    CBaseItem* type = m_view->GetDatabase().GetTypes().FindByName("Licences");
    ASSERT_NE(nullptr, type);
    EXPECT_NE(Key(KEY_UNFILED), Key(type->GetKey()));
    CDatabaseObj saved;
    // The new type must be in the file on disk, not only in memory.
    ASSERT_EQ(0, saved.Load(m_view->GetDatabase().GetFilePath()));
    EXPECT_NE(nullptr, saved.GetTypes().FindByName("Licences"));
    // Exactly one notification is posted: "added" for a type item, with the new type's id.
    ASSERT_EQ(1u, g_posted.size());
    EXPECT_EQ(MakeDatabaseNotifyWParam(NOTIFY_ADDED, NOTIFY_ITEM_TYPE), g_posted[0].first);
    EXPECT_EQ(type->GetId(), g_posted[0].second);
    EXPECT_EQ(before + 1, counts.Get(CLinkChangeCounts::kDatabase));
    // The new type appears in sorted place between Cards and Web with a count of 0, while the
    // combo stays on All Types.
    EXPECT_EQ((std::vector<std::string>{"All Types (6)", "bank (2)", "Cards (1)", "Licences (0)", "Web (2)",
                                        "Unfiled (1)", "Edit Types..."}),
              ComboTexts(Combo(IDC_TOOLBAR_TYPES)));
    EXPECT_EQ(0, Selected(IDC_TOOLBAR_TYPES));
}

TEST_F(ViewFilters, NewTypeCancelledLeavesDatabaseFileAndCombo)
{
    OpenWithRecords();
    // The stub editor answers Cancel. The type count, the combo texts and the posts must all stay
    // as they were.
    m_editors.answer = IDCANCEL;
    const INT_PTR typesBefore = m_view->GetDatabase().GetTypes().GetCount();
    const std::vector<std::string> texts = ComboTexts(Combo(IDC_TOOLBAR_TYPES));
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_NEW_TYPE, 0);
    EXPECT_EQ(typesBefore, m_view->GetDatabase().GetTypes().GetCount());
    EXPECT_EQ(texts, ComboTexts(Combo(IDC_TOOLBAR_TYPES)));
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(ViewFilters, RenamedTypeMovesAndStaysSelectedRemovedSelectedTypeFallsBackToAll)
{
    OpenWithRecords();
    Pick(IDC_TOOLBAR_TYPES, 3);  // "Web"
    CBaseItem* web = m_view->GetDatabase().GetTypes().FindByName("Web");
    ASSERT_NE(nullptr, web);
    // Web is renamed "Access" and replaced in the combo. Because the entries are sorted, it moves
    // from entry 3 to entry 1, and the selection follows it.
    static_cast<CTypeItem*>(web)->SetName("Access");
    m_view->ReplaceTypeInCombo(web);
    EXPECT_EQ((std::vector<std::string>{"All Types (6)", "Access (2)", "bank (2)", "Cards (1)", "Unfiled (1)",
                                        "Edit Types..."}),
              ComboTexts(Combo(IDC_TOOLBAR_TYPES)));
    EXPECT_EQ(1, Selected(IDC_TOOLBAR_TYPES));

    CBaseItem* cards = m_view->GetDatabase().GetTypes().FindByName("Cards");
    // Removing a type that is not chosen keeps the chosen one. Access is still at entry 1 with its
    // key TestKey(3).
    m_view->RemoveTypeFromCombo(cards);
    EXPECT_EQ(1, Selected(IDC_TOOLBAR_TYPES));
    EXPECT_EQ(Key(TestKey(3).b), Key(m_view->GetViewState().typeFilter));
    // Removing the chosen type falls back to All Types and KEY_ALL.
    m_view->RemoveTypeFromCombo(web);
    EXPECT_EQ(0, Selected(IDC_TOOLBAR_TYPES));
    EXPECT_EQ(Key(KEY_ALL), Key(m_view->GetViewState().typeFilter));
}

TEST_F(ViewFilters, CategoryComboKeepsShowingTheFilteredCategoryWhenAnotherIsAddedBeforeIt)
{
    OpenWithRecords();
    Pick(IDC_TOOLBAR_CATEGORIES, 2);  // "Work"
    // Garden, with TestKey(13), sorts before Home. The refill pushes Work from entry 2 to 3, yet
    // the filter key stays TestKey(12).
    CCategory* added = static_cast<CCategory*>(m_view->GetDatabase().GetCategories().NewItem());
    added->SetName("Garden");
    added->SetKey(TestKey(13).b);
    m_view->GetDatabase().GetCategories().Add(added);
    m_view->RefillCategoryCombo();
    EXPECT_EQ(3, Selected(IDC_TOOLBAR_CATEGORIES));
    uint8_t key[kUniqueKeySize];
    m_view->GetCategoryFilter(key);
    EXPECT_EQ(Key(TestKey(12).b), Key(key));
}

TEST_F(ViewFilters, MaskAndDetailsTogglesAlternateTheirMenuTexts)
{
    OpenWithRecords();
    // The texts name what the toggle will do next, so they alternate with each command.
    EXPECT_FALSE(m_view->IsRevealing());
    EXPECT_EQ("Un&mask\tCtrl+M", MenuTextOf(ID_TOGGLE_MASK));
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_TOGGLE_MASK, 0);
    EXPECT_TRUE(m_view->IsRevealing());
    EXPECT_EQ("&Mask\tCtrl+M", MenuTextOf(ID_TOGGLE_MASK));
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_TOGGLE_MASK, 0);
    EXPECT_FALSE(m_view->IsRevealing());
    EXPECT_EQ("Un&mask\tCtrl+M", MenuTextOf(ID_TOGGLE_MASK));

    // The details state at open is read from the view, and the texts expected are derived from it.
    const bool shown = m_view->IsShowingDetails();
    EXPECT_EQ(shown ? "Hide Details" : "Show Details", MenuTextOf(ID_SHOW_DETAILS));
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_SHOW_DETAILS, 0);
    EXPECT_EQ(!shown, m_view->IsShowingDetails());
    EXPECT_EQ(shown ? "Show Details" : "Hide Details", MenuTextOf(ID_SHOW_DETAILS));
}

// The frame's own View menu, as it opens: its mask and details items name
// what they will do now.
TEST_F(ViewFilters, TheViewMenuNamesWhatMaskAndDetailsWillDo)
{
    OpenWithRecords();
    // The owner-drawn menu the start-up gives the frame.
    m_frame->InstallMainMenu(m_frame->BuildMainMenu());
    HMENU bar = ::GetMenu(m_hFrame);
    ASSERT_NE(nullptr, bar);
    HMENU view = nullptr;
    int index = -1;
    // The View popup is found as the bar's popup that holds ID_TOGGLE_MASK. GetMenuState returns
    // -1 for a command a menu does not hold.
    for (int i = 0; i < ::GetMenuItemCount(bar) && !view; ++i) {
        HMENU popup = ::GetSubMenu(bar, i);
        if (popup && ::GetMenuState(popup, ID_TOGGLE_MASK, MF_BYCOMMAND) != (UINT)-1) {
            view = popup;
            index = i;
        }
    }
    ASSERT_NE(nullptr, view);
    // Opened as the menu bar opens it; the item texts as they are drawn.
    auto texts = [&] {
        ::SendMessageA(m_hFrame, WM_INITMENUPOPUP, (WPARAM)view, MAKELPARAM(index, FALSE));
        CString mask, details;
        // Only a permanently attached CMenu of the BCMenu class has drawn texts to read. Anything
        // else fails the check and returns an empty text.
        CMenu* popup = CMenu::FromHandlePermanent(view);
        EXPECT_TRUE(popup && popup->IsKindOf(RUNTIME_CLASS(BCMenu)));
        if (!popup || !popup->IsKindOf(RUNTIME_CLASS(BCMenu))) return std::string();
        static_cast<BCMenu*>(popup)->GetItemText(ID_TOGGLE_MASK, mask, MF_BYCOMMAND);
        static_cast<BCMenu*>(popup)->GetItemText(ID_SHOW_DETAILS, details, MF_BYCOMMAND);
        // The padding that lines the shortcuts up is no part of the text.
        std::string text = std::string(mask) + " | " + std::string(details);
        // Each space before a tab is removed, so the texts compare without the alignment padding.
        for (size_t at; (at = text.find(" \t")) != std::string::npos;) text.erase(at, 1);
        return text;
    };
    const bool shown = m_view->IsShowingDetails();
    const std::string showText = shown ? "Hide Details" : "Show Details";
    const std::string flipText = shown ? "Show Details" : "Hide Details";
    EXPECT_EQ("Un&mask\tCtrl+M | " + showText, texts());
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_TOGGLE_MASK, 0);
    EXPECT_EQ("&Mask\tCtrl+M | " + showText, texts());
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_SHOW_DETAILS, 0);
    EXPECT_EQ("&Mask\tCtrl+M | " + flipText, texts());
    ::SendMessageA(m_hFrame, WM_COMMAND, ID_TOGGLE_MASK, 0);
    EXPECT_EQ("Un&mask\tCtrl+M | " + flipText, texts());
}

// The Edit menu's copy items name the selected record's labels and the Item
// menu's attachment item what it will do, and both stay drawn as the rest
// of the menu is: an image column, aligned shortcuts.
TEST_F(ViewFilters, TheEditAndItemMenusNameTheRecordsLabelsAndKeepTheirLook)
{
    OpenWithRecords();
    // Bank's field 1 title becomes "Login", and the list is refilled so the rows reflect it.
    auto* bank = static_cast<CTypeItem*>(m_view->GetDatabase().GetTypes().FindByKey(TestKey(1).b));
    ASSERT_NE(nullptr, bank);
    bank->SetField(1, "Login");
    m_view->FillRecordList();
    CRecordListCtrl& list = m_view->GetRecordList();
    list.SetItemState(-1, 0, LVIS_SELECTED);
    // Only the row whose first field is "Savings" is selected and focused, after every other
    // selection is cleared.
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (std::string(list.GetRecordAt(row)->GetField(0)) == "Savings")
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_NE(nullptr, m_view->GetSelectedRecord());
    ASSERT_EQ(std::string("Savings"), std::string(m_view->GetSelectedRecord()->GetField(0)));
    m_view->GetSelectedRecord()->SetField(1, "ann");

    m_frame->InstallMainMenu(m_frame->BuildMainMenu());
    HMENU bar = ::GetMenu(m_hFrame);
    ASSERT_NE(nullptr, bar);
    // The popup of the bar that holds the command, opened as the bar opens
    // it; the item's text as it is drawn and whether it is drawn by the menu.
    auto opened = [&](UINT command) {
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
            HMENU popup = ::GetSubMenu(bar, i);
            if (!popup || ::GetMenuState(popup, command, MF_BYCOMMAND) == (UINT)-1) continue;
            ::SendMessageA(m_hFrame, WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(i, FALSE));
            CMenu* menu = CMenu::FromHandlePermanent(popup);
            if (!menu || !menu->IsKindOf(RUNTIME_CLASS(BCMenu))) return std::string("<not a drawn menu>");
            CString text;
            static_cast<BCMenu*>(menu)->GetItemText(command, text, MF_BYCOMMAND);
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            // MIIM_FTYPE fetches the item's type flags, where MFT_OWNERDRAW shows whether the menu
            // draws the item.
            info.fMask = MIIM_FTYPE;
            ::GetMenuItemInfoW(popup, command, FALSE, &info);
            std::string shown(text);
            for (size_t at; (at = shown.find(" \t")) != std::string::npos;) shown.erase(at, 1);
            return shown + ((info.fType & MFT_OWNERDRAW) ? "" : " <plain>");
        }
        return std::string("<no item>");
    };
    // The copy item takes the type's field 1 title "Login" and keeps its shortcut and owner-drawn
    // look.
    EXPECT_EQ("Copy Login\tCtrl+2", opened(ID_COPY_FIELD2));
    const std::string first = opened(ID_COPY_FIELD1);
    EXPECT_EQ(0u, first.find("Copy ")) << first;
    EXPECT_EQ(std::string::npos, first.find("<plain>")) << first;
    // The selected record has no attachment, so the item says "Add Attachment".
    EXPECT_EQ("Add Attachment", opened(ID_ADD_ATTACHMENT));
}

TEST_F(ViewFilters, RecordEditorComboListsTheItemsAboveItsTwoFixedEntriesAndSelectsByKey)
{
    OpenWithRecords();
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 120, 200), m_frame, 4242));
    // The combo starts with a stale entry above the two fixed entries. Each fill must replace the
    // entries above the fixed ones, not add to them.
    for (const char* text : {"stale", "Unfiled", "Edit Types..."}) combo.AddString(text);
    const CTypesList& types = m_view->GetDatabase().GetTypes();
    // The types are listed sorted. Key 2 selects Cards at entry 1, and the entry's item data holds
    // the type's pointer.
    FillItemCombo(types, combo, TestKey(2).b);
    EXPECT_EQ((std::vector<std::string>{"bank", "Cards", "Web", "Unfiled", "Edit Types..."}), ComboTexts(combo.m_hWnd));
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_EQ(types.FindByName("Cards"), reinterpret_cast<CBaseItem*>(combo.GetItemData(1)));
    FillItemCombo(types, combo, KEY_UNFILED);
    // A second fill still gives five entries, and KEY_UNFILED selects "Unfiled" at entry 3.
    EXPECT_EQ(5, combo.GetCount());
    EXPECT_EQ(3, combo.GetCurSel());
    // A key no type holds also falls back to "Unfiled".
    FillItemCombo(types, combo, TestKey(99).b);
    EXPECT_EQ(3, combo.GetCurSel());
    combo.DestroyWindow();
}

}  // namespace
