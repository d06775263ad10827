/*
 * Finds layout faults in a shown dialog or window and can save a picture of it. DialogLayoutFaults
 * takes the visible children that touch the client area and, for each, reports reaching past that
 * area, text CutText finds too big for its control, list headings CutHeadings finds cut, lying
 * across a group box's frame, and overlapping another control. Controls that Encloses accepts are
 * left out of the frame and overlap checks. WindowLayoutFaults adds the same checks for a property
 * sheet's shown pages and tests the window against its work area. Each fault is a sentence naming
 * the control by its id and first 60 characters of text.
 */
#include "tests/support/DialogLayout.h"

#include <commctrl.h>

#include "framework/DialogFit.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace zvtest {

namespace {

// How CutText measures a control's text: kWrapped over several lines in the control's width, the
// other kinds on one line with the room cut down per kind, and kNone not at all.
enum class TextKind { kNone, kWrapped, kSingleLine, kPushButton, kCheck, kGroup };

std::string ClassOf(HWND window)
{
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    const int length = ::GetWindowTextLengthA(window);
    // One more character than the length for the terminator, which the resize below drops again.
    std::string text(length + 1, '\0');
    ::GetWindowTextA(window, &text[0], length + 1);
    text.resize(length);
    return text;
}

TextKind KindOf(HWND control)
{
    const LONG style = ::GetWindowLongA(control, GWL_STYLE);
    const std::string cls = ClassOf(control);
    if (_stricmp(cls.c_str(), "Static") == 0) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT: return TextKind::kWrapped;
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP: return TextKind::kSingleLine;
        default: return TextKind::kNone;
        }
    }
    if (_stricmp(cls.c_str(), "Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        // A push button with BS_MULTILINE wraps its text, so it is measured like a wrapping
        // static.
        case BS_DEFPUSHBUTTON: return (style & BS_MULTILINE) ? TextKind::kWrapped : TextKind::kPushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return TextKind::kCheck;
        case BS_GROUPBOX: return TextKind::kGroup;
        default: return TextKind::kNone;
        }
    }
    return TextKind::kNone;
}

// Controls that lie on others on purpose: frames and group boxes around
// them, pictures and owner-drawn buttons over or against them, spin buttons
// against their buddies, and a sheet's tab control around its page.
bool Encloses(HWND control)
{
    const LONG style = ::GetWindowLongA(control, GWL_STYLE);
    const std::string cls = ClassOf(control);
    if (_stricmp(cls.c_str(), UPDOWN_CLASSA) == 0 || _stricmp(cls.c_str(), WC_TABCONTROLA) == 0) return true;
    if (_stricmp(cls.c_str(), "Button") == 0)
        return (style & BS_TYPEMASK) == BS_GROUPBOX || (style & BS_TYPEMASK) == BS_OWNERDRAW;
    if (_stricmp(cls.c_str(), "Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        // The range from SS_BLACKRECT to SS_WHITEFRAME covers the filled rectangles and plain
        // frames.
        return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT ||
               type == SS_ETCHEDFRAME || type == SS_ICON || type == SS_BITMAP || type == SS_OWNERDRAW;
    }
    return false;
}

// The text as drawn: "&x" shows "x", "&&" shows "&".
std::string Shown(const std::string& text, bool prefixes)
{
    if (!prefixes) return text;
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // The ampersand is skipped and the next character kept, so "&&Save" shows "&Save"; a lone
        // ampersand at the end is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

RECT RectIn(HWND control, HWND dialog)
{
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Describe(HWND control)
{
    char head[32];
    std::snprintf(head, sizeof head, "control %d \"", ::GetDlgCtrlID(control));
    return head + TextOf(control).substr(0, 60) + "\"";
}

bool IsShown(HWND control) { return (::GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

bool IsGroupBox(HWND control)
{
    return _stricmp(ClassOf(control).c_str(), "Button") == 0 &&
           (::GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Lies on the frame of the group box: partly in it, partly out.
bool CrossesFrame(const RECT& control, const RECT& group)
{
    RECT common;
    // A control that does not touch the group box at all is not on its frame; one that touches it
    // and passes any edge is, as with a group from 10 to 100 and a control from 90 to 110.
    if (!::IntersectRect(&common, &control, &group)) return false;
    return control.left < group.left || control.top < group.top || control.right > group.right ||
           control.bottom > group.bottom;
}

}  // namespace

// The headings of a report list that its columns cannot show whole.
std::vector<std::string> CutHeadings(HWND list)
{
    std::vector<std::string> cut;
    // Anything but a list view gives an empty list, so it can be called for every control.
    if (_stricmp(ClassOf(list).c_str(), WC_LISTVIEWA) != 0) return cut;
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    if (!header || !::IsWindowVisible(header)) return cut;
    HDC dc = ::GetDC(header);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(header, WM_GETFONT, 0, 0)));
    // The header keeps a margin of three edges on each side of a title.
    const int margin = 6 * ::GetSystemMetrics(SM_CXEDGE);
    const int count = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char title[128] = {};
        HDITEMA item = {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        ::SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        // Columns with no string or an empty title have nothing to cut and are skipped.
        if (!(item.fmt & HDF_STRING) || !title[0]) continue;
        SIZE size{};
        ::GetTextExtentPoint32A(dc, title, static_cast<int>(std::strlen(title)), &size);
        if (size.cx + margin > item.cxy)
            cut.push_back("heading \"" + std::string(title) + "\" needs " + std::to_string(size.cx + margin) +
                          " pixels of width, has " + std::to_string(item.cxy));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(header, dc);
    return cut;
}

std::string CutText(HWND control)
{
    const TextKind kind = KindOf(control);
    const std::string text = TextOf(control);
    // An empty result means no fault, also for kinds that are not measured.
    if (kind == TextKind::kNone || text.empty()) return "";
    const LONG style = ::GetWindowLongA(control, GWL_STYLE);
    const bool isStatic = _stricmp(ClassOf(control).c_str(), "Static") == 0;
    // A static with SS_NOPREFIX draws its ampersands as they are; every other text loses its
    // prefix marks first.
    const std::string shown = Shown(text, !(isStatic && (style & SS_NOPREFIX)));
    RECT client;
    ::GetClientRect(control, &client);
    const int width = client.right, height = client.bottom;

    HDC dc = ::GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
    // A control that reports no font is measured with the system font.
    HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(SYSTEM_FONT));
    RECT need = {0, 0, width, 0};
    std::string fault;
    switch (kind) {
    case TextKind::kWrapped: {
        // A multiline button is measured against 6 pixels less than its width; a static gets the
        // whole width.
        const int inner = isStatic ? width : width - 6;
        need.right = inner;
        ::DrawTextA(dc, shown.c_str(), (int)shown.size(), &need,
                    DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        // DT_CALCRECT with DT_WORDBREAK keeps the width and grows the bottom, and a single word
        // too long for a line pushes the right side out; too little height is reported before a
        // too wide word.
        if (need.bottom > height)
            fault = "needs " + std::to_string(need.bottom) + " pixels of height, has " + std::to_string(height);
        else if (need.right > inner)
            fault = "has a word wider than its " + std::to_string(inner) + " pixels";
        break;
    }
    default: {
        ::DrawTextA(dc, shown.c_str(), (int)shown.size(), &need,
                    DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
        // The room left for a single line: 4 pixels less for a push button, the check mark plus 3
        // for a check or radio box (100 wide with a 13-pixel mark leaves 84), 12 less for a group
        // box.
        int room = width;
        if (kind == TextKind::kPushButton) room = width - 4;
        if (kind == TextKind::kCheck) room = width - ::GetSystemMetrics(SM_CXMENUCHECK) - 3;
        if (kind == TextKind::kGroup) room = width - 12;
        if (need.right > room)
            fault = "needs " + std::to_string(need.right) + " pixels of width, has " + std::to_string(room);
        // A group box's height is not checked against its text. When both tests fail, the height
        // fault replaces the width fault.
        if (kind != TextKind::kGroup && need.bottom > height)
            fault = "needs " + std::to_string(need.bottom) + " pixels of height, has " + std::to_string(height);
        break;
    }
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return fault;
}

std::vector<std::string> DialogLayoutFaults(HWND dialog)
{
    std::vector<std::string> faults;
    RECT area;
    ::GetClientRect(dialog, &area);
    std::vector<HWND> controls;
    // Only the dialog's direct children are walked, in their z-order.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // A control placed wholly outside is kept out of sight on purpose.
        const RECT r = RectIn(child, dialog);
        RECT common;
        // Hidden controls and those wholly outside the client area are not checked at all.
        if (IsShown(child) && ::IntersectRect(&common, &r, &area)) controls.push_back(child);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        const RECT r = RectIn(control, dialog);
        if (r.left < area.left || r.top < area.top || r.right > area.right || r.bottom > area.bottom)
            faults.push_back(Describe(control) + ": reaches beyond the dialog");
        const std::string cut = CutText(control);
        if (!cut.empty()) faults.push_back(Describe(control) + ": text cut, " + cut);
        for (const std::string& heading : CutHeadings(control)) faults.push_back(Describe(control) + ": " + heading);
        for (size_t j = 0; j < controls.size(); ++j) {
            // Every shown group box is tried against the control, except the control itself and
            // controls that enclose others.
            if (j == i || !IsGroupBox(controls[j]) || Encloses(control)) continue;
            if (CrossesFrame(r, RectIn(controls[j], dialog)))
                faults.push_back(Describe(control) + ": lies on the frame of " + Describe(controls[j]));
        }
        if (Encloses(control)) continue;
        // Each pair is checked once by starting after i, and an enclosing control on either side
        // is never reported as overlapping.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (Encloses(controls[j])) continue;
            const RECT other = RectIn(controls[j], dialog);
            RECT common;
            if (::IntersectRect(&common, &r, &other))
                faults.push_back(Describe(control) + " and " + Describe(controls[j]) + ": overlap");
        }
    }
    return faults;
}

std::vector<std::string> WindowLayoutFaults(HWND window)
{
    std::vector<std::string> faults = DialogLayoutFaults(window);
    // A property sheet: its shown page is a dialog of its own.
    for (HWND page = ::GetWindow(window, GW_CHILD); page; page = ::GetWindow(page, GW_HWNDNEXT)) {
        // "#32770" is the system's dialog class; each shown page's faults are prefixed with its
        // title.
        if (!IsShown(page) || ClassOf(page) != "#32770") continue;
        for (const std::string& fault : DialogLayoutFaults(page))
            faults.push_back("page \"" + TextOf(page) + "\": " + fault);
    }
    RECT r, work = ::WorkAreaOf(window);
    ::GetWindowRect(window, &r);
    auto size = [](const RECT& x) {
        return std::to_string(x.right - x.left) + " x " + std::to_string(x.bottom - x.top);
    };
    // A window larger than the work area cannot fit anywhere, so that is reported instead of its
    // position.
    if (r.right - r.left > work.right - work.left || r.bottom - r.top > work.bottom - work.top)
        faults.push_back("the window, " + size(r) + ", is larger than the work area, " + size(work));
    else if (r.left < work.left || r.top < work.top || r.right > work.right || r.bottom > work.bottom)
        faults.push_back("the window reaches beyond the work area");
    return faults;
}

bool SaveWindowPicture(HWND window, const std::string& path)
{
    RECT r;
    ::GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A window of no size gives false with nothing written.
    if (width <= 0 || height <= 0) return false;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes a bottom-up bitmap, the row order a BMP file stores.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, picture);
    // As the display shows it: the window on top, its controls drawn.
    ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    // Each row is padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, padded to 304.
    const DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    const DWORD size = stride * (DWORD)height;
    BITMAPFILEHEADER file = {};
    // 0x4D42 is "BM" as stored little-endian, the BMP file signature.
    file.bfType = 0x4D42;
    // The pixels follow right after the two headers, since a 24-bit bitmap has no colour table.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // False when the file could not be opened or a write failed.
    return out.good();
}

}  // namespace zvtest
