// The filter combos' editing entries, "Edit Types..." and "Edit
// Categories...": they open their editors only on a choice, a click in the
// open list or Enter on the closed box showing them; reached by the keyboard
// they open nothing and change no filter, and the box shows the filter again
// once the focus leaves it.
#include "tests/mainwindow/ViewFiltersTest.h"
#include "tests/support/ComboClicks.h"

namespace {

// A click on the last entry of the combo's list, dropped as a click on the
// box drops it: the box takes the focus first.
void ClickLastEntryOfDroppedList(HWND combo)
{
    ::SetFocus(combo);
    zvtest::ClickLastEntryOfDroppedList(combo);
}

// Keys go through the program's message loop, as the keyboard's do.
void PostKey(HWND control, UINT key)
{
    ::PostMessageA(control, WM_KEYDOWN, key, 1);
    ::PostMessageA(control, WM_KEYUP, key, 0xC0000001);
}

TEST_F(ViewFilters, EditTypesEntryKeepsTheChosenTypeAndOpensTheTypeEditor)
{
    OpenWithRecords();
    Pick(IDC_TOOLBAR_TYPES, 2);
    ClickLastEntryOfDroppedList(Combo(IDC_TOOLBAR_TYPES));
    zvtest::PumpPendingMessagesPreTranslated();
    EXPECT_EQ(2, Selected(IDC_TOOLBAR_TYPES));
    EXPECT_EQ(Key(TestKey(2).b), Key(m_view->GetViewState().typeFilter));
    EXPECT_EQ(std::vector<std::string>{"types"}, m_editors.editedLists);
    EXPECT_EQ(std::vector<int>{1}, m_editors.busyMeanwhile);
    EXPECT_EQ(0, m_view->GetPluginLink().GetBusy());
}

TEST_F(ViewFilters, EditCategoriesEntryKeepsTheChosenCategoryAndOpensTheCategoryEditor)
{
    OpenWithRecords();
    Pick(IDC_TOOLBAR_CATEGORIES, 1);
    ClickLastEntryOfDroppedList(Combo(IDC_TOOLBAR_CATEGORIES));
    zvtest::PumpPendingMessagesPreTranslated();
    EXPECT_EQ(1, Selected(IDC_TOOLBAR_CATEGORIES));
    EXPECT_EQ(Key(TestKey(11).b), Key(m_view->GetViewState().categoryFilter));
    EXPECT_EQ(std::vector<std::string>{"categories"}, m_editors.editedLists);
    EXPECT_EQ(std::vector<int>{1}, m_editors.busyMeanwhile);
}

TEST_F(ViewFilters, TheEditEntriesOpenTheirEditorsOnlyWhenChosen)
{
    enum class Gesture { End, TypedE, ArrowDown, ClickInOpenList, EnterOnClosedBox };
    const struct {
        const char* what;
        Gesture gesture;
        bool opens;
    } gestures[] = {{"End", Gesture::End, false},
                    {"a typed E", Gesture::TypedE, false},
                    {"arrow Down to the last entry", Gesture::ArrowDown, false},
                    {"a click in the open list", Gesture::ClickInOpenList, true},
                    {"Enter on the closed box", Gesture::EnterOnClosedBox, true}};
    const struct {
        int id;
        int filterEntry;  // the entry chosen before
        const char* editor;
    } combos[] = {{IDC_TOOLBAR_TYPES, 2, "types"}, {IDC_TOOLBAR_CATEGORIES, 1, "categories"}};
    OpenWithRecords();
    for (const auto& combo : combos) {
        const HWND box = Combo(combo.id);
        const int last = (int)::SendMessageA(box, CB_GETCOUNT, 0, 0) - 1;
        const uint8_t* filter =
            combo.id == IDC_TOOLBAR_TYPES ? m_view->GetViewState().typeFilter : m_view->GetViewState().categoryFilter;
        for (const auto& g : gestures) {
            const std::string what = std::string(combo.editor) + ", " + g.what;
            // Arrowing starts from "Unfiled", the entry just above, which
            // the arrow passes over.
            const int from = g.gesture == Gesture::ArrowDown ? last - 1 : combo.filterEntry;
            Pick(combo.id, from);
            const std::vector<uint8_t> chosen = Key(filter);
            m_editors.editedLists.clear();
            ::SetFocus(box);
            switch (g.gesture) {
            case Gesture::End: PostKey(box, VK_END); break;
            case Gesture::TypedE: ::PostMessageA(box, WM_CHAR, 'E', 1); break;
            case Gesture::ArrowDown: PostKey(box, VK_DOWN); break;
            case Gesture::ClickInOpenList: ClickLastEntryOfDroppedList(box); break;
            case Gesture::EnterOnClosedBox:
                // The box showing the entry, as the keyboard leaves it.
                ::SendMessageA(box, CB_SETCURSEL, last, 0);
                PostKey(box, VK_RETURN);
                break;
            }
            zvtest::PumpPendingMessagesPreTranslated();
            EXPECT_EQ(chosen, Key(filter)) << what;
            if (g.opens) {
                EXPECT_EQ(std::vector<std::string>{combo.editor}, m_editors.editedLists) << what;
                EXPECT_EQ(from, Selected(combo.id)) << what;
                continue;
            }
            EXPECT_TRUE(m_editors.editedLists.empty()) << what;
            EXPECT_EQ(last, Selected(combo.id)) << what << ": the keyboard reached the entry";
            m_view->GetRecordList().SetFocus();
            zvtest::PumpPendingMessagesPreTranslated();
            EXPECT_EQ(from, Selected(combo.id)) << what << ": shown again once left";
        }
    }
}

}  // namespace
