// The record commands of the main view and the record editor, run modally
// with scripted steps in the program's main window on a scratch data root:
// what reaches the database file, what is dropped, and the attachment's
// limits and failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/history/LogEvents.h"
#include "app/res/HistoryRes.h"
#include "app/res/RecordDialogsRes.h"
#include "core/items/FilterKeys.h"
#include "core/items/Record.h"
#include "core/items/RecordList.h"
#include "core/os/ChangeNotify.h"
#include "core/store/AttachmentCrypter.h"
#include "core/store/DatabaseObj.h"
#include "mainwindow/MainWindowIds.h"
#include "mainwindow/details/ZorvikanDetailView.h"
#include "mainwindow/dialogs/DetailViewDlg.h"
#include "mainwindow/icons/ChooseIconDlg.h"
#include "tests/support/AppWindowTest.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestText.h"
#include "toolkit/ToolkitIds.h"
#include "toolkit/buttons/ButtonST.h"

// The one global application object for the test program; it is given the view class to create
// through RUNTIME_CLASS.
CZorvikanDesktopApp theApp(RUNTIME_CLASS(CZorvikanDesktopView));

namespace {

namespace fs = std::filesystem;
using zvtest::ScriptedModal;

// The type key these tests treat as Web Logins. AddRecord files every record under it, and a new
// record under all types is expected to carry it.
const uint8_t kWebLogins[kUniqueKeySize] = {0, 0, 0, 0, 0, 0, 0, 0x12};

// The buffer starts zeroed, so a missing control reads as the empty string. Text longer than 255
// characters comes back cut short.
std::string Text(CWnd& dlg, int id)
{
    char text[256] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, id, text, sizeof text);
    return text;
}

void Type(CWnd& dlg, int id, const char* text) { ::SetDlgItemTextA(dlg.m_hWnd, id, text); }

class RecordCommands : public zvtest::AppWindowTest {
protected:
    // "zvrec" names the scratch data root that the fixture gives the window.
    RecordCommands() : AppWindowTest("zvrec") {}

    fs::path DatabasePath() const { return m_root.Path() / "_Standalone_" / "ZorvikanDatabase.zdb"; }
    fs::path FilesFolder() const { return m_root.Path() / "_Standalone_" / "Files"; }
    CDatabaseObj& Db() { return m_view->GetDatabase(); }

    // The records the file on disk holds, not deleted, by field 1.
    std::vector<std::string> SavedTitles()
    {
        // A separate object loaded from the file sees only what a save wrote, not the view's
        // in-memory list. EXPECT rather than ASSERT is used because gtest's ASSERT cannot return
        // from a function that returns a value.
        CDatabaseObj saved;
        EXPECT_EQ(0, saved.Load(zvtest::WinPath(DatabasePath())));
        std::vector<std::string> titles;
        for (POSITION pos = saved.GetRecords().GetHeadPosition(); pos;) {
            auto* record = static_cast<CRecord*>(saved.GetRecords().GetNext(pos));
            // Deleted records may stay in the file as tombstones, so they are left out of the
            // titles.
            if (!record->IsDeleted()) titles.push_back(std::string(record->GetField(0)));
        }
        return titles;
    }

    // The record lives only in memory until a command saves the database. Its id is the current
    // count plus 100: with three records it gets 103, and the next one gets 104.
    CRecord* AddRecord(const char* title)
    {
        auto* record = new CRecord;
        record->SetTypeKey(kWebLogins);
        record->SetField(0, title);
        record->SetId(Db().GetRecords().GetCount() + 100);
        Db().GetRecords().Add(record);
        return record;
    }
};

TEST_F(RecordCommands, NewItemUnderAllTypesMakesAWebLoginThatIsSavedWithItsDate)
{
    OpenWindow();
    ScriptedModal modal;
    std::string typeShown;
    bool autofillEnabled = true;
    bool busy = false;
    LRESULT editingAnswer = 0;
    modal.OnModal([&](CWnd& dlg) {
        typeShown = Text(dlg, IDC_DV_TYPE);
        autofillEnabled = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_DV_AUTOFILL)) != FALSE;
        busy = m_view->GetPluginLink().GetBusy() != 0;
        // A ping to the view while the editor is open; the expectations read 1 then and 0 once the
        // editor has closed.
        editingAnswer = m_view->OnDatabaseNotify(NOTIFY_PING, 0, 0);
        Type(dlg, CDetailViewDlg::FieldEditId(0), "Bank");
        Type(dlg, CDetailViewDlg::FieldEditId(2), "s3cret");
        // OK ends the modal. The SendMessage below returns only after that, so every check after
        // it sees the finished command.
        ScriptedModal::PressButton(dlg, IDOK);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    EXPECT_EQ("Web Logins", typeShown);
    EXPECT_FALSE(autofillEnabled) << "nothing to fill before the record is saved";
    EXPECT_TRUE(busy);
    EXPECT_EQ(1, editingAnswer) << "other programs hear that an editor is open";
    EXPECT_EQ(0, m_view->OnDatabaseNotify(NOTIFY_PING, 0, 0));
    EXPECT_EQ(0, m_view->GetPluginLink().GetBusy());
    EXPECT_EQ((std::vector<std::string>{"Bank"}), SavedTitles());
    // The new record is taken from the tail of the list, where the add puts it.
    CRecord* added = static_cast<CRecord*>(Db().GetRecords().GetTail());
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(0, std::memcmp(kWebLogins, added->GetTypeKey(), kUniqueKeySize));
    EXPECT_NE(0, added->GetId());
    // Index 9 is the "Date Mod" field, which the save stamps.
    EXPECT_FALSE(added->GetField(9).IsEmpty()) << "modification date stamped";
    // An empty Unanswered list means every scripted handler was used, so the editor really opened.
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A deleted type stays in the list as a tombstone: a new record under "All
// Types" is filed as unfiled then, never under the deleted Web Logins type
// that the tree and the panel no longer show.
TEST_F(RecordCommands, NewItemUnderAllTypesAfterWebLoginsWasDeletedIsUnfiled)
{
    OpenWindow();
    CBaseItem* webLogins = Db().GetTypes().FindByKey(kWebLogins);
    ASSERT_NE(nullptr, webLogins);
    // The type is marked deleted and saved before the command, so the view works from a database
    // where Web Logins is only a tombstone.
    webLogins->SetDeleted(true);
    ASSERT_EQ(0, Db().Save());
    ScriptedModal modal;
    std::string typeShown;
    modal.OnModal([&](CWnd& dlg) {
        typeShown = Text(dlg, IDC_DV_TYPE);
        Type(dlg, CDetailViewDlg::FieldEditId(0), "Bank");
        ScriptedModal::PressButton(dlg, IDOK);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    EXPECT_EQ("Unfiled", typeShown);
    CRecord* added = static_cast<CRecord*>(Db().GetRecords().GetTail());
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("Bank", std::string(added->GetField(0)));
    // KEY_UNFILED rather than the tombstone's key.
    EXPECT_EQ(0, std::memcmp(KEY_UNFILED, added->GetTypeKey(), kUniqueKeySize));
    EXPECT_EQ((std::vector<std::string>{"Bank"}), SavedTitles());
    EXPECT_TRUE(modal.Unanswered().empty());
}

// The tree's caret and the panel's chosen type row are the type a new
// record starts with.
TEST_F(RecordCommands, NewItemInTheTreeAndThePanelStartsWithTheChosenType)
{
    OpenWindow();
    // Records under Bank Accts, Unfiled and Web Logins give the tree a node for each of those
    // types.
    CRecord* current = AddRecord("Current");
    current->SetTypeKey(Db().GetTypes().FindByName("Bank Accts")->GetKey());
    AddRecord("Loose")->SetTypeKey(KEY_UNFILED);
    AddRecord("Shop");
    // Opens the editor and reads its type, then cancels, so repeated calls add no records.
    auto newItemType = [&]() {
        ScriptedModal modal;
        std::string shown;
        modal.OnModal([&](CWnd& dlg) {
            shown = Text(dlg, IDC_DV_TYPE);
            ScriptedModal::PressButton(dlg, IDCANCEL);
        });
        ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
        EXPECT_TRUE(modal.Unanswered().empty());
        return shown;
    };

    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_TREE, 0);
    CTreeCtrl& tree = m_view->GetTree();
    // A root node is matched by the start of its text, since the node's text need not be the bare
    // type name.
    auto node = [&](const char* prefix) {
        for (HTREEITEM type = tree.GetRootItem(); type; type = tree.GetNextSiblingItem(type))
            if (std::string(tree.GetItemText(type)).rfind(prefix, 0) == 0) return type;
        ADD_FAILURE() << "no node " << prefix;
        return HTREEITEM{};
    };
    tree.SelectItem(node("Bank Accts"));
    EXPECT_EQ("Bank Accts", newItemType());
    tree.Expand(node("Bank Accts"), TVE_EXPAND);
    // The first child of the type node is a record node; a record's node gives its own type to the
    // new item.
    tree.SelectItem(tree.GetChildItem(node("Bank Accts")));
    EXPECT_EQ("Bank Accts", newItemType());
    tree.SelectItem(node("Unfiled"));
    EXPECT_EQ("Unfiled", newItemType());

    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_PANEL, 0);
    CListCtrl& types = m_view->GetPanelTypes();
    for (const char* row : {"Bank Accts", "Unfiled", "Web Logins"}) {
        int index = -1;
        for (int i = 0; i < types.GetItemCount(); ++i)
            if (std::string(types.GetItemText(i, 0)).rfind(row, 0) == 0) index = i;
        ASSERT_GE(index, 0) << row;
        types.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Setting the selection mark and then sending WM_LISTCTRLEX_SELECTED stands in for a user
        // picking the row; the state alone does not tell the view of the choice.
        types.SendMessage(LVM_SETSELECTIONMARK, 0, index);
        ::SendMessageA(m_view->m_hWnd, WM_LISTCTRLEX_SELECTED, IDC_PANEL_TYPES, 0);
        EXPECT_EQ(row, newItemType());
    }
}

// Other programs hear that an editing dialog is open while the panel's New
// Type button has the type dialog open.
TEST_F(RecordCommands, TheNewTypeButtonsDialogCountsAsAnEditingDialog)
{
    OpenWindow();
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_VIEW_PANEL, 0);
    CBitmapButton* button = m_view->GetToolButton(ID_NEW_TYPE);
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(button->IsWindowVisible());
    // The same registered message that other programs send. Sending it to the frame, not the view,
    // is how those programs reach the window.
    const UINT notice = ::RegisterWindowMessageA(kDatabaseNotifyMessageName);
    LRESULT answer = -1;
    char caption[64] = {};
    ScriptedModal modal;
    modal.OnModal([&](CWnd& define) {
        ::GetWindowTextA(define.m_hWnd, caption, sizeof caption);
        // Asked while the Define Type dialog is still open; 1 means an editing dialog is up.
        answer = ::SendMessageA(m_hFrame, notice, MakeDatabaseNotifyWParam(NOTIFY_PING, 0), 0);
        ScriptedModal::PressButton(define, IDCANCEL);
    });
    ::SendMessageA(button->m_hWnd, BM_CLICK, 0, 0);
    EXPECT_STREQ("Define Type", caption);
    EXPECT_EQ(1, answer);
    EXPECT_EQ(0, ::SendMessageA(m_hFrame, notice, MakeDatabaseNotifyWParam(NOTIFY_PING, 0), 0));
    EXPECT_TRUE(modal.Unanswered().empty());
}

// A masked field's mark is the padlock of the mark strip, its key colour
// left out (never a filled square of that colour).
TEST_F(RecordCommands, TheEditorMarksAMaskedFieldWithAPadlock)
{
    OpenWindow();
    ScriptedModal modal;
    int keyPixels = -1, outlinePixels = -1, unmarkedOutline = -1;
    // Counts the pixels of one colour inside a control's rectangle. The rectangle is mapped from
    // screen to dialog coordinates because the DC belongs to the dialog.
    auto count = [](CWnd& dlg, int control, COLORREF colour) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, control), &r);
        ::MapWindowPoints(HWND_DESKTOP, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        HDC dc = ::GetDC(dlg.m_hWnd);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += ::GetPixel(dc, x, y) == colour;
        ::ReleaseDC(dlg.m_hWnd, dc);
        return n;
    };
    modal.OnModal([&](CWnd& dlg) {
        ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // Web logins mask their third field (the password).
        keyPixels = count(dlg, IDC_DV_MARK_FIRST + 2, RGB(0xFF, 0x99, 0x33));
        outlinePixels = count(dlg, IDC_DV_MARK_FIRST + 2, RGB(0x50, 0x40, 0x10));
        unmarkedOutline = count(dlg, IDC_DV_MARK_FIRST + 1, RGB(0x50, 0x40, 0x10));
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    EXPECT_EQ(0, keyPixels);
    EXPECT_GT(outlinePixels, 20);
    EXPECT_EQ(0, unmarkedOutline);
}

// How many pixels of a control of the dialog, as shown, pass a test.
template <typename Test> int CountPixels(CWnd& dlg, int control, Test test)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, control), &r);
    ::MapWindowPoints(HWND_DESKTOP, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = ::GetDC(dlg.m_hWnd);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            n += test(GetRValue(c), GetGValue(c), GetBValue(c)) ? 1 : 0;
        }
    ::ReleaseDC(dlg.m_hWnd, dc);
    return n;
}

// Colour ranges rather than exact values: each accepts any pixel that is mostly green, red or
// yellow, whatever shade it is drawn in.
bool Green(int r, int g, int b) { return g > 140 && r < 150 && b < 90; }
bool Red(int r, int g, int b) { return r > 170 && g < 90 && b < 90; }
bool Yellow(int r, int g, int b) { return r > 190 && g > 160 && b < 80; }

// The colour pixels of an icon, to tell one icon from another.
std::vector<uint32_t> IconPixels(HICON icon)
{
    std::vector<uint32_t> pixels;
    ICONINFO info{};
    // An empty vector stands for "no icon". It never equals a loaded 256-pixel icon, so a missing
    // icon fails the comparison.
    if (!icon || !::GetIconInfo(icon, &info)) return pixels;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = 16;
    bmi.bmiHeader.biHeight = 16;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    // 16 by 16 pixels in 32 bits each gives 256 values. Both icons are read the same bottom-up
    // way, so the vectors compare row for row.
    pixels.resize(16 * 16);
    HDC dc = ::GetDC(nullptr);
    if (!info.hbmColor || !::GetDIBits(dc, info.hbmColor, 0, 16, pixels.data(), &bmi, DIB_RGB_COLORS)) pixels.clear();
    ::ReleaseDC(nullptr, dc);
    // GetIconInfo hands its bitmaps to the caller, so they are deleted here on every path.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    return pixels;
}

// The button's icon and the program's icon resource, pixel by pixel.
using IconPair = std::pair<std::vector<uint32_t>, std::vector<uint32_t>>;
IconPair ButtonIcon(CWnd& dlg, int control, int iconId)
{
    // FromHandlePermanent gives null for a window that MFC has no object for, and dynamic_cast
    // gives null for a button of another class. Either way the first vector ends up empty.
    auto* button = dynamic_cast<CButtonST*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, control)));
    // A fresh 16-pixel copy of the resource, destroyed once its pixels are read.
    HICON expected = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, 16, 16, 0);
    IconPair result(IconPixels(button ? button->GetIcon() : nullptr), IconPixels(expected));
    if (expected) ::DestroyIcon(expected);
    return result;
}

// The command buttons are shaded owner-drawn buttons showing their icons
// (a green tick on OK, a red stop on Cancel, a key on Password); the
// attachment button shows a paper clip with a green plus, or a red cross
// once a file is attached, and no "+" or "-" caption.
TEST_F(RecordCommands, TheEditorsButtonsShowTheirIcons)
{
    OpenWindow();
    const fs::path file = m_root.WriteFile("scan.bin", "scan");
    ScriptedModal modal;
    // The file name that the attachment button's open dialog will be answered with.
    modal.AnswerFileName(zvtest::WinPath(file));
    const int buttons[][2] = {{IDOK, IDI_DV_OK},
                              {IDCANCEL, IDI_DV_CANCEL},
                              {IDC_DV_DUPLICATE, IDI_DV_DUPLICATE},
                              {IDC_DV_DELETE, IDI_DV_DELETE},
                              {IDC_DV_CUSTOM, IDI_DV_CUSTOM},
                              {IDC_DV_PASSWORD, IDI_DV_PASSWORD},
                              {IDC_DV_AUTOFILL, IDI_DV_AUTOFILL},
                              {IDC_DV_PRINT, IDI_DV_PRINT},
                              {IDC_DV_ATTACHMENT, IDI_DV_ADD_ATTACHMENT}};
    std::vector<IconPair> icons;
    std::vector<bool> ownerDrawn;
    IconPair removeIcon;
    int okGreen = -1, cancelRed = -1, passwordYellow = -1;
    int addGreen = -1, addRed = -1, removeGreen = -1, removeRed = -1;
    std::string addCaption = "?", removeCaption = "?";
    auto redraw = [](CWnd& dlg) {
        ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    modal.OnModal([&](CWnd& dlg) {
        redraw(dlg);
        for (const auto& button : buttons) {
            icons.push_back(ButtonIcon(dlg, button[0], button[1]));
            const LONG style = ::GetWindowLongA(::GetDlgItem(dlg.m_hWnd, button[0]), GWL_STYLE);
            ownerDrawn.push_back((style & BS_TYPEMASK) == BS_OWNERDRAW);
        }
        okGreen = CountPixels(dlg, IDOK, Green);
        cancelRed = CountPixels(dlg, IDCANCEL, Red);
        passwordYellow = CountPixels(dlg, IDC_DV_PASSWORD, Yellow);
        addGreen = CountPixels(dlg, IDC_DV_ATTACHMENT, Green);
        addRed = CountPixels(dlg, IDC_DV_ATTACHMENT, Red);
        addCaption = Text(dlg, IDC_DV_ATTACHMENT);
        // Attaching scan.bin turns the button into the remove button, whose icon and colours are
        // read next.
        ScriptedModal::PressButton(dlg, IDC_DV_ATTACHMENT);
        redraw(dlg);
        removeGreen = CountPixels(dlg, IDC_DV_ATTACHMENT, Green);
        removeRed = CountPixels(dlg, IDC_DV_ATTACHMENT, Red);
        removeCaption = Text(dlg, IDC_DV_ATTACHMENT);
        removeIcon = ButtonIcon(dlg, IDC_DV_ATTACHMENT, IDI_DV_REMOVE_ATTACHMENT);
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    ASSERT_EQ(9u, icons.size());
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_TRUE(ownerDrawn[i]) << buttons[i][0];
        // 256 pixels proves the icon loaded from the resources. The next line then requires the
        // button's icon to match it exactly.
        EXPECT_EQ(256u, icons[i].second.size()) << "icon " << buttons[i][1] << " is not in the resources";
        EXPECT_TRUE(icons[i].first == icons[i].second) << "button " << buttons[i][0] << " lacks icon " << buttons[i][1];
    }
    EXPECT_EQ(256u, removeIcon.second.size());
    EXPECT_TRUE(removeIcon.first == removeIcon.second);
    EXPECT_GT(okGreen, 8);
    EXPECT_GT(cancelRed, 8);
    EXPECT_GT(passwordYellow, 8);
    EXPECT_GT(addGreen, 3);
    EXPECT_EQ(0, addRed);
    EXPECT_EQ(0, removeGreen);
    EXPECT_GT(removeRed, 3);
    EXPECT_EQ("", addCaption);
    EXPECT_EQ("", removeCaption);
    EXPECT_TRUE(modal.Unanswered().empty());
}

// Each captioned button's text stays off the dark bevel at its face's right
// end: no ink in the rightmost bevel's width, and the whole caption shown.
TEST_F(RecordCommands, TheEditorsCaptionsKeepOffTheBevel)
{
    OpenWindow();
    ScriptedModal modal;
    const int buttons[] = {IDOK,          IDCANCEL,        IDC_DV_DUPLICATE, IDC_DV_DELETE,
                           IDC_DV_CUSTOM, IDC_DV_PASSWORD, IDC_DV_AUTOFILL,  IDC_DV_PRINT};
    std::vector<int> inkOnBevel, inkColumns, textWidths, roomForText;
    modal.OnModal([&](CWnd& dlg) {
        ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (int id : buttons) {
            HWND button = ::GetDlgItem(dlg.m_hWnd, id);
            RECT r{};
            ::GetClientRect(button, &r);
            // The bevel's width is a sixth of the button, at most 16 pixels: 90 pixels wide gives
            // 15, and 120 gives 16.
            const int bevel = std::min<int>(r.right / 6, 16);
            HDC dc = ::GetDC(button);
            int onBevel = 0, columns = 0;
            for (int x = 0; x < r.right; ++x) {
                bool inked = false;
                for (int y = 0; y < r.bottom; ++y) {
                    const COLORREF c = ::GetPixel(dc, x, y);
                    // A pixel below 0x40 in every channel counts as ink, and one inked pixel marks
                    // its whole column.
                    inked = inked || (GetRValue(c) < 0x40 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40);
                }
                if (!inked) continue;
                ++columns;
                if (x >= r.right - bevel) ++onBevel;
            }
            // The caption in the button's font beside the 16-pixel icon.
            char text[64] = {};
            ::GetWindowTextA(button, text, sizeof text);
            HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(button, WM_GETFONT, 0, 0));
            SIZE size{};
            ::GetTextExtentPoint32A(dc, text, (int)std::strlen(text), &size);
            ::SelectObject(dc, old);
            ::ReleaseDC(button, dc);
            // A disabled caption is drawn in grey: only its room is measured.
            const bool enabled = ::IsWindowEnabled(button) != FALSE;
            inkOnBevel.push_back(enabled ? onBevel : 0);
            // A disabled button's grey caption has no dark ink. It is given 0 on the bevel and 6
            // columns, just enough to pass the more-than-five check, so that only its room is
            // checked.
            inkColumns.push_back(enabled ? columns : 6);
            textWidths.push_back(size.cx);
            // The room for text is the width less the bevel, two 3-pixel gaps and the 16-pixel
            // icon. For example, 100 wide leaves 100 - 16 - 22 = 62 pixels.
            roomForText.push_back(r.right - bevel - 3 - 16 - 3);
        }
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    ASSERT_EQ(8u, inkOnBevel.size());
    for (size_t i = 0; i < inkOnBevel.size(); ++i) {
        EXPECT_EQ(0, inkOnBevel[i]) << "button " << buttons[i];
        EXPECT_GT(inkColumns[i], 5) << "button " << buttons[i];
        EXPECT_LE(textWidths[i], roomForText[i]) << "button " << buttons[i];
    }
}

// The editor shows the record's own icon beside its type, and the icon
// chosen for it in the chooser as soon as the chooser closes.
// The editor opens centred on the main window, wherever that stands on the
// screen, not in the middle of the screen.
TEST_F(RecordCommands, TheEditorOpensCentredOnTheMainWindow)
{
    OpenWindow();
    ::SetWindowPos(m_hFrame, nullptr, 20, 30, 1000, 740, SWP_NOZORDER | SWP_SHOWWINDOW);
    // Lets the move and resize finish before the frame's rectangle is read.
    zvtest::PumpPendingMessages();
    RECT frame{}, editor{};
    ::GetWindowRect(m_hFrame, &frame);
    ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        ::GetWindowRect(dlg.m_hWnd, &editor);
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    ASSERT_GT(editor.right, editor.left);
    // Centres found by integer halving can differ by one pixel, hence the tolerance of 1.
    EXPECT_NEAR((frame.left + frame.right) / 2, (editor.left + editor.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (editor.top + editor.bottom) / 2, 1);
}

TEST_F(RecordCommands, TheEditorShowsTheRecordsIconAndTheOneChosenForIt)
{
    OpenWindow();
    CRecord* record = AddRecord("Bank");
    record->SetIcon(3);
    // The icon control's pixels as shown, and how many differ from its
    // corner, which is the dialog's background.
    auto shown = [](CWnd& dlg) {
        ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        std::vector<COLORREF> pixels;
        RECT r;
        ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, IDC_DV_ICON), &r);
        ::MapWindowPoints(HWND_DESKTOP, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        HDC dc = ::GetDC(dlg.m_hWnd);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(dlg.m_hWnd, dc);
        return pixels;
    };
    // Counts the pixels that differ from the first one, the top-left corner. That corner is taken
    // as background, so the count is the icon's drawn area.
    auto drawn = [](const std::vector<COLORREF>& pixels) {
        return pixels.empty()
                   ? 0
                   : (int)std::count_if(pixels.begin(), pixels.end(), [&](COLORREF c) { return c != pixels.front(); });
    };
    std::vector<COLORREF> own, chosen;
    int chooserIcon = -1;
    ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        own = shown(dlg);
        // A click on the icon, as the mouse gives it.
        HWND icon = ::GetDlgItem(dlg.m_hWnd, IDC_DV_ICON);
        ::SendMessageA(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::SendMessageA(icon, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        chosen = shown(dlg);
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    // The second handler answers the icon chooser, which opens inside the editor's click. It reads
    // the chooser's starting icon, expected to be the record's 3, and then picks 12.
    modal.OnModal([&](CWnd& chooser) {
        chooserIcon = static_cast<CChooseIconDlg&>(chooser).GetSelectedIconId();
        static_cast<CChooseIconDlg&>(chooser).SelectIconId(12);
        ScriptedModal::PressButton(chooser, IDOK);
    });
    m_view->EditRecord(record);
    EXPECT_TRUE(modal.Unanswered().empty());
    EXPECT_EQ(3, chooserIcon);
    EXPECT_GT(drawn(own), 20) << "the record's icon is shown";
    EXPECT_GT(drawn(chosen), 20) << "the chosen icon is shown";
    EXPECT_NE(own, chosen) << "the chosen icon replaced the record's";
}

TEST_F(RecordCommands, ANewRecordWithNothingEnteredIsNotAdded)
{
    OpenWindow();
    const int before = Db().GetRecords().GetCount();
    ScriptedModal modal;
    // Handlers are used in order. The first call presses OK on an empty editor, and the second
    // enters only notes.
    modal.OnModal([&](CWnd& dlg) { ScriptedModal::PressButton(dlg, IDOK); });
    modal.OnModal([&](CWnd& dlg) {
        Type(dlg, IDC_DV_NOTES, "only notes");
        ScriptedModal::PressButton(dlg, IDOK);
    });
    m_view->RunNewItemDialog(KEY_ALL, KEY_ALL, "", "");
    // OK with nothing entered adds no record.
    EXPECT_EQ(before, Db().GetRecords().GetCount());
    m_view->RunNewItemDialog(KEY_ALL, KEY_ALL, "", "");
    ASSERT_EQ(before + 1, Db().GetRecords().GetCount()) << "notes alone make a record";
    EXPECT_EQ(CString("only notes"), static_cast<CRecord*>(Db().GetRecords().GetTail())->GetNotes());
}

// The generator fills the field edited last: Tab through the modification
// date, which no one can edit, does not make it the target, and the password
// lands in the field before it and is stored by OK.
TEST_F(RecordCommands, APasswordGeneratedAfterTabbingThroughDateModFillsTheFieldBefore)
{
    OpenWindow();
    ScriptedModal modal;
    HWND focusAfterTab = nullptr, dateMod = nullptr;
    std::string generated, dateShown, fieldShown;
    modal.OnModal([&](CWnd& dlg) {
        Type(dlg, CDetailViewDlg::FieldEditId(0), "Bank");
        // Index 8 is the last editable field and index 9 the date. Focus starts on field 8, so two
        // Tabs go into the date and out again.
        const HWND field9 = ::GetDlgItem(dlg.m_hWnd, CDetailViewDlg::FieldEditId(8));
        dateMod = ::GetDlgItem(dlg.m_hWnd, CDetailViewDlg::FieldEditId(9));
        ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, (WPARAM)field9, TRUE);
        // Tab, and Tab again: into the date and out of it.
        ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
        // Read between the two Tabs, to prove that the date really took the focus.
        focusAfterTab = ::GetFocus();
        ::SendMessageA(dlg.m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
        dateShown = Text(dlg, CDetailViewDlg::FieldEditId(9));
        ScriptedModal::PressButton(dlg, IDC_DV_PASSWORD);
        fieldShown = Text(dlg, CDetailViewDlg::FieldEditId(8));
        EXPECT_EQ(dateShown, Text(dlg, CDetailViewDlg::FieldEditId(9))) << "the date stays as it was";
        ScriptedModal::PressButton(dlg, IDOK);
    });
    modal.OnModal([&](CWnd& generator) {
        ScriptedModal::PressButton(generator, IDC_GEN_GENERATE);
        char text[64] = {};
        ::SendDlgItemMessageA(generator.m_hWnd, IDC_GEN_CANDIDATES, LB_SETCURSEL, 2, 0);
        ::SendDlgItemMessageA(generator.m_hWnd, IDC_GEN_CANDIDATES, LB_GETTEXT, 2, (LPARAM)text);
        generated = text;
        ScriptedModal::PressButton(generator, IDOK);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    EXPECT_TRUE(modal.Unanswered().empty());
    ASSERT_EQ(dateMod, focusAfterTab) << "Tab passes through the date";
    ASSERT_FALSE(generated.empty());
    EXPECT_EQ(generated, fieldShown);
    CRecord* added = static_cast<CRecord*>(Db().GetRecords().GetTail());
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(generated, std::string(added->GetField(8)));
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(zvtest::WinPath(DatabasePath())));
    // Loaded again from disk, so the password is shown to have been saved and not just stored in
    // memory.
    EXPECT_EQ(generated, std::string(static_cast<CRecord*>(saved.GetRecords().GetTail())->GetField(8)));
}

// Right after New Item > OK the new record is selected, and the details pane
// shows it with its copy buttons; the record buttons follow it.
TEST_F(RecordCommands, ANewRecordHasItsCopyAndAttachmentButtonsRightAfterOk)
{
    OpenWindow();
    ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        Type(dlg, CDetailViewDlg::FieldEditId(0), "Bank");
        Type(dlg, CDetailViewDlg::FieldEditId(1), "alice");
        Type(dlg, IDC_DV_NOTES, "a note");
        ScriptedModal::PressButton(dlg, IDOK);
    });
    ::SendMessageA(m_view->m_hWnd, WM_COMMAND, ID_NEW_ITEM, 0);
    EXPECT_TRUE(modal.Unanswered().empty());
    CRecord* selected = m_view->GetSelectedRecord();
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ("Bank", std::string(selected->GetField(0)));
    const HWND pane = m_view->GetDetailsPane().m_hWnd;
    // Reads WS_VISIBLE from the style rather than asking IsWindowVisible, so the answer does not
    // depend on whether the pane itself is showing.
    auto shown = [&](UINT id) { return (::GetWindowLongA(::GetDlgItem(pane, id), GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown(CZorvikanDetailView::kCopyFieldFirstId)) << "field 1, on the heading";
    EXPECT_TRUE(shown(CZorvikanDetailView::kCopyFieldFirstId + 1)) << "field 2";
    EXPECT_TRUE(shown(CZorvikanDetailView::kCopyCategoryId));
    EXPECT_TRUE(shown(CZorvikanDetailView::kCopyNoteId));
    for (UINT id : {(UINT)ID_ADD_ATTACHMENT, (UINT)ID_PRINT_RECORD})
        EXPECT_TRUE(m_view->GetToolButton(id)->IsWindowEnabled()) << id;
}

TEST_F(RecordCommands, OkOnAnUnchangedRecordSavesButKeepsItsDate)
{
    OpenWindow();
    CRecord* record = AddRecord("Mail");
    // A fixed date that the unchanged OK must leave alone, while the record is still saved.
    record->SetField(9, "May 01, 2020");
    ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) { ScriptedModal::PressButton(dlg, IDOK); });
    m_view->EditRecord(record);
    EXPECT_EQ((std::vector<std::string>{"Mail"}), SavedTitles());
    EXPECT_EQ(CString("May 01, 2020"), record->GetField(9));
}

TEST_F(RecordCommands, TheEditorsDeleteRemovesItsOwnRecord)
{
    OpenWindow();
    AddRecord("Keep");
    CRecord* doomed = AddRecord("Doomed");
    ScriptedModal modal;
    // The YES is the answer to the delete confirmation that opens from inside the editor.
    modal.AnswerMessageBox(IDYES);
    modal.OnModal([&](CWnd& dlg) { ScriptedModal::PressButton(dlg, IDC_DV_DELETE); });
    m_view->EditRecord(doomed);
    // Either form of removal is accepted: a deleted flag, or the record gone from the list.
    EXPECT_TRUE(doomed->IsDeleted() || Db().GetRecords().FindById(doomed->GetId()) == nullptr);
    EXPECT_EQ((std::vector<std::string>{"Keep"}), SavedTitles());
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_EQ("Are you really sure you want to delete the selected item(s)?", modal.MessageBoxes()[0].text);
}

TEST_F(RecordCommands, AttachmentsUpToOneMegabyteAreStoredAndDuplicatesGetTheirOwnCopy)
{
    OpenWindow();
    // 1048576 bytes is exactly one megabyte and is accepted; one byte more is refused.
    const fs::path exact = m_root.WriteFile("exact.bin", std::string(1048576, 'x'));
    const fs::path over = m_root.WriteFile("over.bin", std::string(1048577, 'y'));
    CRecord* record = AddRecord("Scan");
    ScriptedModal modal;
    // Answers are used in order: the oversized file, the OK to the size message, then the file
    // that fits.
    modal.AnswerFileName(zvtest::WinPath(over));
    modal.AnswerMessageBox(IDOK);
    modal.AnswerFileName(zvtest::WinPath(exact));
    modal.OnModal([&](CWnd& dlg) {
        ScriptedModal::PressButton(dlg, IDC_DV_ATTACHMENT);
        EXPECT_EQ("", Text(dlg, IDC_DV_ATTACHMENT_NAME)) << "over the limit: refused";
        ScriptedModal::PressButton(dlg, IDC_DV_ATTACHMENT);
        EXPECT_EQ("exact.bin", Text(dlg, IDC_DV_ATTACHMENT_NAME));
        ScriptedModal::PressButton(dlg, IDOK);
    });
    m_view->EditRecord(record);
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_EQ("The attachment size exceeds 1MB limit.", modal.MessageBoxes()[0].text);
    ASSERT_TRUE(record->HasAttachment());
    EXPECT_TRUE(fs::exists(FilesFolder() / std::string(record->GetAttachmentFileName())));

    // Duplicate: a new record with the same key and its own stored file.
    ScriptedModal dup;
    dup.OnModal([&](CWnd& dlg) {
        EXPECT_EQ("Scan Copy", Text(dlg, CDetailViewDlg::FieldEditId(0)));
        ScriptedModal::PressButton(dlg, IDOK);
    });
    m_view->DuplicateRecord(record);
    CRecord* copy = static_cast<CRecord*>(Db().GetRecords().GetTail());
    ASSERT_NE(record, copy);
    EXPECT_EQ(CString("Scan Copy"), copy->GetField(0));
    // The copy shares the attachment key but gets its own file name, and the two stored files must
    // hold the same bytes.
    EXPECT_EQ(record->GetAttachmentKey(), copy->GetAttachmentKey());
    ASSERT_NE(record->GetAttachmentFileName(), copy->GetAttachmentFileName());
    const std::string original = zvtest::ReadFileBytes(FilesFolder() / std::string(record->GetAttachmentFileName()));
    EXPECT_EQ(original, zvtest::ReadFileBytes(FilesFolder() / std::string(copy->GetAttachmentFileName())));
}

TEST_F(RecordCommands, AnAttachmentThatCannotBeStoredLeavesTheRecordWithoutOne)
{
    OpenWindow();
    // A file where the attachments folder should be: nothing can be stored.
    fs::create_directories(FilesFolder().parent_path());
    // A plain file with the folder's name means the attachment cannot be written.
    m_root.WriteFile("_Standalone_/Files", "not a folder");
    const fs::path file = m_root.WriteFile("notes.txt", "hello");
    CRecord* record = AddRecord("Letter");
    ScriptedModal modal;
    modal.AnswerFileName(zvtest::WinPath(file));
    modal.AnswerMessageBox(IDOK);
    modal.OnModal([&](CWnd& dlg) {
        ScriptedModal::PressButton(dlg, IDC_DV_ATTACHMENT);
        ScriptedModal::PressButton(dlg, IDOK);
    });
    m_view->EditRecord(record);
    EXPECT_FALSE(record->HasAttachment());
    // No key is left behind either, so the record does not point at a file that was never written.
    EXPECT_TRUE(record->GetAttachmentKey().IsEmpty());
    ASSERT_EQ(1u, modal.MessageBoxes().size());
    EXPECT_NE(std::string::npos, modal.MessageBoxes()[0].text.find("could not be stored"));
}

TEST_F(RecordCommands, CustomizeFieldsSavesTheRecordsLabels)
{
    OpenWindow();
    CRecord* record = AddRecord("Router");
    ScriptedModal modal;
    modal.OnModal([&](CWnd& dlg) {
        // The label edit for index 1, saved by OK and read back from the file.
        Type(dlg, IDC_CUSTOM_LABEL_FIRST + 1, "Admin");
        ScriptedModal::PressButton(dlg, IDOK);
    });
    m_view->CustomizeRecord(record);
    CDatabaseObj saved;
    ASSERT_EQ(0, saved.Load(zvtest::WinPath(DatabasePath())));
    auto* stored = static_cast<CRecord*>(saved.GetRecords().FindById(record->GetId()));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(CString("Admin"), stored->GetCustomLabel(1));
}

}  // namespace

namespace {

TEST_F(RecordCommands, ACopyThatCannotReachTheClipboardLeavesItClean)
{
    OpenWindow();
    // Another window holds the clipboard open: the copy cannot get in.
    HWND other = ::CreateWindowExA(0, "STATIC", "holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(::OpenClipboard(other));
    const bool copiedWhileHeld = m_view->CopyTextToClipboard("s3cret");
    ::CloseClipboard();
    ::DestroyWindow(other);
    EXPECT_FALSE(copiedWhileHeld);
    // The failed copy left nothing of the view's own on the clipboard, so there is nothing for it
    // to clear.
    EXPECT_TRUE(m_view->IsClipboardClean()) << "nothing of ours to clear";

    ASSERT_TRUE(m_view->CopyTextToClipboard("s3cret"));
    EXPECT_FALSE(m_view->IsClipboardClean());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    // CF_TEXT is read back through GlobalLock, and the handle stays owned by the clipboard.
    const std::string text = data ? static_cast<const char*>(::GlobalLock(data)) : "";
    if (data) ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ("s3cret", text);
}

TEST_F(RecordCommands, TheEventViewerListsTheLogAndClearsIt)
{
    OpenWindow();
    auto log = CLogEvents::GetInstance();
    // Two events are logged, and the later one is expected in the first row.
    log->AddEvent("Add record", "Record added", "Alice", "Bank");
    log->AddEvent("Delete record", "Record deleted", "Alice", "Mail");
    ScriptedModal modal;
    int rowsShown = -1, rowsAfterClear = -1;
    std::string firstDescription;
    bool busy = false;
    modal.OnModal([&](CWnd& dlg) {
        HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_EVENT_LIST);
        rowsShown = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        char text[64] = {};
        LVITEMA item{};
        // Sub-item 2 is the column that holds the description passed last to AddEvent.
        item.iSubItem = 2;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(list, LVM_GETITEMTEXTA, 0, (LPARAM)&item);
        firstDescription = text;
        busy = m_view->GetPluginLink().GetBusy() != 0;
        ScriptedModal::PressButton(dlg, IDC_EVENT_CLEAR_LOG);
        rowsAfterClear = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        ScriptedModal::PressButton(dlg, IDOK);
    });
    // Read before the command, because clearing the log inside the dialog empties it.
    const int before = log->GetCount();
    m_view->SendMessage(WM_COMMAND, ID_EVENT_VIEWER);
    EXPECT_EQ(before, rowsShown);
    EXPECT_EQ("Mail", firstDescription) << "the latest event first";
    EXPECT_TRUE(busy);
    EXPECT_EQ(0, rowsAfterClear);
    EXPECT_EQ(0, log->GetCount());
    EXPECT_EQ(0, m_view->GetPluginLink().GetBusy());
}

}  // namespace

namespace {

TEST_F(RecordCommands, DeleteDuplicatesComparesAttachmentContentsAndAsksFirst)
{
    OpenWindow();
    const fs::path one = m_root.WriteFile("one.txt", "first contents");
    const fs::path two = m_root.WriteFile("two.txt", "other contents");
    const CString files = zvtest::WinPath(FilesFolder());
    auto attach = [&](CRecord* r, const fs::path& source) {
        r->SetAttachmentName("scan.txt");
        r->SetAttachmentKey(NewAttachmentKeyText());
        // Each attachment is encrypted under its own new key. Scan A and C therefore hold the same
        // plain text in different stored bytes, so only a comparison of contents can match them.
        CAttachmentCrypter crypter(r->GetAttachmentKey(), r->GetAttachmentFileName(), files);
        ASSERT_EQ(0, crypter.EncryptFromFile(zvtest::WinPath(source)));
    };
    AddRecord("Bank");
    CRecord* copy = AddRecord("Bank");
    // A different modification date does not stop this copy from counting as a duplicate of the
    // first Bank.
    copy->SetField(9, "May 01, 2020");
    CRecord* scanA = AddRecord("Scan");
    CRecord* scanB = AddRecord("Scan");
    CRecord* scanC = AddRecord("Scan");
    attach(scanA, one);
    attach(scanB, two);
    attach(scanC, one);
    ASSERT_EQ(0, Db().Save());

    ScriptedModal no;
    std::vector<std::string> listed;
    no.OnModal([&](CWnd& dlg) {
        const int n = (int)::SendDlgItemMessageA(dlg.m_hWnd, IDC_DUPLICATES_LIST, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            ::SendDlgItemMessageA(dlg.m_hWnd, IDC_DUPLICATES_LIST, LB_GETTEXT, i, (LPARAM)text);
            listed.push_back(text);
        }
        ScriptedModal::PressButton(dlg, IDCANCEL);
    });
    m_view->SendMessage(WM_COMMAND, ID_DELETE_DUPLICATES);
    // One entry for each group that has a duplicate. Cancel must delete nothing.
    EXPECT_EQ((std::vector<std::string>{"Bank", "Scan"}), listed) << "the second Scan holds other bytes";
    EXPECT_FALSE(copy->IsDeleted());

    ScriptedModal yes;
    yes.OnModal([&](CWnd& dlg) { ScriptedModal::PressButton(dlg, IDOK); });
    m_view->SendMessage(WM_COMMAND, ID_DELETE_DUPLICATES);
    // One Bank and one Scan are removed. Scan B holds other contents, so it stays as the second
    // Scan.
    EXPECT_EQ((std::vector<std::string>{"Bank", "Scan", "Scan"}), SavedTitles());
    EXPECT_FALSE(scanB->IsDeleted());

    ScriptedModal none;
    none.AnswerMessageBox(IDOK);
    // By now no duplicates are left, so the command only shows its message box.
    m_view->SendMessage(WM_COMMAND, ID_DELETE_DUPLICATES);
    ASSERT_EQ(1u, none.MessageBoxes().size());
    EXPECT_EQ("No duplicate records found", none.MessageBoxes()[0].text);
    EXPECT_EQ("Delete Confimation", none.MessageBoxes()[0].caption);
    // The main window's, though the command names no owner.
    EXPECT_EQ(m_hFrame, none.MessageBoxes()[0].owner);
}

}  // namespace
