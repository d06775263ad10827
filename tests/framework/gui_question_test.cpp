// Questions and the modal seam against the system's own windows: the real
// message boxes and save dialog are driven here as a person would drive
// them, and the test seam must end each box and name each saved file as
// they do, so that no test of the program passes by an answer the program
// would never get.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/CommonDialogs.h"
#include "framework/Document.h"
#include "framework/ModalSeam.h"
#include "framework/Question.h"
#include "framework/WinApp.h"
#include "tests/framework/GuiTestRes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"

namespace {

using zvtest::ScriptedModal;

const UINT kBoxTypes[] = {MB_OK,    MB_OKCANCEL,    MB_ABORTRETRYIGNORE,  MB_YESNOCANCEL,
                          MB_YESNO, MB_RETRYCANCEL, MB_CANCELTRYCONTINUE, MB_YESNO | MB_DEFBUTTON2};

// ---- The system's own windows, driven ---------------------------------------------

// The seam of the product: the system's windows.
class RealWindows {
public:
    RealWindows() : m_previous(AfxSetModalSeam(&m_real)) {}
    ~RealWindows() { AfxSetModalSeam(m_previous); }

private:
    CModalSeam m_real;
    CModalSeam* m_previous;
};

// What a person does to the next window that comes up on this thread, a
// moment after it came up; a window still there a while later is ended
// with kStayedOpen.
const INT_PTR kStayedOpen = 0x7777;
enum class Gesture { Button, Enter, Escape, Close, TypeAndSave };
struct Drive {
    Gesture gesture = Gesture::Escape;
    int button = 0;
    std::string typed;
    HWND window = nullptr;
    std::vector<int> buttons;  // shown, for a message box
};
Drive g_drive;
HHOOK g_hook = nullptr;
UINT_PTR g_actTimer = 0, g_giveUpTimer = 0;

void CALLBACK GiveUp(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (!::IsWindow(g_drive.window)) return;
    ::EndDialog(g_drive.window, kStayedOpen);
    ::PostMessageA(g_drive.window, WM_COMMAND, IDCANCEL, 0);
}

void CALLBACK Act(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    HWND wnd = g_drive.window;
    switch (g_drive.gesture) {
    case Gesture::Button:
        ::PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(g_drive.button, BN_CLICKED),
                       (LPARAM)::GetDlgItem(wnd, g_drive.button));
        break;
    case Gesture::Enter: {
        // To the control with the focus, which the box gave its default
        // button.
        HWND focus = ::GetFocus();
        if (!focus) focus = wnd;
        ::PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        ::PostMessageA(focus, WM_KEYUP, VK_RETURN, 0xC01C0001);
        break;
    }
    case Gesture::Escape:
        ::PostMessageA(wnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageA(wnd, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        break;
    case Gesture::Close:
        // What a click on the caption's close button sends.
        ::PostMessageA(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Gesture::TypeAndSave: {
        // The file name box: a combo box's edit in newer templates.
        HWND name = ::GetDlgItem(wnd, 0x47c);        // cmb13
        if (!name) name = ::GetDlgItem(wnd, 0x480);  // edt1
        ::SetWindowTextA(name, g_drive.typed.c_str());
        ::PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(wnd, IDOK));
        break;
    }
    }
    g_giveUpTimer = ::SetTimer(nullptr, 0, 3000, &GiveUp);
}

LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !g_drive.window) {
        g_drive.window = (HWND)wParam;
        for (int id = IDOK; id <= IDCONTINUE; ++id) {
            HWND button = ::GetDlgItem(g_drive.window, id);
            if (button && (::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) g_drive.buttons.push_back(id);
        }
        g_actTimer = ::SetTimer(nullptr, 0, 100, &Act);
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

// Drives the next window of this thread while run() shows it.
template <typename Run> auto Driven(Drive drive, Drive& seen, Run run)
{
    g_drive = std::move(drive);
    g_hook = ::SetWindowsHookExA(WH_CBT, &Watch, nullptr, ::GetCurrentThreadId());
    auto result = run();
    ::UnhookWindowsHookEx(g_hook);
    // A timer left over would act on the next window.
    for (UINT_PTR* timer : {&g_actTimer, &g_giveUpTimer}) {
        if (*timer) ::KillTimer(nullptr, *timer);
        *timer = 0;
    }
    seen = g_drive;
    return result;
}

int RealBox(UINT type, Gesture gesture, int button, std::vector<int>* buttons = nullptr)
{
    RealWindows real;
    Drive seen;
    const int result = Driven({gesture, button}, seen, [&] { return AfxMessageBox("Go on?", type); });
    if (buttons) *buttons = seen.buttons;
    return result;
}

int ScriptedBox(UINT type, Gesture gesture, int button)
{
    ScriptedModal modal;
    if (gesture == Gesture::Enter)
        modal.PressEnterOnMessageBox();
    else if (gesture == Gesture::Escape)
        modal.EscapeMessageBox();
    else if (gesture == Gesture::Close)
        modal.CloseMessageBox();
    else
        modal.AnswerMessageBox(button);
    return AfxMessageBox("Go on?", type);
}

// Every kind of box shows the buttons the seam lets a test press; each
// click, Esc and the close button end the system's box as they end the
// seam's.
TEST(QuestionSeam, EndsEveryKindOfBoxAsTheSystemsBoxEndsIt)
{
    for (UINT type : kBoxTypes) {
        std::vector<int> shown;
        const int escaped = RealBox(type, Gesture::Escape, 0, &shown);
        EXPECT_EQ(shown, ScriptedModal::ButtonsOf(type)) << std::hex << type;
        EXPECT_EQ(escaped, ScriptedBox(type, Gesture::Escape, 0)) << std::hex << type;
        EXPECT_EQ(RealBox(type, Gesture::Close, 0), ScriptedBox(type, Gesture::Close, 0)) << std::hex << type;
        EXPECT_NE(escaped, kStayedOpen);
        for (int button : shown) {
            EXPECT_EQ(RealBox(type, Gesture::Button, button), button) << std::hex << type << " " << button;
            EXPECT_EQ(ScriptedBox(type, Gesture::Button, button), button) << std::hex << type << " " << button;
        }
    }
}

// Enter presses the box's default button, the first unless its type names
// another, on the system's box as on the seam's.
TEST(QuestionSeam, EnterPressesTheDefaultButtonAsOnTheSystemsBox)
{
    for (UINT type : kBoxTypes) {
        const int pressed = RealBox(type, Gesture::Enter, 0);
        EXPECT_EQ(pressed, ScriptedModal::DefaultButtonOf(type)) << std::hex << type;
        EXPECT_EQ(pressed, ScriptedBox(type, Gesture::Enter, 0)) << std::hex << type;
    }
    for (UINT type : {UINT(MB_YESNOCANCEL | MB_DEFBUTTON2), UINT(MB_YESNOCANCEL | MB_DEFBUTTON3),
                      UINT(MB_OKCANCEL | MB_DEFBUTTON2)})
        EXPECT_EQ(RealBox(type, Gesture::Enter, 0), ScriptedBox(type, Gesture::Enter, 0)) << std::hex << type;
}

// A test cannot answer a box by a button it does not show, nor get from a
// box nobody answered anything but what Esc gives.
TEST(QuestionSeam, RefusesAnswersNoPersonCouldGive)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedModal modal;
            modal.AnswerMessageBox(IDNO);
            EXPECT_EQ(AfxMessageBox("Saved.", MB_OK), kMessageBoxDismissed);
        },
        "shows no button 7");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedModal modal;
            modal.AnswerMessageBox(IDOK);
            EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO), kMessageBoxDismissed);
        },
        "shows no button 1");
    ScriptedModal modal;
    for (UINT type : kBoxTypes) EXPECT_EQ(AfxMessageBox("Nobody answers", type), kMessageBoxDismissed);
    EXPECT_EQ(modal.Unanswered().size(), std::size(kBoxTypes));
}

// ---- Questions ------------------------------------------------------------------------

// Yes alone acts: No, Enter, Esc and the close button, on the system's box
// and on the seam's, are the safe answer. Enter saves a changed document.
TEST(Question, OnlyAClickOnYesActs)
{
    const struct {
        Gesture gesture;
        int button;
        Answer answer;
        AnswerOrCancel withCancel;
    } cases[] = {{Gesture::Button, IDYES, Answer::Yes, AnswerOrCancel::Yes},
                 {Gesture::Button, IDNO, Answer::No, AnswerOrCancel::No},
                 {Gesture::Enter, 0, Answer::No, AnswerOrCancel::Yes},
                 {Gesture::Escape, 0, Answer::No, AnswerOrCancel::Cancel},
                 {Gesture::Close, 0, Answer::No, AnswerOrCancel::Cancel}};
    for (const auto& c : cases) {
        Drive seen;
        {
            RealWindows real;
            EXPECT_EQ(Driven({c.gesture, c.button}, seen, [] { return CQuestion("Delete it?").Ask(); }), c.answer);
            EXPECT_EQ(Driven({c.gesture, c.button}, seen, [] { return CQuestion("Save it?").AskWithCancel(); }),
                      c.withCancel);
        }
        ScriptedModal modal;
        for (int i = 0; i < 2; ++i) {
            if (c.gesture == Gesture::Enter)
                modal.PressEnterOnMessageBox();
            else if (c.gesture == Gesture::Escape)
                modal.EscapeMessageBox();
            else if (c.gesture == Gesture::Close)
                modal.CloseMessageBox();
            else
                modal.AnswerMessageBox(c.button);
        }
        EXPECT_EQ(CQuestion("Delete it?").Ask(), c.answer);
        EXPECT_EQ(CQuestion("Save it?").AskWithCancel(), c.withCancel);
        ASSERT_EQ(modal.MessageBoxes().size(), 2u);
        EXPECT_EQ(modal.MessageBoxes()[0].type, (UINT)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_EQ(modal.MessageBoxes()[1].type, (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(modal.MessageBoxes()[0].caption, "Framework GUI Tests");
    }
}

TEST(Question, TakesItsTextFromTheStringTableAndItsOwnCaptionAndIcon)
{
    ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    EXPECT_EQ(CQuestion((UINT)ID_TEST_ACTION).Caption("Reset Wizard").Icon(MB_ICONSTOP).Ask(), Answer::Yes);
    ASSERT_EQ(modal.MessageBoxes().size(), 1u);
    EXPECT_EQ(modal.MessageBoxes()[0].text, "Runs the test action\nAction");
    EXPECT_EQ(modal.MessageBoxes()[0].caption, "Reset Wizard");
    EXPECT_EQ(modal.MessageBoxes()[0].type, (UINT)(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2));
}

// The framework's own question when a changed document would close: Esc
// and the close button keep it open, as Cancel does; No closes it unsaved.
class CCountingDoc : public CDocument {
public:
    BOOL OnSaveDocument(LPCSTR) override
    {
        ++m_saves;
        return TRUE;
    }
    int m_saves = 0;
};

TEST(Question, AChangedDocumentStaysOpenUnlessTheAnswerIsYesOrNo)
{
    const struct {
        ScriptedModal::Refusal how;
        BOOL closes;
    } cases[] = {{ScriptedModal::Refusal::ClickNo, TRUE},
                 {ScriptedModal::Refusal::Escape, FALSE},
                 {ScriptedModal::Refusal::Close, FALSE}};
    for (const auto& c : cases) {
        CCountingDoc doc;
        doc.SetModifiedFlag(TRUE);
        ScriptedModal modal;
        modal.RefuseMessageBox(c.how);
        EXPECT_EQ(doc.SaveModified(), c.closes) << ScriptedModal::NameOf(c.how);
        EXPECT_EQ(doc.m_saves, 0);
    }
    CCountingDoc doc;
    doc.SetModifiedFlag(TRUE);
    ScriptedModal modal;
    modal.AnswerMessageBox(IDYES);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(doc.m_saves, 1);
}

// ---- The save dialog's default extension ----------------------------------------------

// A name saved without an extension gets the chosen filter's, or the
// default one where the filter names none: the same from the system's
// dialog and from the seam's.
TEST(QuestionSeam, NamesASavedFileAsTheSystemsSaveDialogDoes)
{
    zvtest::ScratchDir dir("zvsave");
    const char kFilter[] = "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    const struct {
        DWORD filterIndex;
        const char* typed;
        const char* saved;
    } cases[] = {
        {1, "plain", "plain.csv"}, {2, "plain", "plain.txt"}, {3, "plain", "plain.csv"}, {1, "named.zkv", "named.zkv"}};
    for (const auto& c : cases) {
        const std::string typed = zvtest::WinPath(dir / c.typed).GetString();
        const std::string expected = zvtest::WinPath(dir / c.saved).GetString();
        CString real;
        {
            RealWindows windows;
            CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
            dialog.m_ofn.nFilterIndex = c.filterIndex;
            Drive seen;
            ASSERT_EQ(Driven({Gesture::TypeAndSave, 0, typed}, seen, [&] { return dialog.DoModal(); }), IDOK);
            real = dialog.GetPathName();
        }
        ScriptedModal modal;
        modal.AnswerFileName(typed.c_str());
        CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
        dialog.m_ofn.nFilterIndex = c.filterIndex;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(real, expected.c_str()) << c.filterIndex << " " << c.typed;
        EXPECT_STREQ(dialog.GetPathName(), expected.c_str()) << c.filterIndex << " " << c.typed;
    }
}

}  // namespace
