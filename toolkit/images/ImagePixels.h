#pragma once
// Pictures as rows of 32-bit pixels (0xAARRGGBB, top row first): read from
// the bytes of a BMP file or of an icon image, scaled to another size, and
// written as an icon image again. Portable: the program scales its pictures
// to the display's text size with these (DpiImages.h).
#include <cstddef>
#include <cstdint>
#include <vector>

struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// A BMP file's bytes: the file header, then 24 or 32 bits per pixel without
// compression, rows bottom up or top down. 24-bit pixels are opaque, and so
// are 32-bit ones when no pixel has any alpha. False for anything else.
bool ReadBmpFile(const uint8_t* bytes, size_t size, ImagePixels& image);

// One image of an icon as icon resources and .ico files hold it: a bitmap
// header of twice the image's height, 32-bit colours with alpha, then the
// mask. False for other depths.
bool ReadIconImage(const uint8_t* bytes, size_t size, ImagePixels& image);
// The same form, its mask set where a pixel is less than half opaque.
std::vector<uint8_t> WriteIconImage(const ImagePixels& image);

// One image of an icon group resource: its size and the id of its image.
struct IconGroupEntry {
    int width = 0;
    int height = 0;
    uint16_t id = 0;
};
// The entries of an icon group resource (a 0 width or height is 256).
std::vector<IconGroupEntry> ReadIconGroup(const uint8_t* bytes, size_t size);

// The picture at another size, each new pixel the average of the area of
// the old ones it covers, their colours weighted by their opacity (a clear
// pixel lends no colour to its neighbours). The same size gives the same
// pixels; an empty picture or size gives an empty one.
ImagePixels ScalePixels(const ImagePixels& source, int width, int height);
