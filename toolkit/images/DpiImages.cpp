/*
 * Loads bitmaps, icons and button faces sized for the display. At 96 DPI resources load as they
 * are; otherwise a source image is scaled to ForDisplay of the design size. A bitmap prefers a
 * LARGEBITMAP resource of the same id, read as a BMP file, and falls back to its own pixels; an
 * icon uses the largest image of its group. When scaling fails, each falls back to plain loading.
 */
#include "toolkit/images/DpiImages.h"

#include <algorithm>
#include <vector>

#include "framework/WinApp.h"
#include "toolkit/dpi/DisplayDpi.h"
#include "toolkit/images/ImagePixels.h"

namespace {

const char kLargeBitmapType[] = "LARGEBITMAP";

// The bytes of a resource of the module, or null.
const uint8_t* ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, size_t& size)
{
    // Each step needs the one before, so a missing resource gives null and size 0. The locked
    // bytes belong to the module and are not freed.
    HRSRC found = module ? ::FindResourceA(module, name, type) : nullptr;
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    size = found ? ::SizeofResource(module, found) : 0;
    return loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
}

// The module that holds the resource: the resource module, else the program.
HMODULE ModuleWith(UINT id, LPCSTR type)
{
    // A resource present in both modules is taken from the resource module.
    for (HMODULE module : {AfxGetResourceHandle(), AfxGetInstanceHandle()})
        if (module && ::FindResourceA(module, MAKEINTRESOURCEA(id), type)) return module;
    return nullptr;
}

ImagePixels PixelsOf(HBITMAP bitmap, int width, int height)
{
    ImagePixels image;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top, so row 0 of argb is the image's top row;
    // BitmapOf does the same.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    image.argb.resize(static_cast<size_t>(width) * height);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, height, image.argb.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // A partial read gives an empty image.
    if (rows != height) return ImagePixels{};
    // Every pixel is made fully opaque.
    for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;
    image.width = width;
    image.height = height;
    return image;
}

HBITMAP BitmapOf(const ImagePixels& image)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) std::copy(image.argb.begin(), image.argb.end(), static_cast<uint32_t*>(bits));
    return bitmap;
}

}  // namespace

HBITMAP LoadBitmapForDisplay(UINT id)
{
    HMODULE module = ModuleWith(id, reinterpret_cast<LPCSTR>(RT_BITMAP));
    HBITMAP plain = module ? ::LoadBitmapA(module, MAKEINTRESOURCEA(id)) : nullptr;
    // At 96 DPI, or when the bitmap cannot be loaded, the plain result is returned as it is.
    if (!plain || DisplayDpi() == kDesignDpi) return plain;
    BITMAP size{};
    ::GetObjectA(plain, sizeof size, &size);
    ImagePixels source;
    size_t length = 0;
    const uint8_t* large = ResourceBytes(module, MAKEINTRESOURCEA(id), kLargeBitmapType, length);
    if (!large || !ReadBmpFile(large, length, source)) source = PixelsOf(plain, size.bmWidth, size.bmHeight);
    // The target comes from the plain bitmap's size whatever the source: 16x16 at 144 DPI becomes
    // 24x24.
    const ImagePixels scaled = ScalePixels(source, ForDisplay(size.bmWidth), ForDisplay(size.bmHeight));
    HBITMAP result = scaled.argb.empty() ? nullptr : BitmapOf(scaled);
    // If scaling gives nothing, the plain bitmap is returned. Otherwise it is freed, and the
    // caller owns the scaled one.
    if (!result) return plain;
    ::DeleteObject(plain);
    return result;
}

HICON LoadIconForDisplay(UINT id, int side)
{
    HMODULE module = ModuleWith(id, reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    if (!module) return nullptr;
    const int shown = ForDisplay(side);
    // When the side scales to itself, the group is not read and the icon loads directly.
    if (shown != side) {
        size_t length = 0;
        const uint8_t* group =
            ResourceBytes(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_GROUP_ICON), length);
        const std::vector<IconGroupEntry> entries = ReadIconGroup(group, group ? length : 0);
        const IconGroupEntry* largest = nullptr;
        // The widest image is picked as the source to scale from.
        for (const IconGroupEntry& entry : entries)
            if (!largest || entry.width > largest->width) largest = &entry;
        ImagePixels source;
        const uint8_t* image =
            largest ? ResourceBytes(module, MAKEINTRESOURCEA(largest->id), reinterpret_cast<LPCSTR>(RT_ICON), length)
                    : nullptr;
        if (image && ReadIconImage(image, length, source)) {
            std::vector<uint8_t> scaled = WriteIconImage(ScalePixels(source, shown, shown));
            if (HICON icon = ::CreateIconFromResourceEx(scaled.data(), static_cast<DWORD>(scaled.size()), TRUE,
                                                        0x00030000, shown, shown, 0))
                return icon;
        }
    }
    // This is the fallback: the icon is loaded at the shown size by the system.
    return static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, shown, shown, 0));
}

BOOL LoadButtonFacesForDisplay(CBitmapButton& button, UINT normal, UINT pressed, UINT focused, UINT disabled)
{
    // At 96 DPI the button's own loading is used unchanged.
    if (DisplayDpi() == kDesignDpi) return button.LoadBitmaps(normal, pressed, focused, disabled);
    CBitmap* faces[4] = {&button.m_bitmap, &button.m_bitmapSel, &button.m_bitmapFocus, &button.m_bitmapDisabled};
    const UINT ids[4] = {normal, pressed, focused, disabled};
    BOOL ok = TRUE;
    for (int i = 0; i < 4; ++i) {
        faces[i]->DeleteObject();
        // An id of 0 leaves that face empty without counting as a failure.
        if (!ids[i]) continue;
        HBITMAP face = LoadBitmapForDisplay(ids[i]);
        if (!face) ok = FALSE;
        if (face) faces[i]->Attach(face);
    }
    // TRUE requires the normal face and every requested face to have loaded.
    return button.m_bitmap.m_hObject && ok;
}
