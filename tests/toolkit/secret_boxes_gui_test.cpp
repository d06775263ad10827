// The wipe of list boxes that held secrets (generated passwords): their
// texts are overwritten and the boxes emptied, whether the box keeps
// strings by default (a plain list box, as dialog templates make them) or
// by its style (an owner-drawn one with strings); an owner-drawn box of
// item data holds no text and is left as it is.
#include <gtest/gtest.h>

#include <windows.h>

#include "toolkit/SecretDataExchange.h"

namespace {

HWND MakeList(HWND parent, DWORD style)
{
    HWND list = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD | style, 0, 0, 100, 100, parent, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    for (const char* text : {"Gen-Candidate-1", "Gen-Candidate-2", "Gen-Candidate-3"})
        ::SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text);
    return list;
}

TEST(SecretBoxes, EveryListBoxOfTextsIsEmptiedAndABoxOfItemDataIsLeft)
{
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, parent);
    const struct {
        const char* what;
        DWORD style;
        int left;
    } cases[] = {
        {"plain, as the generator's template makes it", LBS_SORT | LBS_NOTIFY, 0},
        {"owner-drawn with strings", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, 0},
        {"owner-drawn, item data", LBS_OWNERDRAWFIXED, 3},
    };
    for (const auto& c : cases) {
        HWND alone = MakeList(parent, c.style);
        ASSERT_EQ(3, (int)::SendMessageA(alone, LB_GETCOUNT, 0, 0)) << c.what;
        WipeListBox(alone);
        EXPECT_EQ(c.left, (int)::SendMessageA(alone, LB_GETCOUNT, 0, 0)) << c.what;
        // The same through the wipe of a closing dialog's boxes.
        HWND child = MakeList(parent, c.style);
        WipeEditBoxes(parent);
        EXPECT_EQ(c.left, (int)::SendMessageA(child, LB_GETCOUNT, 0, 0)) << c.what << ", among a window's boxes";
        ::DestroyWindow(alone);
        ::DestroyWindow(child);
    }
    ::DestroyWindow(parent);
}

}  // namespace
