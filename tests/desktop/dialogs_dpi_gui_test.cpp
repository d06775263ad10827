// Every dialog the program's menus open, opened as a person opens it (the
// menu's command, the buttons inside the dialogs) at the text size the test
// command asked for (run at 100, 125 and 150 %, tests/support/at_dpi.sh):
// no text or list heading cut, no two controls on each other, none outside
// its dialog or on a group box's frame, and the dialog no wider or taller
// than the work area and wholly on it; and the few things each dialog of its
// own got wrong at a larger text size. Dialogs that are not ended by a
// button of the road are ended by Esc. With ZV_DIALOG_PICTURES naming a
// folder, a picture of each lands there, for a person to look at.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/logon/LogonRes.h"
#include "app/logon/PasswordHint.h"
#include "app/res/ExchangeRes.h"
#include "app/res/RecordDialogsRes.h"
#include "app/res/RecordListRes.h"
#include "app/res/ShellDialogsRes.h"
#include "app/res/SyncFilesRes.h"
#include "core/crypto/BlowfishKey.h"
#include "core/crypto/SecretString.h"
#include "core/prefs/AppPrefMgr.h"
#include "framework/DialogFit.h"
#include "framework/FrameworkRes.h"
#include "framework/PropertySheet.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/models/RecordColumns.h"
#include "sync/files/SyncFileRecord.h"
#include "toolkit/dpi/DpiScale.h"
#include "toolkit/menus/BCMenuData.h"
#include "toolkit/menus/MenuLook.h"
#include "tests/desktop/InstalledServices.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/DialogLayout.h"
#include "tests/support/ScreenPixels.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestDpi.h"
#include "tests/support/TestText.h"
#include "tests/sync/SyncFilesTestDb.h"

CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

namespace fs = std::filesystem;
using zvtest::ScriptedModal;

// A length of the design at the text size asked for.
int Scaled(int length) { return (length * zvtest::AskedDpi() + 48) / 96; }

class DesktopDialogs : public zvtest::AppWindowTest {
protected:
    DesktopDialogs() : AppWindowTest("zvdialogs") {}
    void SetUp() override
    {
        AppWindowTest::SetUp();
        OpenWindowAtTheAskedDpi();
    }

    // The menu's command, as the menu sends it to the main window.
    void Command(UINT id) { ::SendMessageA(m_hFrame, WM_COMMAND, id, 0); }

    // Checks the modal window as it shows now, under the name given.
    void Check(CWnd& wnd, const std::string& name)
    {
        ::RedrawWindow(wnd.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        zvtest::PumpPendingMessages();
        m_checked.push_back(name);
        for (const std::string& fault : zvtest::WindowLayoutFaults(wnd.m_hWnd)) ADD_FAILURE() << name << ": " << fault;
        if (name.find(" tip") != std::string::npos) CheckTipStrip(wnd, name);
        CheckSpins(wnd.m_hWnd, name);
        if (const char* pictures = std::getenv("ZV_DIALOG_PICTURES")) {
            std::string file = name;
            for (char& c : file)
                if (!isalnum((unsigned char)c)) c = '-';
            zvtest::SaveWindowPicture(wnd.m_hWnd, std::string(pictures) + "\\" + std::to_string(zvtest::AskedDpi()) +
                                                      "-" + file + ".bmp");
        }
    }
    // Steps that check the window, then end it by Esc or by a button.
    ScriptedModal::ModalStep CheckAndEscape(const std::string& name)
    {
        return [this, name](CWnd& wnd) {
            Check(wnd, name);
            Escape(wnd);
        };
    }
    ScriptedModal::ModalStep CheckAndPress(const std::string& name, int button)
    {
        return [this, name, button](CWnd& wnd) {
            Check(wnd, name);
            ScriptedModal::PressButton(wnd, button);
        };
    }
    // One that checks the window, opens what the button opens, then ends the
    // window by Esc.
    ScriptedModal::ModalStep CheckPressAndEscape(const std::string& name, int button)
    {
        return [this, name, button](CWnd& wnd) {
            Check(wnd, name);
            ScriptedModal::PressButton(wnd, button);
            Escape(wnd);
        };
    }
    // The Options sheet: every page in turn.
    ScriptedModal::ModalStep CheckOptionsAndEscape(const std::string& name)
    {
        return [this, name](CWnd& wnd) {
            CPropertySheet& sheet = static_cast<CPropertySheet&>(wnd);
            for (int page = 0; page < sheet.GetPageCount(); ++page) {
                sheet.SetActivePage(page);
                zvtest::PumpPendingMessages();
                Check(wnd, name + ", page " + std::to_string(page + 1));
            }
            Escape(wnd);
        };
    }
    // The Esc key where the focus is, as the modal loop gets it.
    static void Escape(CWnd& wnd)
    {
        HWND focus = ::GetFocus();
        if (!focus || (focus != wnd.m_hWnd && !::IsChild(wnd.m_hWnd, focus))) focus = wnd.m_hWnd;
        ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        ::PostMessageA(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    }

    // The editor's shown date pickers show no text of their own, which their
    // narrow boxes would cut.
    void CheckDatePickers(CWnd& editor)
    {
        int shown = 0;
        for (HWND child = ::GetWindow(editor.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char cls[32] = {}, text[64] = {};
            ::GetClassNameA(child, cls, sizeof cls);
            if (_stricmp(cls, DATETIMEPICK_CLASSA) != 0 || !::IsWindowVisible(child)) continue;
            ++shown;
            ::GetWindowTextA(child, text, sizeof text);
            if (std::string(text).find_first_not_of(' ') != std::string::npos)
                ADD_FAILURE() << "date picker " << ::GetDlgCtrlID(child) << " shows \"" << text << "\"";
        }
        EXPECT_GT(shown, 0) << "no date picker beside \"Exp Date\"";
    }
    // Every shown spin of the window (or of its shown page) is as wide as the
    // system's scroll arrows: its arrows are not tiny.
    void CheckSpins(HWND window, const std::string& name)
    {
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child)) continue;
            char cls[32] = {};
            ::GetClassNameA(child, cls, sizeof cls);
            if (std::string(cls) == "#32770") CheckSpins(child, name);
            if (_stricmp(cls, UPDOWN_CLASSA) != 0) continue;
            RECT spin{};
            ::GetWindowRect(child, &spin);
            EXPECT_GE(spin.right - spin.left, ::GetSystemMetrics(SM_CXVSCROLL))
                << name << ": the arrows of spin " << ::GetDlgCtrlID(child) << " are tiny";
        }
    }
    // A tip's check box and button stand on the strip below the white panel:
    // no white beside the check box.
    void CheckTipStrip(CWnd& tip, const std::string& name)
    {
        RECT box{}, button{};
        ::GetWindowRect(::GetDlgItem(tip.m_hWnd, IDC_DONT_SHOW_AGAIN), &box);
        ::GetWindowRect(::GetDlgItem(tip.m_hWnd, IDC_TIP_BUTTON), &button);
        ::MapWindowPoints(HWND_DESKTOP, tip.m_hWnd, reinterpret_cast<POINT*>(&box), 2);
        ::MapWindowPoints(HWND_DESKTOP, tip.m_hWnd, reinterpret_cast<POINT*>(&button), 2);
        RECT client{};
        ::GetClientRect(tip.m_hWnd, &client);
        HDC dc = ::GetDC(tip.m_hWnd);
        const std::vector<uint32_t> pixels = zvtest::ReadPixels(dc, client.right, client.bottom);
        ::ReleaseDC(tip.m_hWnd, dc);
        ASSERT_EQ(pixels.size(), (size_t)client.right * client.bottom) << name;
        int white = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.right; x < button.left; ++x) white += pixels[(size_t)y * client.right + x] == 0xFFFFFF;
        EXPECT_EQ(0, white) << name << ": the check box stands on the white panel";
    }

    std::string Fixture(const char* name)
    {
        const fs::path target = m_root.Path() / name;
        fs::copy_file(fs::path(ZV_FIXTURES_DIR) / "exchange" / name, target, fs::copy_options::overwrite_existing);
        return zvtest::WinPath(target).GetString();
    }
    std::string ScratchFile(const char* name) { return zvtest::WinPath(m_root.Path() / name).GetString(); }

    // Every scripted step was taken, and nothing modal came that was not
    // scripted: the roads went as written.
    void ExpectEveryStepTaken(ScriptedModal& modal, size_t windows)
    {
        EXPECT_EQ(0u, modal.PendingAnswers());
        for (const std::string& left : modal.Unanswered())
            if (left.rfind("modal window", 0) == 0) ADD_FAILURE() << "not scripted: " << left;
        EXPECT_EQ(windows, m_checked.size());
    }

    zvtest::InstalledServices m_services;
    std::vector<std::string> m_checked;
};

// What the main window's owner-drawn menus draw, as the menu draws it: an
// item whose caption (and accelerator) do not fit the item's width in the
// font of the menu's own DC.
std::vector<std::string> g_cutItems;
int g_drawnItems = 0;

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

LRESULT CALLBACK MenuSpy(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR)
{
    if (message == WM_ENTERIDLE && w == MSGF_MENU) {
        // The menu is painted and waits for the person: done.
        ::EndMenu();
    } else if (message == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT*>(l)->CtlType == ODT_MENU) {
        const DRAWITEMSTRUCT& item = *reinterpret_cast<DRAWITEMSTRUCT*>(l);
        const auto* record = reinterpret_cast<const BCMenuData*>(item.itemData);
        const LRESULT result = ::DefSubclassProc(window, message, w, l);
        if (record && !record->text.empty() && !(record->flags & MF_SEPARATOR)) {
            ++g_drawnItems;
            const menulook::SplitText split = menulook::SplitMenuText(record->text);
            RECT caption = {0, 0, 0, 0}, accelerator = {0, 0, 0, 0};
            ::DrawTextW(item.hDC, split.caption.c_str(), (int)split.caption.size(), &caption,
                        DT_CALCRECT | DT_SINGLELINE);
            if (split.hasTab)
                ::DrawTextW(item.hDC, split.accelerator.c_str(), (int)split.accelerator.size(), &accelerator,
                            DT_CALCRECT | DT_SINGLELINE);
            const int gap = split.hasTab ? ::GetSystemMetrics(SM_CXEDGE) + menulook::kAcceleratorInset : 0;
            const int needed = menulook::kXPTextOffset + caption.right + gap + accelerator.right;
            const int width = item.rcItem.right - item.rcItem.left;
            if (needed > width)
                g_cutItems.push_back("\"" + Narrow(record->text) + "\" needs " + std::to_string(needed) +
                                     " pixels of width, has " + std::to_string(width));
        }
        return result;
    }
    return ::DefSubclassProc(window, message, w, l);
}

// Opens the menu and each of its sub-menus in turn, as far down as they go.
void DropDownEach(HWND frame, HMENU menu)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if (!sub) continue;
        ::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN, 20, 20, 0, frame, nullptr);
        DropDownEach(frame, sub);
    }
}

TEST_F(DesktopDialogs, EveryMenuShowsItsEntriesWhole)
{
    m_frame->InstallMainMenu(m_frame->BuildMainMenu());
    g_cutItems.clear();
    g_drawnItems = 0;
    ::SetWindowSubclass(m_hFrame, MenuSpy, 1, 0);
    ::SetForegroundWindow(m_hFrame);
    DropDownEach(m_hFrame, ::GetMenu(m_hFrame));
    ::RemoveWindowSubclass(m_hFrame, MenuSpy, 1);
    EXPECT_GT(g_drawnItems, 40) << "the menus were not drawn";
    for (const std::string& cut : g_cutItems) ADD_FAILURE() << "menu item " << cut;
}

// A notice of the record list's header as the list passes it to the view.
void HeaderNotice(CZorvikanDesktopView& view, UINT code, int item, int width = 0)
{
    HDITEMA hd{};
    hd.mask = HDI_WIDTH;
    hd.cxy = width;
    NMHEADERA nm{};
    nm.hdr.hwndFrom = view.GetRecordList().GetHeaderCtrl()->m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(nm.hdr.hwndFrom);
    nm.hdr.code = code;
    nm.iItem = item;
    nm.pitem = &hd;
    ::SendMessageA(view.m_hWnd, WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
}

// The record list's text columns are as much wider than their stored widths
// (those of the 100 % text size) as the text is, so its headings fit; what
// the user makes of a column is stored as at the 100 % text size.
TEST_F(DesktopDialogs, TheRecordListsColumnsGrowWithTheText)
{
    ScriptedModal modal;
    modal.AnswerFileName(Fixture("v3_plain.zkv").c_str());
    modal.OnModal([](CWnd& wnd) { ScriptedModal::PressButton(wnd, IDOK); });
    Command(ID_IMPORT_ZKV);
    CListCtrl& list = m_view->GetRecordList();
    for (const std::string& fault : zvtest::CutHeadings(list.m_hWnd)) ADD_FAILURE() << "record list: " << fault;
    const CShowColumns& stored = m_view->GetListColumns();
    const int shown = list.GetHeaderCtrl()->GetItemCount();
    ASSERT_GT(shown, 3);
    int text = -1;
    for (int i = 0; i < shown; ++i) {
        const uint16_t id = stored.GetVisibleColumnId(i);
        if (id == kColumnIcon || id == kColumnNotes || id == kColumnAttachment) continue;
        if (text < 0) text = i;
        EXPECT_EQ(Scaled(stored.GetColumnWidth(id)), list.GetColumnWidth(i)) << "column " << id;
    }
    ASSERT_GE(text, 0);
    const uint16_t id = stored.GetVisibleColumnId(text);
    HeaderNotice(*m_view, HDN_ENDTRACKA, text, Scaled(150));
    EXPECT_EQ(150, m_view->GetListColumns().GetColumnWidth(id)) << "a drag";
    HeaderNotice(*m_view, HDN_DIVIDERDBLCLICKA, text);
    const int fitted = list.GetColumnWidth(text);
    EXPECT_EQ(ScaleFromDpi(fitted, zvtest::AskedDpi()), m_view->GetListColumns().GetColumnWidth(id)) << "a fit";
}

// Every dialog the menus open while the database has no password, and the
// dialogs their buttons open in turn.
TEST_F(DesktopDialogs, EveryDialogOfTheMenusIsWholeAndFitsTheWorkArea)
{
    ScriptedModal modal;
    modal.OnModal(CheckAndEscape("Set Password"));
    Command(ID_SET_PASSWORD);

    // Records to work on, twice over for the duplicates: the import's
    // confirmation lists them.
    for (int twice = 0; twice < 2; ++twice) {
        modal.AnswerFileName(Fixture("v3_plain.zkv").c_str());
        modal.OnModal([this](CWnd& wnd) {
            Check(wnd, "Import Confirmation");
            ScriptedModal::PressButton(wnd, IDOK);
        });
        Command(ID_IMPORT_ZKV);
    }
    modal.AnswerFileName(Fixture("v3_password.zkv").c_str());
    modal.OnModal(CheckAndEscape("Import: Get Password"));
    Command(ID_IMPORT_ZKV);
    modal.OnModal(CheckAndEscape("Import tip"));
    Command(ID_IMPORT_ZKV_FOLDER);

    modal.OnModal(CheckAndPress("Export tip", IDC_TIP_BUTTON));
    modal.OnModal([this](CWnd& wnd) {
        Check(wnd, "Export");
        ::CheckRadioButton(wnd.m_hWnd, IDC_EXPORT_ALL, IDC_EXPORT_SELECTED, IDC_EXPORT_ALL);
        ScriptedModal::PressButton(wnd, IDC_EXPORT_ALL);
        ScriptedModal::PressButton(wnd, IDOK);
    });
    modal.AnswerFileName(ScratchFile("out.zkv").c_str());
    modal.OnModal(CheckAndEscape("Export: Set Password"));
    Command(ID_EXPORT_ZKV);

    modal.OnModal(CheckAndPress("Backup tip", IDC_TIP_BUTTON));
    modal.AnswerFolder(ScratchFile("").c_str());
    modal.OnModal(CheckAndEscape("Backup: Get File Name"));
    Command(ID_BACKUP);
    modal.OnModal(CheckAndEscape("Restore tip"));
    Command(ID_RESTORE_ZKV_FOLDER);

    modal.OnModal(CheckAndEscape("DeDupe: Duplicate Records"));
    Command(ID_DELETE_DUPLICATES);
    modal.OnModal(CheckAndEscape("Email"));
    Command(ID_EMAIL_ITEMS);

    for (UINT command : {ID_EDIT_TYPES, ID_EDIT_CATEGORIES}) {
        const std::string name = command == ID_EDIT_TYPES ? "Edit Types" : "Edit Categories";
        modal.OnModal(CheckPressAndEscape(name, IDC_ITEMS_NEW));
        modal.OnModal(CheckAndEscape(name + ": Define"));
        Command(command);
    }
    modal.OnModal(CheckAndEscape("Event Viewer"));
    Command(ID_EVENT_VIEWER);
    modal.OnModal(CheckAndEscape("Show Columns"));
    Command(ID_COLUMN_CHOOSER);

    // The editor of a new card, whose "Exp Date" has a date picker, and what
    // its buttons open.
    modal.OnModal([this](CWnd& wnd) {
        HWND type = ::GetDlgItem(wnd.m_hWnd, IDC_DV_TYPE);
        ::SendMessageA(type, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Credit Cards");
        ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DV_TYPE, CBN_SELCHANGE), (LPARAM)type);
        Check(wnd, "Record editor");
        CheckDatePickers(wnd);
        ScriptedModal::PressButton(wnd, IDC_DV_CUSTOM);
        ScriptedModal::PressButton(wnd, IDC_DV_PASSWORD);
        ::SendMessageA(wnd.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_DV_ICON, STN_CLICKED),
                       (LPARAM)::GetDlgItem(wnd.m_hWnd, IDC_DV_ICON));
        Escape(wnd);
    });
    modal.OnModal(CheckAndEscape("Record editor: Customize Record"));
    modal.OnModal(CheckAndEscape("Record editor: Generate Password"));
    modal.OnModal(CheckAndEscape("Record editor: Choose Icon"));
    Command(ID_NEW_ITEM);

    modal.OnModal(CheckOptionsAndEscape("Options"));
    Command(ID_OPTIONS);
    modal.OnModal(CheckPressAndEscape("Edit Users", IDC_USERS_NEW));
    modal.OnModal(CheckAndEscape("Edit Users: Edit User"));
    Command(ID_EDIT_USERS);

    // A file to sync with, behind a password of its own.
    const fs::path remote = m_root.Path() / "remote.zdb";
    const BlowfishKeyPtr key = MakeBlowfishKey(CSecretString("other"));
    zvtest::WriteSyncDb(remote, key.get(), {{zvtest::kRemoteUid, {"only remote", 60}}});
    StoreSyncFiles(*CAppPrefMgr::GetInstance()->GetPrefs(), App().GetCurrentUser(),
                   {MakeSyncFileRecord(zvtest::WinPath(remote), "Syncronize", "Remote Wins", "No", "No", true)});
    modal.OnModal(CheckPressAndEscape("File Synchronization", IDC_SYNC_NOW));
    modal.OnModal(CheckAndEscape("File Synchronization: Remote File Password"));
    Command(ID_DATABASE_SYNC);

    // Its last page comes only after the reset: shown here without it.
    modal.OnModal([this](CWnd& wnd) {
        CPropertySheet& sheet = static_cast<CPropertySheet&>(wnd);
        Check(wnd, "Reset Wizard, page 1");
        sheet.PressButton(PSBTN_NEXT);
        zvtest::PumpPendingMessages();
        Check(wnd, "Reset Wizard, page 2");
        sheet.SetActivePage(2);
        zvtest::PumpPendingMessages();
        Check(wnd, "Reset Wizard, page 3");
        sheet.PressButton(PSBTN_FINISH);
    });
    Command(ID_RESET_DATABASE);
    modal.OnModal(CheckAndEscape("About"));
    Command(ID_APP_ABOUT);

    ExpectEveryStepTaken(modal, 36);
}

RECT RectInParent(HWND control)
{
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The record editor made taller keeps its row of buttons at the bottom and
// gives its notes the room.
TEST_F(DesktopDialogs, TheRecordEditorMadeTallerGivesTheRoomToItsNotes)
{
    ScriptedModal modal;
    modal.OnModal([this](CWnd& wnd) {
        HWND editor = wnd.m_hWnd, ok = ::GetDlgItem(editor, IDOK);
        RECT window{}, client{};
        ::GetWindowRect(editor, &window);
        ::GetClientRect(editor, &client);
        const int below = client.bottom - RectInParent(ok).bottom;
        const int height = client.bottom;
        const int notes = RectInParent(::GetDlgItem(editor, IDC_DV_NOTES)).bottom;
        ::SetWindowPos(editor, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + Scaled(100),
                       SWP_NOMOVE | SWP_NOZORDER);
        ::GetClientRect(editor, &client);
        EXPECT_GT(client.bottom, height);
        EXPECT_EQ(below, client.bottom - RectInParent(ok).bottom) << "the buttons follow the bottom edge";
        EXPECT_EQ(notes + client.bottom - height, RectInParent(::GetDlgItem(editor, IDC_DV_NOTES)).bottom);
        for (const std::string& fault : zvtest::DialogLayoutFaults(editor)) ADD_FAILURE() << "made taller: " << fault;
        Escape(wnd);
    });
    Command(ID_NEW_ITEM);
    EXPECT_EQ(0u, modal.PendingAnswers());
}

// On a screen whose work area is smaller than the editor and the file
// synchronization, both open within it: the synchronization's list gives
// way, the editor's notes too, and the editor scrolls to its last button.
TEST_F(DesktopDialogs, DialogsLargerThanTheWorkAreaOpenWithinIt)
{
    RECT screen{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    RECT small = {screen.left, screen.top, screen.left + Scaled(800), screen.top + Scaled(600)};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_SETWORKAREA, 0, &small, 0));
    ScriptedModal modal;
    modal.OnModal([this](CWnd& wnd) {
        Check(wnd, "File Synchronization, on a small screen");
        EXPECT_FALSE(::GetWindowLongA(wnd.m_hWnd, GWL_STYLE) & WS_HSCROLL) << "the list gives way";
        Escape(wnd);
    });
    Command(ID_DATABASE_SYNC);
    small = {screen.left, screen.top, screen.left + Scaled(600), screen.top + Scaled(380)};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_SETWORKAREA, 0, &small, 0));
    modal.OnModal([this, &small](CWnd& wnd) {
        HWND editor = wnd.m_hWnd;
        RECT fitted{}, client{};
        ::GetWindowRect(editor, &fitted);
        ::GetClientRect(editor, &client);
        EXPECT_LE(fitted.right - fitted.left, small.right - small.left);
        EXPECT_LE(fitted.bottom - fitted.top, small.bottom - small.top);
        EXPECT_LE(RectInParent(::GetDlgItem(editor, IDOK)).bottom, client.bottom) << "the buttons above the bottom";
        ::SendMessageA(editor, WM_HSCROLL, SB_RIGHT, 0);
        const RECT print = RectInParent(::GetDlgItem(editor, IDC_DV_PRINT));
        EXPECT_LE(print.right, client.right) << "the last button scrolled to";
        EXPECT_GE(print.left, 0);
        Escape(wnd);
    });
    Command(ID_NEW_ITEM);
    ::SystemParametersInfoA(SPI_SETWORKAREA, 0, &screen, 0);
    EXPECT_EQ(0u, modal.PendingAnswers());
}

// Those that show only while the database has a password: the lock's
// prompt (with one user and with several) and its hint, the change of the
// password, and the Options' auto-lock.
TEST_F(DesktopDialogs, TheDialogsOfAProtectedDatabaseAreWholeAndFitTheWorkArea)
{
    Protect("pw");
    CPasswordHint(App().GetCurrentUser()).SetHint(1, "blue", "the sky");
    ScriptedModal modal;
    modal.OnModal(CheckAndEscape("Set Password, with the old one"));
    Command(ID_SET_PASSWORD);
    modal.OnModal(CheckOptionsAndEscape("Options, with a password"));
    Command(ID_OPTIONS);

    auto unlock = [this](const std::string& name) {
        return [this, name](CWnd& wnd) {
            Check(wnd, name);
            ScriptedModal::PressButton(wnd, IDC_HINT_BUTTON);
            ::SetDlgItemTextA(wnd.m_hWnd, IDC_PASSWORD, "pw");
            ScriptedModal::PressButton(wnd, IDOK);
        };
    };
    modal.OnModal(unlock("Lock prompt"));
    modal.OnModal(CheckAndEscape("Lock prompt: Hint Question"));
    Command(ID_LOCK_APP);
    ASSERT_FALSE(m_view->IsLocked());

    // A second user, so the prompt offers the users.
    modal.OnModal([](CWnd& wnd) {
        ScriptedModal::PressButton(wnd, IDC_USERS_NEW);
        Escape(wnd);
    });
    modal.OnModal([](CWnd& wnd) {
        ::SetDlgItemTextA(wnd.m_hWnd, IDC_USER_NAME, "Second");
        ScriptedModal::PressButton(wnd, IDOK);
    });
    Command(ID_EDIT_USERS);
    modal.OnModal(unlock("Lock prompt, with users"));
    modal.OnModal(CheckAndEscape("Lock prompt, with users: Hint Question"));
    Command(ID_LOCK_APP);
    ASSERT_FALSE(m_view->IsLocked());

    ExpectEveryStepTaken(modal, 10);
}

}  // namespace
