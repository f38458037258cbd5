/*
 * Tests readTgaImage on hand-built files in several layouts, on files written by ImageMagick, and
 * on files it refuses. Each layout must decode to the same top-row-first ARGB pixels, and every
 * truncated prefix of each must fail. A refused file must give an exact message and leave the
 * target image untouched.
 */
#include "platform/graphics/TgaFile.h"

#include "foundation/testing/TestSupport.h"
#include "platform/graphics/tests/ImageMagick.h"

#include <gtest/gtest.h>

namespace
{

// An 18-byte header of the given type, size, depth and descriptor.
std::vector<uint8_t> header(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor)
{
    // The image type goes at byte 2, the little-endian width and height at 12 and 14, the bits per
    // pixel at 16 and the descriptor at 17. The image ID length at byte 0 stays 0 unless a case
    // sets it.
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = type;
    bytes[12] = uint8_t(width), bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height), bytes[15] = uint8_t(height >> 8);
    bytes[16] = bits;
    bytes[17] = descriptor;
    return bytes;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(TgaFile, ReadsEveryLayoutToTheSamePixels)
{
    // A 2x2 image: top row red, green; bottom row blue, white (half transparent).
    const std::vector<uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    // Used by the 24-bit case, which carries no alpha, so its white comes out opaque.
    const std::vector<uint32_t> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const std::vector<uint32_t>* pixels;
    };
    // Pixels are stored blue, green, red, then alpha. Descriptor 0x28 means top row first with 8
    // alpha bits, 0x08 means bottom row first, and 0x30 means top row first with each row stored
    // right to left. So the 24-bit top row, stored green then red, reads as red, green.
    const Case cases[] = {
        {"32-bit, top first", header(2, 2, 2, 32, 0x28) + std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128},
         &expected},
        {"32-bit, bottom first", header(2, 2, 2, 32, 0x08) + std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 255, 128, 0, 0, 255, 255, 0, 255, 0, 255},
         &expected},
        {"24-bit, right to left, with an image ID",
         [] {
             std::vector<uint8_t> bytes = header(2, 2, 2, 24, 0x30);
             // An image ID of three bytes, 'a', 'b' and 'c', sits between the header and the
             // pixels and must be skipped.
             bytes[0] = 3;
             return bytes + std::vector<uint8_t>{'a', 'b', 'c', 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0};
         }(),
         &opaque},
        {"32-bit run-length, raw and repeat packets",
         header(10, 2, 2, 32, 0x28) + std::vector<uint8_t>{0x01, 0, 0, 255, 255, 0, 255, 0, 255, 0x00, 255, 0, 0, 255, 0x80, 255, 255, 255, 128},
         &expected},
    };
    // In the run-length case, a packet header's low seven bits hold the count minus one and its
    // top bit marks a repeat. So 0x01 is two raw pixels, 0x00 is one raw pixel and 0x80 is one
    // repeated pixel.
    for (const Case& c : cases)
    {
        TextureImage image;
        std::string error;
        ASSERT_TRUE(readTgaImage(c.bytes, image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.width, 2u) << c.name;
        EXPECT_EQ(image.pixels, *c.pixels) << c.name;
        // Cuts each file at every length from zero to one byte short, and every cut must fail.
        for (size_t size = 0; size < c.bytes.size(); ++size)
            EXPECT_FALSE(readTgaImage(std::span(c.bytes).first(size), image, error)) << c.name << " cut at " << size;
    }
}

TEST(TgaFile, ReadsWhatImageMagickWrites)
{
    testsupport::TempDir dir;
    // A red-to-blue gradient 5 wide and 3 high, written raw and run-length encoded, with
    // and without alpha, and as greyscale.
    const std::string source = dir.file("source.png");
    // A 3 × 5 gradient turned a quarter turn becomes 5 wide and 3 high.
    ASSERT_TRUE(imagemagick::convert("-size 3x5 gradient:red-blue -rotate 90 " + source));
    struct Case
    {
        const char* options;
        bool grey;
    };
    const Case cases[] = {{"-type TrueColor", false}, {"-type TrueColorAlpha", false}, {"-compress RLE -type TrueColor", false},
                          {"-compress RLE -type TrueColorAlpha", false}, {"-type Grayscale", true}};
    for (const Case& c : cases)
    {
        const std::string tga = dir.file("out.tga");
        ASSERT_TRUE(imagemagick::convert(source + " " + c.options + " " + tga)) << c.options;
        TextureImage image;
        std::string error;
        ASSERT_TRUE(readTgaImage(testsupport::readFileBytes(tga), image, error)) << c.options << ": " << error;
        ASSERT_EQ(image.width, 5u) << c.options;
        ASSERT_EQ(image.height, 3u) << c.options;
        // Every case, including those written with alpha, must come out fully opaque.
        for (uint32_t pixel : image.pixels)
            EXPECT_EQ(pixel >> 24, 0xFFu) << c.options;
        // Rotated a quarter turn clockwise, red lies on the right; greyscale keeps its
        // brightness, which falls from red to blue.
        const uint32_t left = image.at(0, 1), right = image.at(4, 1);
        if (c.grey)
            EXPECT_NE(left & 0xFF, right & 0xFF) << c.options;
        else
        {
            // Along row 1, red rises and blue falls from left to right.
            EXPECT_GT((right >> 16) & 0xFF, (left >> 16) & 0xFF) << c.options;
            EXPECT_LT(right & 0xFF, left & 0xFF) << c.options;
        }
    }
}

TEST(TgaFile, RefusesWhatItDoesNotRead)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // The last case holds only three pixel bytes for a 24-bit image of 65535 × 65535, far fewer
    // than its header needs.
    const Case cases[] = {
        {header(1, 2, 2, 8, 0), "image type 1 (only true-colour and greyscale are read)"},
        {header(2, 2, 2, 16, 0), "16 bits per pixel for image type 2"},
        {header(3, 2, 2, 24, 0), "24 bits per pixel for image type 3"},
        {header(2, 0, 2, 24, 0), "image of 0x2 pixels"},
        {header(2, 0xFFFF, 0xFFFF, 24, 0) + std::vector<uint8_t>(3), "pixels of 65535x65535 run past the end of the file"},
    };
    for (const Case& c : cases)
    {
        // The 1 × 1 image with value 7 is the marker that the last check compares against.
        TextureImage image(1, 1, 7);
        std::string error;
        EXPECT_FALSE(readTgaImage(c.bytes, image, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(image.pixels, std::vector<uint32_t>{7}) << "left as it was";
    }
}
