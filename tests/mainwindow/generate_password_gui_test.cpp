// The password generator dialog, run modally with scripted steps against a
// scratch data root: the boxes follow the user's stored character sets, the
// sets are stored by Generate and OK but not by Cancel, and the password
// handed back is the chosen candidate or, without a choice, the last one.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/res/RecordDialogsRes.h"
#include "core/prefs/AppPrefs.h"
#include "mainwindow/dialogs/GeneratePasswordDlg.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScriptedModal.h"

// MFC programs have one global application object, and the fixture's windows need it. It is built
// here with the desktop view's runtime class.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

using zvtest::ScriptedModal;

// This order fixes the order of every vector that Checks returns, so index 5 of those vectors is
// always the Pronounceable box.
const int kBoxes[] = {IDC_GEN_LOWER,   IDC_GEN_UPPER,  IDC_GEN_DIGITS,
                      IDC_GEN_SYMBOLS, IDC_GEN_LATIN1, IDC_GEN_PRONOUNCEABLE};

// Each box becomes 1 only when it is fully checked. An indeterminate or unchecked box becomes 0.
std::vector<int> Checks(CWnd& dlg)
{
    std::vector<int> checks;
    for (int id : kBoxes) checks.push_back(::IsDlgButtonChecked(dlg.m_hWnd, id) == BST_CHECKED ? 1 : 0);
    return checks;
}

// Reads the entries in list index order, so the vector shows the dialog's own ordering. An empty
// list gives an empty vector.
std::vector<std::string> Candidates(CWnd& dlg)
{
    std::vector<std::string> items;
    const int count = (int)::SendDlgItemMessageA(dlg.m_hWnd, IDC_GEN_CANDIDATES, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        ::SendDlgItemMessageA(dlg.m_hWnd, IDC_GEN_CANDIDATES, LB_GETTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

// Sets only the box's state and sends no BN_CLICKED. The dialog does not react until something
// reads the boxes, such as Generate, or until a click is sent separately.
void SetCheck(CWnd& dlg, int id, bool on) { ::CheckDlgButton(dlg.m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }

class GeneratePasswordDialog : public zvtest::AppWindowTest {
protected:
    GeneratePasswordDialog() : AppWindowTest("zvgen") {}

    // This is the single preferences object the dialog reads when it opens and writes on Generate
    // or OK. Each test sets the flags here before any DoModal.
    CAppPrefs& Prefs() { return *CAppPrefMgr::GetInstance()->GetPrefs(); }
    CUserItem* User() { return App().GetCurrentUser(); }
};

TEST_F(GeneratePasswordDialog, ShowsTheStoredSetsAndStoresThemOnOkButNotOnCancel)
{
    // Both dialogs below open against this same stored value. The "opening twice" check therefore
    // fails only if the first dialog's OK changed what the boxes show.
    Prefs().SetPasswordGeneratorFlags(User(), 0x07);
    ScriptedModal modal;
    std::vector<int> first, second;
    // The handlers answer the modal dialogs in turn: this one answers dlg1 and the next one
    // answers dlg2.
    modal.OnModal([&](CWnd& dlg) {
        first = Checks(dlg);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_GEN_PRONOUNCEABLE)));
        EXPECT_EQ(8, (int)::GetDlgItemInt(dlg.m_hWnd, IDC_GEN_LENGTH, nullptr, FALSE));
        ScriptedModal::PressButton(dlg, IDOK);
    });
    modal.OnModal([&](CWnd& dlg) {
        second = Checks(dlg);
        // Checking Symbols must disable Pronounceable at once, before any Generate.
        ScriptedModal::PressButton(dlg, IDC_GEN_SYMBOLS);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_GEN_PRONOUNCEABLE)));
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    CGeneratePasswordDlg dlg1;
    EXPECT_EQ(IDOK, dlg1.DoModal());
    CGeneratePasswordDlg dlg2;
    EXPECT_EQ(IDCANCEL, dlg2.DoModal());
    // These are the boxes shown for the stored 0x07: the first three and Pronounceable.
    EXPECT_EQ((std::vector<int>{1, 1, 1, 0, 0, 1}), first);
    EXPECT_EQ(first, second) << "opening twice shows the same boxes";
    // The stored value is 0x27 rather than the 0x07 set at the start. The Symbols click in the
    // second dialog must not have survived its Cancel.
    EXPECT_EQ(0x27, Prefs().GetPasswordGeneratorFlags(User())) << "Cancel stores nothing";
    EXPECT_TRUE(modal.Unanswered().empty());
}

TEST_F(GeneratePasswordDialog, WithoutACharacterSetGenerateOnlyComplains)
{
    Prefs().SetPasswordGeneratorFlags(User(), 0x07);
    ScriptedModal modal;
    // This queued answer is for the single complaint that Generate raises.
    modal.AnswerMessageBox(IDOK);
    std::vector<std::string> items;
    modal.OnModal([&](CWnd& dlg) {
        // This leaves Pronounceable as the only checked box. The test shows that Pronounceable
        // alone does not count as a character set.
        for (int id : {IDC_GEN_LOWER, IDC_GEN_UPPER, IDC_GEN_DIGITS}) SetCheck(dlg, id, false);
        SetCheck(dlg, IDC_GEN_PRONOUNCEABLE, true);
        ScriptedModal::PressButton(dlg, IDC_GEN_GENERATE);
        items = Candidates(dlg);
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    CGeneratePasswordDlg dlg;
    dlg.SetPassword("caller's");
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_EQ("You need to include at least one character set.", modal.MessageBoxes()[0].text);
    // A refused Generate fills no list and stores no flags. The password the caller set is handed
    // back unchanged.
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(0x07, Prefs().GetPasswordGeneratorFlags(User()));
    EXPECT_STREQ("caller's", dlg.GetPassword().c_str());
}

TEST_F(GeneratePasswordDialog, HandsBackTheChosenCandidateOrTheLastOne)
{
    Prefs().SetPasswordGeneratorFlags(User(), 0x07);
    for (bool choose : {true, false}) {
        ScriptedModal modal;
        std::vector<std::string> items;
        std::string chosen;
        modal.OnModal([&](CWnd& dlg) {
            ScriptedModal::PressButton(dlg, IDC_GEN_GENERATE);
            items = Candidates(dlg);
            // Entry 3 is chosen only when the list has more than three entries. With ten entries,
            // it is always chosen when choose is true.
            if (choose && items.size() > 3) {
                ::SendDlgItemMessageA(dlg.m_hWnd, IDC_GEN_CANDIDATES, LB_SETCURSEL, 3, 0);
                chosen = items[3];
            }
            ScriptedModal::PressButton(dlg, IDOK);
        });
        CGeneratePasswordDlg dlg;
        dlg.SetPassword("caller's");
        ASSERT_EQ(IDOK, dlg.DoModal());
        ASSERT_EQ(10u, items.size());
        for (const std::string& item : items) EXPECT_EQ(8u, item.size()) << item;
        // Candidates are kept in case-insensitive order, as lstrcmpiA compares them.
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
            return ::lstrcmpiA(a.c_str(), b.c_str()) < 0;
        }));
        const std::string result = dlg.GetPassword().c_str();
        if (choose)
            EXPECT_EQ(chosen, result);
        else
            EXPECT_EQ(1u, std::set<std::string>(items.begin(), items.end()).count(result))
                << "the last candidate generated";
    }
}

TEST_F(GeneratePasswordDialog, StrengthChoicesAndTheLengthSpinner)
{
    Prefs().SetPasswordGeneratorFlags(User(), 0x07);
    ScriptedModal modal;
    std::vector<int> medium;
    bool mediumPronEnabled = true;
    int lengthAfterSpin = 0;
    int lengthAfterStep = 0;
    modal.OnModal([&](CWnd& dlg) {
        ::SendDlgItemMessageA(dlg.m_hWnd, IDC_GEN_STRENGTH, CB_SETCURSEL, 1, 0);
        ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GEN_STRENGTH, CBN_SELCHANGE),
                       (LPARAM)::GetDlgItem(dlg.m_hWnd, IDC_GEN_STRENGTH));
        medium = Checks(dlg);
        mediumPronEnabled = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_GEN_PRONOUNCEABLE)) != FALSE;
        // The spinner tells before it moves: the length is where it goes,
        // and at the top of its range it goes nowhere.
        HWND spin = ::GetDlgItem(dlg.m_hWnd, IDC_GEN_LENGTH_SPIN);
        // Sets the spinner to from, then sends the UDN_DELTAPOS that the control sends before it
        // moves. The length shown afterwards is read back.
        auto step = [&](int from, int delta) {
            ::SendMessageA(spin, UDM_SETPOS32, 0, from);
            NMUPDOWN change{};
            change.hdr.hwndFrom = spin;
            change.hdr.idFrom = IDC_GEN_LENGTH_SPIN;
            change.hdr.code = UDN_DELTAPOS;
            change.iPos = from;
            change.iDelta = delta;
            ::SendMessageA(dlg.m_hWnd, WM_NOTIFY, IDC_GEN_LENGTH_SPIN, (LPARAM)&change);
            return (int)::GetDlgItemInt(dlg.m_hWnd, IDC_GEN_LENGTH, nullptr, FALSE);
        };
        // Starting from 10 with a delta of 1 must show 11.
        lengthAfterStep = step(10, 1);
        // Starting from 20 with a delta of 1 stays at 20, because 20 is the top of the range.
        lengthAfterSpin = step(20, 1);
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    CGeneratePasswordDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The medium strength turns Upper off and Symbols on. It keeps Pronounceable checked, but the
    // next check expects that box disabled.
    EXPECT_EQ((std::vector<int>{1, 0, 1, 1, 0, 1}), medium);
    EXPECT_FALSE(mediumPronEnabled);
    EXPECT_EQ(11, lengthAfterStep);
    EXPECT_EQ(20, lengthAfterSpin);
    // GetChoices is read after DoModal returns, so the spinner's length survives the Cancel.
    EXPECT_EQ(20, dlg.GetChoices().length);
}

// Once passwords are generated, the meter names its rating as Set
// Password's does, following the choices.
TEST_F(GeneratePasswordDialog, TheMeterNamesTheRatingOfTheChoices)
{
    Prefs().SetPasswordGeneratorFlags(User(), 0x07);
    ScriptedModal modal;
    CGeneratePasswordDlg dlg;
    std::vector<std::string> labels, expected;
    modal.OnModal([&](CWnd& wnd) {
        ScriptedModal::PressButton(wnd, IDC_GEN_GENERATE);
        // A value of -1 reads the meter as Generate left it. Values 0 and 2 first choose that
        // strength item, with the notification a real selection would send.
        for (int item : {-1, 0, 2}) {
            if (item >= 0) {
                ::SendDlgItemMessageA(wnd.m_hWnd, IDC_GEN_STRENGTH, CB_SETCURSEL, item, 0);
                ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GEN_STRENGTH, CBN_SELCHANGE),
                               (LPARAM)::GetDlgItem(wnd.m_hWnd, IDC_GEN_STRENGTH));
            }
            labels.emplace_back(dlg.GetMeter().GetLabel());
            // The expected label comes from the same scoring, applied to the choices the dialog
            // holds at that moment.
            expected.emplace_back(CPasswordStrengthMeter::LabelForScore(
                CPasswordStrengthMeter::ScoreGeneratorSettings(dlg.GetChoices().MeterSettings())));
        }
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(expected, labels);
    for (const std::string& label : labels) EXPECT_FALSE(label.empty());
}

// Before any password is generated the meter rates nothing; a picked
// candidate is rated itself, as Set Password rates a typed one.
TEST_F(GeneratePasswordDialog, TheMeterWaitsForAPasswordAndRatesThePickedOne)
{
    // Only lower case is stored, so the candidates Generate makes hold lower case alone.
    Prefs().SetPasswordGeneratorFlags(User(), 0x01);
    ScriptedModal modal;
    CGeneratePasswordDlg dlg;
    std::string before = "?", picked, label;
    int barBefore = -1, bar = -1;
    modal.OnModal([&](CWnd& wnd) {
        // Before Generate, the meter must show an empty label and a zero-width bar.
        before = dlg.GetMeter().GetLabel();
        barBefore = dlg.GetMeter().GetBarWidth();
        // Upper case and digits added to the choices after lower-case
        // passwords were made: the picked one is still lower case alone.
        ScriptedModal::PressButton(wnd, IDC_GEN_GENERATE);
        SetCheck(wnd, IDC_GEN_UPPER, true);
        SetCheck(wnd, IDC_GEN_DIGITS, true);
        ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GEN_DIGITS, BN_CLICKED),
                       (LPARAM)::GetDlgItem(wnd.m_hWnd, IDC_GEN_DIGITS));
        const std::vector<std::string> items = Candidates(wnd);
        // Returning here leaves picked empty. The ASSERT_FALSE after DoModal then fails the test.
        if (items.empty()) return;
        picked = items[0];
        ::SendDlgItemMessageA(wnd.m_hWnd, IDC_GEN_CANDIDATES, LB_SETCURSEL, 0, 0);
        ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GEN_CANDIDATES, LBN_SELCHANGE),
                       (LPARAM)::GetDlgItem(wnd.m_hWnd, IDC_GEN_CANDIDATES));
        label = dlg.GetMeter().GetLabel();
        bar = dlg.GetMeter().GetBarWidth();
        ScriptedModal::PressButton(wnd, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ("", before);
    EXPECT_EQ(0, barBefore);
    ASSERT_FALSE(picked.empty());
    const int score = CPasswordStrengthMeter::ScorePassword(CSecretString(picked.c_str()));
    EXPECT_EQ(std::string(CPasswordStrengthMeter::LabelForScore(score)), label);
    // A fresh meter given the same score gives the bar width to expect.
    CPasswordStrengthMeter expected;
    expected.SetScore(score);
    EXPECT_EQ(expected.GetBarWidth(), bar);
    // The rating of the choices differs from the rating of the pick. This shows the meter rated
    // the password itself.
    EXPECT_NE(score, CPasswordStrengthMeter::ScoreGeneratorSettings(dlg.GetChoices().MeterSettings()));
}

}  // namespace
