// A message that lists many items, shown by the system's own box on screens
// of 1024x768 and 1280x1024 at the test's text size: the box lies within the
// screen's work area with its buttons in sight, shows the first items and
// how many more, and keeps the question a message ends with; a word wider
// than the screen (a long file name) is broken over lines, never widening the
// box past the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "tests/support/TestDpi.h"

namespace {

// A work area of the size, centred on the display (as a screen of that size
// would centre the box), for the test's scope.
class WorkArea {
public:
    WorkArea(int width, int height)
    {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_old, 0);
        const int left = (m_old.left + m_old.right - width) / 2, top = (m_old.top + m_old.bottom - height) / 2;
        area = {left, top, left + width, top + height};
        m_set = ::SystemParametersInfoA(SPI_SETWORKAREA, 0, &area, 0) != FALSE;
    }
    ~WorkArea() { ::SystemParametersInfoA(SPI_SETWORKAREA, 0, &m_old, 0); }
    RECT area{};
    bool IsSet() const { return m_set; }

private:
    RECT m_old{};
    bool m_set = false;
};

// What the box showed once it was up, then ended as by a click on the given
// button.
struct Shown {
    bool seen = false;
    RECT box{};
    std::string text;
    std::vector<int> buttons;  // shown
    std::vector<RECT> placed;  // their rectangles, on the screen
};
Shown g_shown;
int g_press = IDOK;
HHOOK g_cbt = nullptr, g_messages = nullptr;
HWND g_box = nullptr;
// Posted to the thread once the box is active: the box's own loop takes it
// when the box is up and waits for the person.
const UINT kLook = WM_APP + 0x4D;

BOOL CALLBACK NoteChild(HWND child, LPARAM)
{
    char className[16] = {};
    ::GetClassNameA(child, className, sizeof className);
    const int id = ::GetDlgCtrlID(child);
    if (lstrcmpiA(className, "Button") == 0 && ::IsWindowVisible(child)) {
        RECT r{};
        ::GetWindowRect(child, &r);
        g_shown.buttons.push_back(id);
        g_shown.placed.push_back(r);
    } else if (lstrcmpiA(className, "Static") == 0) {
        char text[8192] = {};
        ::GetWindowTextA(child, text, sizeof text);
        if (text[0]) g_shown.text = text;
    }
    return TRUE;
}

LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !g_box) {
        g_box = (HWND)wParam;
        ::PostThreadMessageA(::GetCurrentThreadId(), kLook, 0, 0);
    }
    return ::CallNextHookEx(g_cbt, code, wParam, lParam);
}

LRESULT CALLBACK Look(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == kLook && !msg->hwnd && g_box && !g_shown.seen) {
        g_shown.seen = true;
        ::GetWindowRect(g_box, &g_shown.box);
        ::EnumChildWindows(g_box, &NoteChild, 0);
        ::PostMessageA(g_box, WM_COMMAND, MAKEWPARAM(g_press, BN_CLICKED), (LPARAM)::GetDlgItem(g_box, g_press));
    }
    return ::CallNextHookEx(g_messages, code, wParam, lParam);
}

class MessageFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = AfxSetModalSeam(&m_real);
        m_owner = ::CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
        Watch();
        g_cbt = ::SetWindowsHookExA(WH_CBT, &WatchActivation, nullptr, ::GetCurrentThreadId());
        g_messages = ::SetWindowsHookExA(WH_GETMESSAGE, &Look, nullptr, ::GetCurrentThreadId());
    }
    void TearDown() override
    {
        ::UnhookWindowsHookEx(g_messages);
        ::UnhookWindowsHookEx(g_cbt);
        ::DestroyWindow(m_owner);
        AfxSetModalSeam(m_previous);
    }

    // The box within the area, and every button it shows within the box and
    // the area.
    static void ExpectWithin(const RECT& area, const std::vector<int>& buttons, const std::string& what)
    {
        ASSERT_TRUE(g_shown.seen) << what;
        const RECT& box = g_shown.box;
        EXPECT_GE(box.top, area.top) << what;
        EXPECT_LE(box.bottom, area.bottom) << what << ": a box " << box.bottom - box.top << " pixels tall";
        EXPECT_GE(box.left, area.left) << what;
        EXPECT_LE(box.right, area.right) << what;
        EXPECT_EQ(g_shown.buttons, buttons) << what;
        for (const RECT& r : g_shown.placed) {
            EXPECT_TRUE(r.top >= box.top && r.bottom <= box.bottom && r.left >= box.left && r.right <= box.right)
                << what << ": a button outside its box";
            EXPECT_TRUE(r.top >= area.top && r.bottom <= area.bottom) << what << ": a button off the screen";
        }
    }

    // The next box is watched, and ended by the button.
    static void Watch(int press = IDOK)
    {
        g_shown = Shown();
        g_box = nullptr;
        g_press = press;
    }

    CModalSeam m_real;
    CModalSeam* m_previous = nullptr;
    HWND m_owner = nullptr;
};

std::string Attachments(int count)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines +=
            "\r\nThe attachment \"scan " + std::to_string(i) + ".png\" of a cut record could not be given back to it.";
    return lines;
}

const struct Screen {
    int width;
    int height;
} kScreens[] = {{1024, 768}, {1280, 1024}};

TEST_F(MessageFit, AListOfAHundredItemsFitsTheScreenWithItsButton)
{
    for (const Screen& screen : kScreens) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height) + " at " +
                                 std::to_string(zvtest::ShownDpi()) + " DPI";
        WorkArea area(screen.width, screen.height);
        ASSERT_TRUE(area.IsSet());
        Watch();
        const std::string text = "The paste is done, but:" + Attachments(100);
        EXPECT_EQ(AfxGetModalSeam().MessageBox(m_owner, text.c_str(), "Zorvikan", MB_OK | MB_ICONEXCLAMATION), IDOK);
        ExpectWithin(area.area, {IDOK}, what);
        // The first items, and how many more.
        EXPECT_EQ(g_shown.text.rfind("The paste is done, but:\r\nThe attachment \"scan 1.png\"", 0), 0u) << what;
        EXPECT_NE(g_shown.text.find("... and "), std::string::npos) << what;
        EXPECT_NE(g_shown.text.find(" more line(s)"), std::string::npos) << what;
        EXPECT_LT(g_shown.text.size(), text.size()) << what;
    }
}

TEST_F(MessageFit, AQuestionBelowALongListStaysInSightAndNoStaysItsSafeAnswer)
{
    for (const Screen& screen : kScreens) {
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        WorkArea area(screen.width, screen.height);
        ASSERT_TRUE(area.IsSet());
        Watch(IDNO);
        const std::string text = "The file holds 3 record(s) that could be read, but not all of it:" + Attachments(80) +
                                 "\r\n\r\nReplace the current contents of the database with these records anyway?";
        EXPECT_EQ(CQuestion(text.c_str()).Owner(m_owner).Ask(), Answer::No);
        ExpectWithin(area.area, {IDYES, IDNO}, what);
        const std::string question = "\r\n\r\nReplace the current contents of the database with these records anyway?";
        ASSERT_GT(g_shown.text.size(), question.size()) << what;
        EXPECT_EQ(g_shown.text.substr(g_shown.text.size() - question.size()), question) << what;
        EXPECT_NE(g_shown.text.find(" more line(s)"), std::string::npos) << what;
    }
}

TEST_F(MessageFit, AMessageThatFitsIsShownWhole)
{
    WorkArea area(1024, 768);
    ASSERT_TRUE(area.IsSet());
    Watch();
    const std::string text =
        "The records were backed up, but these attachments are not in the backup:" + Attachments(10);
    EXPECT_EQ(AfxGetModalSeam().MessageBox(m_owner, text.c_str(), "Zorvikan", MB_OK | MB_ICONEXCLAMATION), IDOK);
    ExpectWithin(area.area, {IDOK}, "ten items");
    EXPECT_EQ(g_shown.text, text);
}

TEST_F(MessageFit, AWordWiderThanTheScreenIsBrokenAndTheBoxStaysOnIt)
{
    // A file name of 300 characters without a blank, as an import reports it
    // and a second start asks about it.
    std::string name = "C:\\Users\\me\\Documents\\";
    while (name.size() < 296) name += "abcdefghij";
    name += ".csv";
    WorkArea area(1024, 768);
    ASSERT_TRUE(area.IsSet());
    const std::string report = "0 item(s) were imported.\r\n" + name + ": The file holds no records.";
    Watch();
    EXPECT_EQ(AfxGetModalSeam().MessageBox(m_owner, report.c_str(), "Zorvikan", MB_OK | MB_ICONINFORMATION), IDOK);
    ExpectWithin(area.area, {IDOK}, "a report");
    // Every character is still there, only broken over lines.
    std::string joined;
    for (char c : g_shown.text)
        if (c != '\r' && c != '\n') joined += c;
    std::string expected;
    for (char c : report)
        if (c != '\r' && c != '\n') expected += c;
    EXPECT_EQ(joined, expected);
    EXPECT_GT(std::count(g_shown.text.begin(), g_shown.text.end(), '\n'), 2);

    // A question: both of its buttons on the screen, No its safe answer.
    const std::string question = "Do you want to import the file " + name + "?";
    Watch(IDNO);
    EXPECT_EQ(CQuestion(question.c_str()).Owner(m_owner).Ask(), Answer::No);
    ExpectWithin(area.area, {IDYES, IDNO}, "a question");
}

}  // namespace
