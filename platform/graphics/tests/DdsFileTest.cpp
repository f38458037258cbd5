/*
 * Tests the DDS reader and writer with hand-built files from DdsTestFiles.h. It checks the exact
 * bytes of a written uncompressed header, a write-then-read round trip, DXT1, DXT3 and DXT5
 * decoding, several uncompressed channel layouts, and the refusal of broken or unsupported files.
 * A failed read must give one specific message and leave the target image as it was. Every
 * truncated prefix of a valid file must also fail.
 */
#include "platform/graphics/DdsFile.h"

#include "foundation/testing/TestSupport.h"
#include "platform/graphics/tests/DdsTestFiles.h"

#include <gtest/gtest.h>

using namespace ddstest;

namespace
{

// These are RGB565 end points, with 5 bits of red, 6 of green and 5 of blue, so each one decodes
// to a fully saturated 8-bit channel.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kGreen565 = 0x07E0;
constexpr uint16_t kBlue565 = 0x001F;
constexpr uint16_t kWhite565 = 0xFFFF;

// ASSERT_* cannot be used in a function that returns a value, so a failed read is only recorded,
// the default image is returned and the message shows the reader's error.
TextureImage decode(const std::vector<uint8_t>& bytes)
{
    TextureImage image;
    std::string error;
    EXPECT_TRUE(readDdsImage(bytes, image, error)) << error;
    return image;
}

// Interpolated DXT colours may round either way.
void expectPixelNear(uint32_t actual, uint32_t expected, const char* where)
{
    // Compares the four 8-bit channels one at a time and lets each differ by one: 0x7F against
    // 0x80 passes, but 0x7E against 0x80 does not.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = int(actual >> shift & 0xFF);
        const int e = int(expected >> shift & 0xFF);
        EXPECT_NEAR(a, e, 1) << where << std::hex << ": 0x" << actual << " vs 0x" << expected;
    }
}

} // namespace

TEST(DdsFile, WritesAnUncompressedA8R8G8B8File)
{
    TextureImage image(2, 1);
    image.pixels = {0x80112233, 0xFF445566};
    const std::vector<uint8_t> bytes = writeDdsImage(image);

    testsupport::ByteReader reader(bytes);
    // The header is walked field by field in file order, so an extra, missing or reordered field
    // shifts every later check.
    EXPECT_EQ(reader.readString(4), "DDS ");
    EXPECT_EQ(reader.read<uint32_t>(), 124u);
    EXPECT_EQ(reader.read<uint32_t>(), 0x100Fu); // caps, height, width, pitch, pixel format
    EXPECT_EQ(reader.read<uint32_t>(), 1u);      // height
    EXPECT_EQ(reader.read<uint32_t>(), 2u);      // width
    EXPECT_EQ(reader.read<uint32_t>(), 8u);      // pitch
    for (int i = 0; i < 13; ++i)                 // depth, mip count, reserved
        EXPECT_EQ(reader.read<uint32_t>(), 0u);
    EXPECT_EQ(reader.read<uint32_t>(), 32u);
    EXPECT_EQ(reader.read<uint32_t>(), 0x41u); // RGB with alpha
    EXPECT_EQ(reader.read<uint32_t>(), 0u);
    EXPECT_EQ(reader.read<uint32_t>(), 32u);
    EXPECT_EQ(reader.read<uint32_t>(), 0x00FF0000u);
    EXPECT_EQ(reader.read<uint32_t>(), 0x0000FF00u);
    EXPECT_EQ(reader.read<uint32_t>(), 0x000000FFu);
    EXPECT_EQ(reader.read<uint32_t>(), 0xFF000000u);
    EXPECT_EQ(reader.read<uint32_t>(), 0x1000u); // texture
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reader.read<uint32_t>(), 0u);
    // Pixel data starts right after the 128-byte header, and each ARGB value is stored blue first,
    // so 0x80112233 becomes the bytes 33 22 11 80.
    const std::vector<uint8_t> pixels(bytes.begin() + 128, bytes.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0xFF}));
}

TEST(DdsFile, ReadsBackWhatItWrites)
{
    TextureImage image(5, 3);
    for (uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0x01000000u * (i * 17) + i * 0x030507;
    EXPECT_EQ(decode(writeDdsImage(image)).pixels, image.pixels);
}

TEST(DdsFile, DecodesDxt1BlocksIncludingPartialOnesAndTransparentTexels)
{
    // 6 x 5 pixels: 2 x 2 blocks, of which the right and bottom ones are cut.
    std::vector<uint8_t> bytes = header(6, 5, kFourCC, code("DXT1"));
    // colour0 0xF800 is above colour1 0x001F, so the block uses four-colour mode. Index 2 is 2/3
    // red plus 1/3 blue, giving red 0xAA and blue 0x55, and index 3 is the reverse.
    appendColourBlock(bytes, kRed565, kBlue565, {0, 1, 2, 3});                // four-colour mode
    // colour0 0x07E0 is below colour1 0xFFFF, which selects three-colour mode. Texel 4, which is
    // pixel (4, 1), gets index 2, halfway between the end points, so its red and blue are 0x7F.
    // Texel 5, which is pixel (5, 1), gets index 3 and comes out transparent black.
    appendColourBlock(bytes, kGreen565, kWhite565, {0, 1, 0, 0, 2, 3, 0, 0}); // three colours + transparent
    // Blocks follow in row order, so this third block is the bottom-left one; the 5-pixel height
    // cuts it to row 4 only.
    appendColourBlock(bytes, kBlue565, kBlue565);
    appendColourBlock(bytes, kWhite565, kWhite565);
    const TextureImage image = decode(bytes);
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 5u);

    struct Expected
    {
        uint32_t x, y, argb;
    };
    // The table covers every index of the first two blocks and one texel of each cut block,
    // including the last pixel, (5, 4).
    const Expected expected[] = {
        {0, 0, 0xFFFF0000}, {1, 0, 0xFF0000FF}, {2, 0, 0xFFAA0055}, {3, 0, 0xFF5500AA},
        {0, 1, 0xFFFF0000}, {4, 0, 0xFF00FF00}, {5, 0, 0xFFFFFFFF}, {4, 1, 0xFF7FFF7F},
        {5, 1, 0x00000000}, {0, 4, 0xFF0000FF}, {5, 4, 0xFFFFFFFF},
    };
    for (const Expected& e : expected)
        expectPixelNear(image.at(e.x, e.y), e.argb, ("pixel " + std::to_string(e.x) + "," + std::to_string(e.y)).c_str());
}

TEST(DdsFile, DecodesDxt3AndDxt5Alpha)
{
    // The alpha end points 255 and 0 select the eight-value mode, in which index 1 is the second
    // end point itself.
    const TextureImage dxt5 = decode(dxt5Texture());
    expectPixelNear(dxt5.at(0, 0), 0xFFFF0000, "DXT5 index 0");
    expectPixelNear(dxt5.at(1, 0), 0x00FF0000, "DXT5 index 1");
    expectPixelNear(dxt5.at(2, 0), 0xDAFF0000, "DXT5 index 2"); // 6/7 of 255
    expectPixelNear(dxt5.at(3, 0), 0x24FF0000, "DXT5 index 7"); // 1/7 of 255
    expectPixelNear(dxt5.at(3, 3), 0xFFFF0000, "DXT5 last texel");

    // DXT3: explicit 4-bit alpha, first texels 0x0, 0xF, 0x8.
    std::vector<uint8_t> dxt3 = header(4, 4, kFourCC, code("DXT3"));
    // The nibbles are read low first: byte 0xF0 holds texels 0 and 1, and byte 0x08 holds texels 2
    // and 3.
    append(dxt3, {0xF0, 0x08, 0, 0, 0, 0, 0, 0});
    appendColourBlock(dxt3, kBlue565, kBlue565);
    const TextureImage image = decode(dxt3);
    // A 4-bit alpha a expands to a × 17, so 0xF becomes 0xFF and 0x8 becomes 0x88.
    EXPECT_EQ(image.at(0, 0), 0x000000FFu);
    EXPECT_EQ(image.at(1, 0), 0xFF0000FFu);
    EXPECT_EQ(image.at(2, 0), 0x880000FFu);
}

TEST(DdsFile, DecodesUncompressedPixelLayouts)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint32_t bits;
        std::initializer_list<uint32_t> masks; // red, green, blue, alpha
        std::initializer_list<uint8_t> data;   // two pixels
        uint32_t first, second;
    };
    // Each case holds two pixels of one layout. 16-bit pixels are read low byte first: 00 F8 gives
    // 0xF800, which is red, and 1F 80 gives 0x801F, which is blue with the alpha bit set.
    const Case cases[] = {
        {"A8R8G8B8", kRgb | kAlphaPixels, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}, 0x40302010, 0x04030201},
        {"X8R8G8B8 has opaque alpha", kRgb, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}, 0xFF302010, 0xFF030201},
        {"A8B8G8R8", kRgb | kAlphaPixels, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}, 0x40102030, 0x04010203},
        {"R8G8B8", kRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {0x10, 0x20, 0x30, 1, 2, 3}, 0xFF302010, 0xFF030201},
        {"R5G6B5", kRgb, 16, {0xF800, 0x07E0, 0x001F, 0}, {0x00, 0xF8, 0xE0, 0x07}, 0xFFFF0000, 0xFF00FF00},
        {"A1R5G5B5", kRgb | kAlphaPixels, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, {0x1F, 0x80, 0x00, 0x7C},
         0xFF0000FF, 0x00FF0000},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = header(2, 1, c.flags, 0, c.bits, c.masks);
        append(bytes, c.data);
        const TextureImage image = decode(bytes);
        ASSERT_EQ(image.pixels.size(), 2u) << c.name;
        EXPECT_EQ(image.pixels[0], c.first) << c.name;
        EXPECT_EQ(image.pixels[1], c.second) << c.name;
    }
}

TEST(DdsFile, RefusesBrokenAndUnsupportedFiles)
{
    const auto argb = [](uint32_t width, uint32_t height) {
        return header(width, height, kRgb | kAlphaPixels, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    };
    const auto changed = [](std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
        put32(bytes, offset, value);
        return bytes;
    };
    std::vector<uint8_t> valid = argb(2, 2);
    // Adds 2 × 2 pixels × 4 bytes of zero pixel data, so only the field a case changes can make it
    // fail.
    valid.resize(128 + 16);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Header offsets used below: 16 is the width, 76 the pixel-format size, 80 the format flags,
    // 88 the bit count, 92 the red mask and 112 the second capability word.
    const Case cases[] = {
        {"empty", {}, "file of 0 bytes is shorter than the 128-byte DDS header"},
        {"signature", changed(valid, 0, code("DDX ")), "no DDS signature"},
        {"header size", changed(valid, 4, 100), "DDS header size field is not 124 or pixel format size is not 32"},
        {"format size", changed(valid, 76, 16), "DDS header size field is not 124 or pixel format size is not 32"},
        {"zero width", changed(valid, 16, 0), "image size 0 x 2 is empty"},
        {"cube map", changed(valid, 112, 0x200), "cube map and volume textures are not supported"},
        {"volume", changed(valid, 112, 0x200000), "cube map and volume textures are not supported"},
        {"extended header", header(2, 2, kFourCC, code("DX10")), "unsupported compressed format 'DX10'"},
        {"premultiplied", header(2, 2, kFourCC, code("DXT2")), "unsupported compressed format 'DXT2'"},
        {"odd bit count", changed(valid, 88, 12), "unsupported bits per pixel 12"},
        {"mask past pixel", changed(changed(valid, 88, 16), 92, 0x1F0000), "channel mask outside the 16-bit pixel"},
        {"no format", changed(valid, 80, 0x20000), "unsupported pixel format (neither RGB nor a DXT compression)"},
        {"short pixels", std::vector<uint8_t>(valid.begin(), valid.end() - 1), "pixel data is shorter than 2 x 2 pixels"},
        {"huge size", argb(0xFFFFFFFF, 0xFFFFFFFF), "pixel data is shorter than 4294967295 x 4294967295 pixels"},
        {"short blocks", header(8, 8, kFourCC, code("DXT1")), "block data is shorter than 8 x 8 pixels"},
        {"huge compressed size", header(0xFFFFFFFF, 0xFFFFFFFF, kFourCC, code("DXT5")),
         "block data is shorter than 4294967295 x 4294967295 pixels"},
    };
    // The two huge cases need the size check to hold for 0xFFFFFFFF × 0xFFFFFFFF pixels and still
    // report more data than the file holds.
    for (const Case& c : cases)
    {
        // The image is prefilled with a marker pixel, so the last check can show that a failed
        // read leaves it unchanged.
        TextureImage image(1, 1, 0x12345678);
        std::string error;
        EXPECT_FALSE(readDdsImage(c.bytes, image, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(image.pixels, std::vector<uint32_t>{0x12345678}) << c.name;
    }
}

TEST(DdsFile, RejectsEveryTruncatedPrefix)
{
    TextureImage small(3, 2, 0xFF102030);
    // Covers one compressed and one uncompressed file; every prefix, from empty up to one byte
    // short, must fail and give a message.
    for (const std::vector<uint8_t>& whole : {dxt5Texture(), writeDdsImage(small)})
    {
        for (size_t length = 0; length < whole.size(); ++length)
        {
            const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + length);
            TextureImage image;
            std::string error;
            EXPECT_FALSE(readDdsImage(prefix, image, error)) << length;
            EXPECT_FALSE(error.empty());
        }
    }
}
