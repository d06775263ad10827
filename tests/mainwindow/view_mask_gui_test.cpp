// The record list's drawn rows follow the masking: after Mask (Ctrl+M) and
// after Customize Fields > OK they show the mask again, read from the pixels
// the list drew on the screen against a fresh paint of the same rows.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/res/RecordDialogsRes.h"
#include "core/items/Record.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/view/ZorvikanDesktopView.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScriptedModal.h"

namespace {

// The window's client area as it is on the screen now.
std::vector<uint32_t> Pixels(HWND wnd)
{
    RECT r{};
    ::GetClientRect(wnd, &r);
    HDC screen = ::GetDC(wnd);
    std::vector<uint32_t> pixels = zvtest::ReadPixels(screen, r.right, r.bottom);
    ::ReleaseDC(wnd, screen);
    return pixels;
}

// The window painted afresh, as it must look now.
std::vector<uint32_t> FreshPixels(HWND wnd)
{
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return Pixels(wnd);
}

class ViewMask : public zvtest::AppWindowTest {
protected:
    ViewMask() : AppWindowTest("zvmask") {}
    void OpenShown(WORD hiddenMask)
    {
        OpenWindow();
        CDatabaseObj& db = m_view->GetDatabase();
        CRecord* record = static_cast<CRecord*>(db.GetRecords().NewItem());
        record->SetField(0, "Wide Open Title");
        record->SetHiddenMask(hiddenMask);
        db.GetRecords().Add(record);
        m_view->FillRecordList();
        ::ShowWindow(m_hFrame, SW_SHOW);
        ::UpdateWindow(m_hFrame);
        Settle();
        m_list = m_view->GetRecordList().m_hWnd;
    }
    // Every pending paint done, as the message loop does it.
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            zvtest::PumpPendingMessages();
            ::Sleep(20);
        }
    }
    void Command(UINT id)
    {
        ::SendMessageA(m_hFrame, WM_COMMAND, id, 0);
        Settle();
    }
    HWND m_list = nullptr;
};

TEST_F(ViewMask, AfterMaskTheRowsDrawnInClearShowTheMaskAgain)
{
    OpenShown(1);  // the title is a masked field
    const std::vector<uint32_t> masked = Pixels(m_list);
    ASSERT_EQ(masked, FreshPixels(m_list));
    Command(ID_TOGGLE_MASK);
    // The rows drawn while unmasked (as a scroll or a selection draws them).
    const std::vector<uint32_t> clear = FreshPixels(m_list);
    ASSERT_NE(masked, clear) << "the unmasked title was drawn";
    Command(ID_TOGGLE_MASK);
    EXPECT_EQ(masked, Pixels(m_list));
}

TEST_F(ViewMask, AfterCustomizeFieldsTheRowShowsTheNewMaskAtOnce)
{
    OpenShown(0);
    m_view->GetRecordList().SelectItem(0, TRUE);
    Settle();
    const std::vector<uint32_t> before = FreshPixels(m_list);
    zvtest::ScriptedModal modal;
    modal.OnModal([](CWnd& dlg) {
        ::CheckDlgButton(dlg.m_hWnd, IDC_CUSTOM_MASK_FIRST, BST_CHECKED);
        zvtest::ScriptedModal::PressButton(dlg, IDOK);
    });
    Command(ID_CUSTOMIZE_FIELDS);
    ASSERT_TRUE(modal.Unanswered().empty());
    ASSERT_TRUE(m_view->GetRecordList().GetRecordAt(0)->IsFieldMasked(0));
    const std::vector<uint32_t> drawn = Pixels(m_list);
    const std::vector<uint32_t> fresh = FreshPixels(m_list);
    EXPECT_NE(before, fresh) << "the title is masked now";
    EXPECT_EQ(fresh, drawn);
}

}  // namespace
