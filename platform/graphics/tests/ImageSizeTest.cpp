/*
 * Tests imageSizeFromHeader on minimal hand-built DDS, PNG, BMP and TGA headers. It checks both
 * the size read and the exact error for broken or unknown headers. It then tests imageSize on
 * files written by ImageMagick and on paths it cannot use. After any failure, width and height
 * must keep their earlier values.
 */
#include "platform/graphics/ImageSize.h"

#include "foundation/testing/TestSupport.h"
#include "platform/graphics/tests/DdsTestFiles.h"
#include "platform/graphics/tests/ImageMagick.h"

#include <gtest/gtest.h>

namespace
{

// Builds only the start of a PNG: the 8-byte signature, a chunk length of 13, the chunk type and
// the big-endian width and height. The result is zero-padded to 33 bytes, which runs through the
// first chunk's CRC.
std::vector<uint8_t> png(uint32_t width, uint32_t height, const char* chunk = "IHDR")
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(chunk[i]));
    for (const uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
    bytes.resize(33, 0);
    return bytes;
}

// Holds a 14-byte file header and a 40-byte info block. Info size 12 selects the core header, with
// 16-bit sizes at bytes 18 and 20; any other size puts 32-bit sizes at bytes 18 and 22.
std::vector<uint8_t> bmp(uint32_t infoSize, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    ddstest::put32(bytes, 14, infoSize);
    if (infoSize == 12)
    {
        bytes[18] = uint8_t(width);
        bytes[19] = uint8_t(width >> 8);
        bytes[20] = uint8_t(height);
        bytes[21] = uint8_t(height >> 8);
    }
    else
    {
        ddstest::put32(bytes, 18, uint32_t(width));
        ddstest::put32(bytes, 22, uint32_t(height));
    }
    return bytes;
}

// Sets the fields the size reader looks at: the colour-map type, the image type, the little-endian
// 16-bit width and height, and the bit depth.
std::vector<uint8_t> tga(uint8_t colourMapType, uint8_t imageType, uint16_t width, uint16_t height, uint8_t depth)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[1] = colourMapType;
    bytes[2] = imageType;
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = depth;
    return bytes;
}

} // namespace

TEST(ImageSize, ReadsEachFormatsHeader)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> head;
        uint32_t width, height;
    };
    // A negative BMP height marks rows stored from the top, and the size read is its magnitude,
    // 17.
    const Case cases[] = {
        {"DDS", ddstest::header(640, 480, ddstest::kFourCC, ddstest::code("DXT1")), 640, 480},
        {"PNG", png(1024, 3), 1024, 3},
        {"BMP stored from the top", bmp(40, 33, -17), 33, 17},
        {"BMP stored from the bottom", bmp(124, 33, 17), 33, 17},
        {"BMP core header", bmp(12, 300, 2), 300, 2},
        {"TGA true colour", tga(0, 2, 300, 200, 32), 300, 200},
        {"TGA run-length grey", tga(0, 11, 7, 9, 8), 7, 9},
        {"TGA colour-mapped", tga(1, 1, 65535, 1, 8), 65535, 1},
    };
    for (const Case& c : cases)
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::string error;
        EXPECT_TRUE(imageSizeFromHeader(c.head, width, height, error)) << c.name << ": " << error;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

TEST(ImageSize, FailsOnBrokenOrUnknownHeaders)
{
    std::vector<uint8_t> shortDds = ddstest::header(4, 4, ddstest::kFourCC, ddstest::code("DXT1"));
    shortDds.resize(100);
    std::vector<uint8_t> shortPng = png(4, 4);
    // A PNG's size ends at byte 24 (8 for the signature plus 4 each for length, type, width and
    // height), so 20 bytes fall short of it.
    shortPng.resize(20);
    std::vector<uint8_t> ddsBadSize = ddstest::header(4, 4, ddstest::kFourCC, ddstest::code("DXT1"));
    ddstest::put32(ddsBadSize, 4, 0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> head;
        const char* error;
    };
    // Both TGA cases give the generic message: image type 9 without a colour map, or a 12-bit
    // depth, is not taken for TGA at all.
    const Case cases[] = {
        {"empty", {}, "not a DDS, PNG, BMP or TGA image"},
        {"text", std::vector<uint8_t>(40, 'x'), "not a DDS, PNG, BMP or TGA image"},
        {"short DDS", shortDds, "DDS header is truncated (100 of 128 bytes)"},
        {"DDS size field", ddsBadSize, "DDS header size field is not 124"},
        {"DDS without pixels", ddstest::header(0, 4, 0, 0), "image size 0 x 4 is empty"},
        {"short PNG", shortPng, "PNG header is truncated (20 of 24 bytes)"},
        {"PNG without IHDR", png(4, 4, "IDAT"), "PNG does not start with an IHDR chunk"},
        {"PNG too large", png(0x80000000, 1), "PNG size field above 2^31 - 1"},
        {"BMP negative width", bmp(40, -3, 3), "BMP size field out of range"},
        {"TGA compressed colour map type", tga(0, 9, 4, 4, 8), "not a DDS, PNG, BMP or TGA image"},
        {"TGA depth", tga(0, 2, 4, 4, 12), "not a DDS, PNG, BMP or TGA image"},
        {"TGA empty", tga(0, 2, 0, 4, 24), "image size 0 x 4 is empty"},
    };
    for (const Case& c : cases)
    {
        // Nonzero starting values, so the checks below show that a failure writes neither output.
        uint32_t width = 5;
        uint32_t height = 6;
        std::string error;
        EXPECT_FALSE(imageSizeFromHeader(c.head, width, height, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(width, 5u) << c.name;
        EXPECT_EQ(height, 6u) << c.name;
    }
}

TEST(ImageSize, ReadsFilesWrittenByImageMagick)
{
    testsupport::TempDir dir;
    for (const char* extension : {"png", "tga", "bmp", "dds"})
    {
        const std::string path = dir.file(std::string("rock.") + extension);
        // Needs ImageMagick's convert to be installed; the file extension chooses the format it
        // writes.
        ASSERT_TRUE(imagemagick::convert("-size 37x21 xc:red " + path)) << extension;
        uint32_t width = 0;
        uint32_t height = 0;
        std::string error;
        EXPECT_TRUE(imageSize(path, width, height, error)) << error;
        EXPECT_EQ(width, 37u) << extension;
        EXPECT_EQ(height, 21u) << extension;
    }
}

TEST(ImageSize, NamesTheFileItCannotUse)
{
    testsupport::TempDir dir;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string error;
    EXPECT_FALSE(imageSize(dir.file("missing.dds"), width, height, error));
    // imageSize puts the path in its errors, and for a missing file it adds the system's reason
    // text.
    EXPECT_EQ(error, "can't open file: " + dir.file("missing.dds") + " (No such file or directory)");

    testsupport::writeFileText(dir.file("notes.tga"), "just some text");
    EXPECT_FALSE(imageSize(dir.file("notes.tga"), width, height, error));
    EXPECT_EQ(error, dir.file("notes.tga") + ": not a DDS, PNG, BMP or TGA image");

    EXPECT_FALSE(imageSize(dir.path().string(), width, height, error));
    EXPECT_EQ(error, dir.path().string() + " is a directory, not a file");
}
