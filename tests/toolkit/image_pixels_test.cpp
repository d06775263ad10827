// Pictures read from BMP files and icon images built by hand, written as
// icon images, and scaled by the areas their pixels cover.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/images/ImagePixels.h"

namespace {

std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A bitmap header: width, height, bits per pixel, compression.
std::vector<uint8_t> InfoHeader(int width, int height, int depth, uint32_t compression = 0)
{
    std::vector<uint8_t> info = Le32(40);
    Append(info, Le32(uint32_t(width)));
    Append(info, Le32(uint32_t(height)));
    Append(info, {1, 0, uint8_t(depth), 0});
    Append(info, Le32(compression));
    for (int i = 0; i < 5; ++i) Append(info, Le32(0));
    return info;
}

std::vector<uint8_t> BmpFile(const std::vector<uint8_t>& info, const std::vector<uint8_t>& bits)
{
    std::vector<uint8_t> file = {'B', 'M'};
    Append(file, Le32(uint32_t(14 + info.size() + bits.size())));
    Append(file, Le32(0));
    Append(file, Le32(uint32_t(14 + info.size())));
    Append(file, info);
    Append(file, bits);
    return file;
}

TEST(ImagePixels, A24BitFileReadsBottomUpRowsOpaque)
{
    // 2 x 2, rows of 6 bytes padded to 8, the bottom row first: blue, green
    // below; red, white above.
    const std::vector<uint8_t> bits = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    const std::vector<uint8_t> file = BmpFile(InfoHeader(2, 2, 24), bits);
    ImagePixels image;
    ASSERT_TRUE(ReadBmpFile(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}));
}

TEST(ImagePixels, A32BitTopDownFileKeepsItsAlpha)
{
    const std::vector<uint8_t> bits = {0x10, 0x20, 0x30, 0x80, 0, 0, 0, 0};
    const std::vector<uint8_t> file = BmpFile(InfoHeader(2, -1, 32), bits);
    ImagePixels image;
    ASSERT_TRUE(ReadBmpFile(file.data(), file.size(), image));
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x80302010, 0x00000000}));
}

TEST(ImagePixels, OtherFilesAreRefused)
{
    const std::vector<uint8_t> bits(16, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"8 bits per pixel", BmpFile(InfoHeader(2, 2, 8), bits)},
        {"run-length coded", BmpFile(InfoHeader(2, 2, 24, 1), bits)},
        {"rows missing", BmpFile(InfoHeader(2, 3, 24), bits)},
        {"no width", BmpFile(InfoHeader(0, 2, 24), bits)},
        {"not a BMP", std::vector<uint8_t>(80, 'x')},
    };
    for (const Case& c : cases) {
        ImagePixels image;
        EXPECT_FALSE(ReadBmpFile(c.file.data(), c.file.size(), image)) << c.what;
    }
    ImagePixels image;
    EXPECT_FALSE(ReadBmpFile(nullptr, 0, image));
}

TEST(ImagePixels, AnIconImageIsWrittenWithItsMaskAndReadBack)
{
    ImagePixels image;
    image.width = 2;
    image.height = 1;
    image.argb = {0xFF112233, 0x40445566};
    const std::vector<uint8_t> written = WriteIconImage(image);
    std::vector<uint8_t> expected = InfoHeader(2, 2, 32);
    expected[20] = 12;  // the size of the colours and the mask
    Append(expected, {0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0x40});
    Append(expected, {0x40, 0, 0, 0});  // the second pixel is less than half opaque
    EXPECT_EQ(written, expected);
    ImagePixels read;
    ASSERT_TRUE(ReadIconImage(written.data(), written.size(), read));
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 1);
    EXPECT_EQ(read.argb, image.argb);
    std::vector<uint8_t> paletted = InfoHeader(2, 2, 8);
    Append(paletted, std::vector<uint8_t>(16, 0));
    EXPECT_FALSE(ReadIconImage(paletted.data(), paletted.size(), read));
}

TEST(ImagePixels, AnIconGroupListsItsImages)
{
    std::vector<uint8_t> group = {0, 0, 1, 0, 2, 0};
    Append(group, {16, 16, 0, 0, 1, 0, 32, 0});
    Append(group, Le32(1128));
    Append(group, {7, 0});
    Append(group, {0, 0, 0, 0, 1, 0, 32, 0});
    Append(group, Le32(270376));
    Append(group, {9, 0});
    const std::vector<IconGroupEntry> entries = ReadIconGroup(group.data(), group.size());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].width, 16);
    EXPECT_EQ(entries[0].id, 7);
    EXPECT_EQ(entries[1].width, 256);
    EXPECT_EQ(entries[1].height, 256);
    EXPECT_EQ(entries[1].id, 9);
    group.resize(20);  // the second entry cut off
    EXPECT_EQ(ReadIconGroup(group.data(), group.size()).size(), 1u);
}

TEST(ImagePixels, ScalingAveragesTheAreasTheNewPixelsCover)
{
    ImagePixels square;
    square.width = square.height = 4;
    square.argb = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000,  //
                   0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFFFF0000,  //
                   0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0x00000000,  //
                   0xFF0000FF, 0xFF0000FF, 0x00000000, 0x00000000};
    const ImagePixels half = ScalePixels(square, 2, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 2);
    // Grey from black and white; red and blue as they were; a green pixel
    // among clear ones stays green, a quarter opaque.
    EXPECT_EQ(half.argb, (std::vector<uint32_t>{0xFF808080, 0xFFFF0000, 0xFF0000FF, 0x4000FF00}));
    EXPECT_EQ(ScalePixels(square, 4, 4).argb, square.argb);
    EXPECT_TRUE(ScalePixels(square, 0, 3).argb.empty());
    EXPECT_TRUE(ScalePixels(ImagePixels{}, 3, 3).argb.empty());
}

TEST(ImagePixels, GrowingSpreadsEachPixelOverTheAreaItBecomes)
{
    ImagePixels two;
    two.width = two.height = 2;
    two.argb = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
    const ImagePixels three = ScalePixels(two, 3, 3);
    ASSERT_EQ(three.argb.size(), 9u);
    // The outer rows take their own row's colour; the middle one straddles
    // both halves.
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(three.argb[x], 0xFF000000u) << x;
        EXPECT_EQ(three.argb[3 + x], 0xFF808080u) << x;
        EXPECT_EQ(three.argb[6 + x], 0xFFFFFFFFu) << x;
    }
}

}  // namespace
