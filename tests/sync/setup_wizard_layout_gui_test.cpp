// The setup wizard's three pages as the first start shows them, in the
// sheet's own fonts and with their pictures: no text is cut or overlaps
// another, no picture covers a text, and each tip of the last page reads as
// one paragraph. Run at the 100 % and the 150 % text size. With ZV_DIALOG_PICTURES naming a
// folder, a picture of each page lands there as wizard-page-<n>.bmp.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/res/SyncFilesRes.h"
#include "framework/WinApp.h"
#include "sync/server/SyncServer.h"
#include "sync/wizard/SetupWizard.h"
#include "tests/support/DialogLayout.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestDpi.h"

using iPhoneSetupWizard::CSetupWizardPicturePage;
using iPhoneSetupWizard::CSetupWizardPS;

namespace {

CWinApp theApp("Zorvikan Desktop");

const COLORREF kGround = RGB(255, 0, 255);

// The picture's pixels as the page draws them, on a ground of kGround.
std::vector<COLORREF> DrawnPicture(const CSetupWizardPicturePage& page, int side)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    HBRUSH ground = ::CreateSolidBrush(kGround);
    RECT all = {0, 0, side, side};
    ::FillRect(memory, &all, ground);
    ::DeleteObject(ground);
    page.Picture().Draw(memory, 0, 0, side);
    ::GdiFlush();
    std::vector<COLORREF> pixels(side * side);
    const DWORD* source = static_cast<const DWORD*>(bits);
    for (int i = 0; i < side * side; ++i)
        pixels[i] = RGB((source[i] >> 16) & 0xFF, (source[i] >> 8) & 0xFF, source[i] & 0xFF);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Where a static's text is drawn, in page coordinates.
RECT InkOf(HWND control, HWND page)
{
    RECT client;
    ::GetClientRect(control, &client);
    char text[512] = {};
    ::GetWindowTextA(control, text, sizeof text);
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT ink = {0, 0, client.right, 0};
    ::DrawTextA(dc, text, -1, &ink, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    ::MapWindowPoints(control, page, reinterpret_cast<POINT*>(&ink), 2);
    return ink;
}

// The texts of the page that the picture covers, one line each.
std::vector<std::string> CoveredTexts(const CSetupWizardPicturePage& page, HWND window)
{
    const int side = page.PictureSide();
    const std::vector<COLORREF> pixels = DrawnPicture(page, side);
    const POINT at = page.PictureOrigin();
    std::vector<std::string> covered;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[512] = {};
        ::GetWindowTextA(child, text, sizeof text);
        if (!::IsWindowVisible(child) || !text[0]) continue;
        const RECT ink = InkOf(child, window);
        bool hit = false;
        for (int y = ink.top; y < ink.bottom && !hit; ++y)
            for (int x = ink.left; x < ink.right && !hit; ++x) {
                const int px = x - at.x, py = y - at.y;
                hit = px >= 0 && py >= 0 && px < side && py < side && pixels[py * side + px] != kGround;
            }
        if (hit) covered.push_back(text);
    }
    return covered;
}

// The part of the picture the page shows: its drawn pixels' bounds in page
// coordinates.
RECT PictureBounds(const CSetupWizardPicturePage& page)
{
    const int side = page.PictureSide();
    const std::vector<COLORREF> pixels = DrawnPicture(page, side);
    const POINT at = page.PictureOrigin();
    RECT bounds = {side, side, 0, 0};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (pixels[y * side + x] != kGround) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
    ::OffsetRect(&bounds, at.x, at.y);
    return bounds;
}

HWND StaticWithText(HWND page, const char* wanted)
{
    for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[512] = {};
        ::GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == wanted) return child;
    }
    return nullptr;
}

RECT RectInPage(HWND control, HWND page)
{
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(SetupWizardLayout, NoPageCutsOrCoversItsTexts)
{
    ASSERT_EQ(zvtest::ShownDpi(), zvtest::AskedDpi()) << "the display is not at the text size asked for";
    CSyncServer server{nullptr};
    CSetupWizardPS sheet{"Zorvikan Setup Wizard", &server, nullptr, 0};
    sheet.SetWizardMode();
    ASSERT_TRUE(sheet.Create());
    ::SetWindowPos(sheet.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    const char* pictures = std::getenv("ZV_DIALOG_PICTURES");
    for (int index = 0; index < 3; ++index) {
        sheet.SetActivePage(index);
        zvtest::PumpPendingMessages();
        HWND page = reinterpret_cast<HWND>(::SendMessageA(sheet.m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
        ASSERT_TRUE(page) << index;
        ::RedrawWindow(sheet.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (const std::string& fault : zvtest::DialogLayoutFaults(page))
            ADD_FAILURE() << "page " << index + 1 << ": " << fault;
        if (index < 2) {
            const CSetupWizardPicturePage& withPicture =
                index == 0 ? static_cast<const CSetupWizardPicturePage&>(sheet.FirstPage()) : sheet.SecondPage();
            ASSERT_TRUE(withPicture.Picture().IsLoaded()) << index;
            for (const std::string& text : CoveredTexts(withPicture, page))
                ADD_FAILURE() << "page " << index + 1 << ": the picture covers \"" << text << "\"";
            // The whole picture shows above the page's bottom.
            RECT client;
            ::GetClientRect(page, &client);
            const RECT bounds = PictureBounds(withPicture);
            EXPECT_LE(bounds.bottom, client.bottom) << "page " << index + 1 << ": the picture is cut";
        }
        if (index == 1) {
            // The "4" stands beside the picture, at the height of its part.
            HWND four = StaticWithText(page, "4");
            ASSERT_TRUE(four);
            const RECT label = RectInPage(four, page);
            const RECT bounds = PictureBounds(sheet.SecondPage());
            EXPECT_LE(label.left - bounds.right, 16) << "the 4 lies far from the picture";
            EXPECT_GE(label.left, bounds.left);
            EXPECT_GE(label.top, bounds.top);
            EXPECT_LE(label.bottom, bounds.bottom);
        }
        if (index == 2) {
            // Each tip reads as one paragraph: all its words in one static,
            // wrapped by the column's width alone and as tall as its lines;
            // the three share the column, with even gaps between them.
            std::vector<RECT> tips;
            std::string third;
            for (int id : {IDC_WIZARD_TIP1, IDC_WIZARD_TIP2, IDC_WIZARD_TIP3}) {
                HWND tip = ::GetDlgItem(page, id);
                ASSERT_TRUE(tip && ::IsWindowVisible(tip)) << id;
                char text[512] = {};
                ::GetWindowTextA(tip, text, sizeof text);
                EXPECT_EQ(nullptr, std::strchr(text, '\n')) << "a line break inside \"" << text << "\"";
                const RECT box = RectInPage(tip, page);
                EXPECT_EQ(InkOf(tip, page).bottom, box.bottom) << "room below the lines of \"" << text << "\"";
                tips.push_back(box);
                third = text;
            }
            EXPECT_NE(third.find("desktop and the handheld. Sync settings"), std::string::npos)
                << "the third tip's two parts are not one paragraph: " << third;
            for (const RECT& tip : tips) {
                EXPECT_EQ(tip.left, tips[0].left);
                EXPECT_EQ(tip.right, tips[0].right);
            }
            EXPECT_GT(tips[1].top - tips[0].bottom, 0);
            EXPECT_EQ(tips[1].top - tips[0].bottom, tips[2].top - tips[1].bottom) << "uneven gaps between the tips";
        }
        if (pictures)
            zvtest::SaveWindowPicture(sheet.m_hWnd,
                                      std::string(pictures) + "\\wizard-page-" + std::to_string(index + 1) + ".bmp");
    }
    ::DestroyWindow(sheet.m_hWnd);
    zvtest::PumpPendingMessages();
}

}  // namespace
