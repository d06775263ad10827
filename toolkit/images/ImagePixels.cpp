/*
 * Turns the bytes of BMP files and icon images into rows of ARGB pixels and back, reads icon group
 * directories, and scales pictures. ReadBmpFile and ReadIconImage differ only in where they find
 * the bitmap header and pixels and in the icon's doubled height; both hand the rest to ReadDib,
 * which checks depth, compression and sizes before unpacking. Every false return comes before any
 * write, so a failed read leaves the caller's ImagePixels as it was. WriteIconImage writes the
 * form ReadIconImage reads, adding the mask, and ScalePixels averages areas exactly in integer
 * arithmetic.
 */
#include "toolkit/images/ImagePixels.h"

#include <algorithm>

namespace {

// Little-endian. The top byte is widened before its shift so that a value of 0x80 or more is not
// shifted into the sign bit of an int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Low byte first, the same order Read32 and Read16 read.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

const size_t kFileHeaderSize = 14;
const size_t kInfoHeaderSize = 40;
// Caps each side at 4096 pixels, which keeps stride times rows (at most 64 MiB at 32 bits) well
// inside size_t.
const int kLargestSide = 4096;

// The pixels after a bitmap header at info: width and height as given
// (height negative for top-down rows), bits per pixel 24 or 32.
bool ReadDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, int width, int height,
             ImagePixels& image)
{
    // These are the header's bit-count and compression fields; both callers have already checked
    // that 40 header bytes are there.
    const uint16_t depth = Read16(info + 14);
    const uint32_t compression = Read32(info + 16);
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    if (infoSize < kInfoHeaderSize || (depth != 24 && depth != 32) || compression != 0 || width <= 0 ||
        width > kLargestSide || rows <= 0 || rows > kLargestSide)
        return false;
    // Each stored row is padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and so
    // 16, while at 32 bits they take exactly 20.
    const size_t stride = (static_cast<size_t>(width) * depth / 8 + 3) & ~static_cast<size_t>(3);
    if (bitsSize < stride * rows) return false;
    image.width = width;
    image.height = rows;
    image.argb.assign(static_cast<size_t>(width) * rows, 0);
    bool anyAlpha = false;
    for (int y = 0; y < rows; ++y) {
        // Rows are stored bottom up unless the height is negative: with 3 rows, output row 0 comes
        // from stored row 2.
        const uint8_t* row = bits + stride * (topDown ? y : rows - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * depth / 8;
            // Stored bytes run blue, green, red, then alpha at 32 bits.
            const uint32_t alpha = depth == 32 ? p[3] : 0xFF;
            anyAlpha = anyAlpha || alpha != 0;
            image.argb[static_cast<size_t>(y) * width + x] = (alpha << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }
    // A 32-bit bitmap whose alpha bytes are all zero is taken to have no alpha channel, so its
    // pixels become opaque rather than clear.
    if (!anyAlpha)
        for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;
    return true;
}

}  // namespace

bool ReadBmpFile(const uint8_t* bytes, size_t size, ImagePixels& image)
{
    if (!bytes || size < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t offset = Read32(bytes + 10);
    const uint8_t* info = bytes + kFileHeaderSize;
    const uint32_t infoSize = Read32(info);
    // The pixels must start after the info header and inside the file; an offset equal to the size
    // leaves no bytes, which ReadDib then rejects.
    if (infoSize < kInfoHeaderSize || offset < kFileHeaderSize + infoSize || offset > size) return false;
    const int width = static_cast<int>(Read32(info + 4));
    const int height = static_cast<int>(Read32(info + 8));
    return ReadDib(info, infoSize, bytes + offset, size - offset, width, height, image);
}

bool ReadIconImage(const uint8_t* bytes, size_t size, ImagePixels& image)
{
    if (!bytes || size < kInfoHeaderSize) return false;
    const uint32_t infoSize = Read32(bytes);
    const int width = static_cast<int>(Read32(bytes + 4));
    const int doubled = static_cast<int>(Read32(bytes + 8));
    // An icon image's header height counts the colour rows and the mask rows together, so 64 here
    // means 32 rows of pixels. Only 32-bit images pass, and a negative or zero height is refused,
    // so icon images are always read bottom up.
    if (infoSize < kInfoHeaderSize || infoSize > size || Read16(bytes + 14) != 32 || doubled <= 0) return false;
    // The pixels follow the header directly; the mask after them is not read.
    return ReadDib(bytes, infoSize, bytes + infoSize, size - infoSize, width, doubled / 2, image);
}

std::vector<uint8_t> WriteIconImage(const ImagePixels& image)
{
    std::vector<uint8_t> out;
    const int width = image.width, height = image.height;
    // One mask bit per pixel, each row padded to 32 bits: a width of 48 gives 2 words, that is 8
    // bytes.
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colours = static_cast<size_t>(width) * height * 4;
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(width));
    // The header height is doubled to cover the mask, matching what ReadIconImage halves.
    Put32(out, static_cast<uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // The image size field: 32 by 32 gives 4096 colour bytes plus 128 mask bytes, 4224.
    Put32(out, static_cast<uint32_t>(colours + maskStride * height));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    // Rows are written bottom up, and each 0xAARRGGBB value goes out low byte first, so the bytes
    // read B, G, R, A.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) Put32(out, image.argb[static_cast<size_t>(y) * width + x]);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> bits(maskStride, 0);
        for (int x = 0; x < width; ++x)
            if ((image.argb[static_cast<size_t>(y) * width + x] >> 24) < 0x80) bits[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

std::vector<IconGroupEntry> ReadIconGroup(const uint8_t* bytes, size_t size)
{
    std::vector<IconGroupEntry> entries;
    const size_t kHeader = 6, kEntry = 14;
    // The 6-byte header must say type 1 (icon); anything else gives no entries.
    if (!bytes || size < kHeader || Read16(bytes + 2) != 1) return entries;
    const size_t count = Read16(bytes + 4);
    // Stops at the header's count or at the last whole 14-byte entry the bytes hold, so cut-short
    // data gives fewer entries.
    for (size_t i = 0; i < count && kHeader + (i + 1) * kEntry <= size; ++i) {
        const uint8_t* entry = bytes + kHeader + i * kEntry;
        entries.push_back({entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256, Read16(entry + 12)});
    }
    return entries;
}

ImagePixels ScalePixels(const ImagePixels& source, int width, int height)
{
    ImagePixels scaled;
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 ||
        source.argb.size() < static_cast<size_t>(source.width) * source.height)
        return scaled;
    // Same size returns the source unchanged, with no averaging.
    if (width == source.width && height == source.height) return source;
    scaled.width = width;
    scaled.height = height;
    scaled.argb.resize(static_cast<size_t>(width) * height);
    // In units of which a new pixel is source.width across and an old one
    // width across (and so down), every overlap is a whole number: the
    // averages come out exact.
    const long long area = static_cast<long long>(source.width) * source.height;
    // The length of the span [from, to) that falls in cell number `cell`, whose own span is [cell
    // * size, (cell + 1) * size); zero when they do not meet.
    auto overlap = [](long long from, long long to, long long cell, long long size) {
        return std::max(0LL, std::min(to, (cell + 1) * size) - std::max(from, cell * size));
    };
    // Rounds a non-negative quotient half up: rounded(7, 2) is (14 + 2) / 4 = 4.
    auto rounded = [](long long sum, long long by) { return (2 * sum + by) / (2 * by); };
    for (int y = 0; y < height; ++y) {
        // New row y spans [y * source.height, (y + 1) * source.height), old row sy spans [sy *
        // height, (sy + 1) * height). Scaling 3 rows to 2, new row 0 spans [0, 3): old row 0 [0,
        // 2) overlaps by 2 and old row 1 [2, 4) by 1.
        const long long top = static_cast<long long>(y) * source.height, bottom = top + source.height;
        for (int x = 0; x < width; ++x) {
            const long long left = static_cast<long long>(x) * source.width, right = left + source.width;
            long long alpha = 0;
            long long colours[3] = {0, 0, 0};  // weighted by alpha
            // Starts at the old row holding the new row's top and stops once an old row begins at
            // or past its bottom.
            for (long long sy = top / height; sy < source.height && sy * height < bottom; ++sy) {
                const long long wy = overlap(top, bottom, sy, height);
                for (long long sx = left / width; sx < source.width && sx * width < right; ++sx) {
                    const long long w = wy * overlap(left, right, sx, width);
                    const uint32_t p = source.argb[static_cast<size_t>(sy * source.width + sx)];
                    // Colours are weighted by alpha as well as by overlap, so a clear pixel adds
                    // nothing to the colour.
                    const long long a = w * (p >> 24);
                    alpha += a;
                    for (int c = 0; c < 3; ++c) colours[c] += a * ((p >> (16 - 8 * c)) & 0xFF);
                }
            }
            uint32_t pixel = 0;
            // With no alpha at all the new pixel stays 0, fully clear.
            if (alpha > 0) {
                // The overlaps under one new pixel add up to source.width times source.height, so
                // dividing by area gives the mean alpha. Scaling two pixels, alpha 255 and 0, to
                // one gives rounded(255, 2), which is 128, while the colour, divided by the alpha
                // sum, is that of the opaque pixel alone.
                pixel = static_cast<uint32_t>(std::min(255LL, rounded(alpha, area))) << 24;
                for (int c = 0; c < 3; ++c)
                    pixel |= static_cast<uint32_t>(std::min(255LL, rounded(colours[c], alpha))) << (16 - 8 * c);
            }
            scaled.argb[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return scaled;
}
