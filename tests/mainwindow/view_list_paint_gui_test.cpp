// What the record list paints when a search keystroke, a type filter switch
// or the search box's clear button refills it: its rows once, from the
// message loop, and its header only when the headings or its width change;
// and what is shown then is what a full repaint of the list shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/frame/MainFrm.h"
#include "core/items/Record.h"
#include "core/items/TypeItem.h"
#include "core/prefs/AppPrefMgr.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/RecordBuilder.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScriptedModal.h"
#include "toolkit/ToolkitIds.h"

namespace {

using zvtest::TestKey;

// WM_PAINT counted for the list and its header by window procedures put in
// front of theirs for the life of the counter.
class CPaintCounter {
public:
    CPaintCounter(HWND list, HWND header) : m_list(list), m_header(header)
    {
        s_listProc = (WNDPROC)::SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)CountList);
        s_headerProc = (WNDPROC)::SetWindowLongPtrA(header, GWLP_WNDPROC, (LONG_PTR)CountHeader);
        Reset();
    }
    ~CPaintCounter()
    {
        ::SetWindowLongPtrA(m_header, GWLP_WNDPROC, (LONG_PTR)s_headerProc);
        ::SetWindowLongPtrA(m_list, GWLP_WNDPROC, (LONG_PTR)s_listProc);
    }
    CPaintCounter(const CPaintCounter&) = delete;
    CPaintCounter& operator=(const CPaintCounter&) = delete;

    void Reset() { s_listPaints = s_headerPaints = 0; }
    int ListPaints() const { return s_listPaints; }
    int HeaderPaints() const { return s_headerPaints; }

private:
    static LRESULT CALLBACK CountList(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT) ++s_listPaints;
        return ::CallWindowProcA(s_listProc, hwnd, message, wParam, lParam);
    }
    static LRESULT CALLBACK CountHeader(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT) ++s_headerPaints;
        return ::CallWindowProcA(s_headerProc, hwnd, message, wParam, lParam);
    }

    HWND m_list;
    HWND m_header;
    static inline WNDPROC s_listProc = nullptr;
    static inline WNDPROC s_headerProc = nullptr;
    static inline int s_listPaints = 0;
    static inline int s_headerPaints = 0;
};

// The whole window as shown (frame, scroll bars, header and rows), pixel by
// pixel.
std::vector<uint32_t> Shown(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    HDC screen = ::GetWindowDC(window);
    std::vector<uint32_t> pixels = zvtest::ReadPixels(screen, r.right - r.left, r.bottom - r.top);
    ::ReleaseDC(window, screen);
    return pixels;
}

std::string RecordName(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, "Record %03d", i);
    return text;
}

class ListPaint : public zvtest::AppWindowTest {
protected:
    ListPaint() : AppWindowTest("zvlistpaint") {}

    // 150 records over two types, more than the list shows: "1" leaves
    // fewer, so the vertical scroll bar changes with the rows.
    void WriteDatabase()
    {
        CDatabaseObj db;
        ASSERT_EQ(0, db.OpenInFolder(CAppPrefMgr::GetInstance()->GetUserDirectory(App().GetCurrentUser())));
        for (const auto& [name, key] : {std::pair<const char*, uint8_t>{"Bank", 0x41}, {"Mail", 0x42}}) {
            auto* type = static_cast<CTypeItem*>(db.GetTypes().NewItem());
            type->SetName(name);
            type->SetKey(TestKey(key).b);
            db.GetTypes().Add(type);
        }
        for (int i = 0; i < 150; ++i) {
            auto* record = static_cast<CRecord*>(db.GetRecords().NewItem());
            record->SetTypeKey(TestKey(i % 3 == 0 ? 0x41 : 0x42).b);
            record->SetField(0, RecordName(i).c_str());
            record->SetField(1, "someone");
            record->SetNotes(i % 2 ? "a note" : "");
            db.GetRecords().Add(record);
        }
        ASSERT_EQ(0, db.Save());
    }
    CEditWithButton& Box() { return m_frame->GetDialogToolbar().m_edSearch; }
    CComboBox& Types() { return m_frame->GetDialogToolbar().m_cbTypes; }
    // A character typed into the search box, as the message loop hands it.
    void Type(char c) { ::PostMessageA(Box().m_hWnd, WM_CHAR, (WPARAM)(unsigned char)c, 1); }
    void ChooseType(const char* entry)
    {
        const int index = (int)Types().SendMessage(CB_FINDSTRING, (WPARAM)-1, (LPARAM)entry);
        ASSERT_GE(index, 0) << entry;
        Types().SetCurSel(index);
        ::SendMessageA(::GetParent(Types().m_hWnd), WM_COMMAND, MAKEWPARAM(IDC_TOOLBAR_TYPES, CBN_SELCHANGE),
                       (LPARAM)Types().m_hWnd);
    }
    // The box's clear button (its picture at 109..126, 3..18) clicked.
    void ClickClear()
    {
        ::PostMessageA(Box().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(117, 10));
        ::PostMessageA(Box().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(117, 10));
    }
};

// Down the list's left edge, on every row shown, nothing is left unpainted:
// the rows' margin there shows the list's ground, never black.
TEST_F(ListPaint, TheRowsLeftEdgeIsNeverLeftBlack)
{
    WriteDatabase();
    OpenWindow();
    m_frame->ShowWindow(SW_SHOW);
    zvtest::PumpPendingMessages();
    CRecordListCtrl& list = m_view->GetRecordList();
    ASSERT_GT(list.GetItemCount(), 3);
    ::RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    zvtest::PumpPendingMessages();
    RECT first{}, last{};
    ASSERT_TRUE(list.GetItemRect(list.GetTopIndex(), &first, LVIR_BOUNDS));
    const int lastShown = std::min(list.GetItemCount(), list.GetTopIndex() + list.GetCountPerPage()) - 1;
    ASSERT_TRUE(list.GetItemRect(lastShown, &last, LVIR_BOUNDS));
    HDC dc = ::GetDC(list.m_hWnd);
    int black = 0;
    std::string where;
    for (int y = first.top; y < last.bottom; ++y)
        for (int x = 0; x < 4; ++x)
            if (::GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                if (!black) where = std::to_string(x) + "," + std::to_string(y);
                ++black;
            }
    ::ReleaseDC(list.m_hWnd, dc);
    EXPECT_EQ(0, black) << "black down the left edge, the first at " << where;
}

TEST_F(ListPaint, ARefillPaintsTheRowsOnceAndShowsWhatAFullRepaintShows)
{
    WriteDatabase();
    OpenWindow();
    m_frame->ShowWindow(SW_SHOW);
    zvtest::PumpPendingMessages();
    CRecordListCtrl& list = m_view->GetRecordList();
    ASSERT_EQ(150, list.GetItemCount());
    ASSERT_NE(nullptr, list.GetHeaderCtrl());
    Box().SetFocus();
    zvtest::PumpPendingMessages();
    CPaintCounter paints(list.m_hWnd, list.GetHeaderCtrl()->m_hWnd);

    struct Step {
        const char* what;
        std::function<void()> act;
        // The search box's text and type filter after the step.
        std::string search;
        bool bankOnly;
        // A type's own column headings may replace the others or come back.
        bool headingsMayChange;
    };
    const Step steps[] = {
        // Every record still shown: the scroll bars stay as they were.
        {"'R' typed", [&] { Type('R'); }, "R", false, false},
        {"Backspace from 'R'", [&] { Type('\b'); }, "", false, false},
        {"'1' typed", [&] { Type('1'); }, "1", false, false},
        {"'0' typed", [&] { Type('0'); }, "10", false, false},
        {"Backspace", [&] { Type('\b'); }, "1", false, false},
        {"the clear button", [&] { ClickClear(); }, "", false, false},
        {"type Bank chosen", [&] { ChooseType("Bank"); }, "", true, true},
        {"'1' typed in Bank", [&] { Type('1'); }, "1", true, false},
        {"all types chosen", [&] { ChooseType("All Types"); }, "1", false, true},
        {"Backspace to none", [&] { Type('\b'); }, "", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const LONG_PTR barsBefore = ::GetWindowLongPtrA(list.m_hWnd, GWL_STYLE) & WS_VSCROLL;
        paints.Reset();
        step.act();
        zvtest::PumpPendingMessages();
        int rows = 0;
        for (int i = 0; i < 150; ++i)
            if ((!step.bankOnly || i % 3 == 0) && RecordName(i).find(step.search) != std::string::npos) ++rows;
        EXPECT_EQ(rows, list.GetItemCount());
        EXPECT_EQ(1, paints.ListPaints());
        // The header is painted again only when its headings change or it
        // grows or shrinks with the coming or going of the scroll bar.
        const bool barChanged = (::GetWindowLongPtrA(list.m_hWnd, GWL_STYLE) & WS_VSCROLL) != barsBefore;
        if (step.headingsMayChange)
            EXPECT_LE(paints.HeaderPaints(), 1);
        else
            EXPECT_EQ(barChanged ? 1 : 0, paints.HeaderPaints());
        const std::vector<uint32_t> shown = Shown(list.m_hWnd);
        ::RedrawWindow(list.m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown == Shown(list.m_hWnd)) << "the list differs from its full repaint";
    }
}

}  // namespace
