/*
 * Tests saveTexture and loadTexture through real files, with ImageMagick as a second reader. A
 * saved image must load back bit for bit and read the same in ImageMagick. A DXT5 file must decode
 * to within one step per channel of ImageMagick's result. Failed loads and saves must name the
 * file, and a failed save must leave the existing file as it was.
 */
#include "platform/graphics/TextureFile.h"

#include "foundation/testing/TestSupport.h"
#include "platform/graphics/DdsFile.h"
#include "platform/graphics/tests/DdsTestFiles.h"
#include "platform/graphics/tests/ImageMagick.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// ImageMagick's reading of a file as rows of R, G, B, A bytes.
std::vector<uint8_t> rgbaByImageMagick(const testsupport::TempDir& dir, const std::string& path)
{
    const std::string raw = dir.file("pixels.rgba");
    EXPECT_TRUE(imagemagick::convert(path + " -depth 8 rgba:" + raw));
    return testsupport::readFileBytes(raw);
}

std::vector<uint8_t> rgbaOf(const TextureImage& image)
{
    std::vector<uint8_t> bytes;
    // Reorders each ARGB value into ImageMagick's R, G, B, A bytes: 0x80FF3300 gives FF 33 00 80.
    for (const uint32_t argb : image.pixels)
        bytes.insert(bytes.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
    return bytes;
}

} // namespace

TEST(TextureFile, SavedTextureLoadsBackAndImageMagickReadsIt)
{
    testsupport::TempDir dir;
    TextureImage image(4, 3);
    for (uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (0x10u + 0x14u * i) << 24 | (i * 21) << 16 | (255 - i * 9) << 8 | (i * 3);
    const std::string path = dir.file("kit_n_os.dds");
    std::string error;
    ASSERT_TRUE(saveTexture(path, image, error)) << error;

    TextureImage loaded;
    ASSERT_TRUE(loadTexture(path, loaded, error)) << error;
    EXPECT_EQ(loaded.width, 4u);
    EXPECT_EQ(loaded.height, 3u);
    EXPECT_EQ(loaded.pixels, image.pixels);
    EXPECT_EQ(rgbaByImageMagick(dir, path), rgbaOf(image));
}

TEST(TextureFile, CompressedTextureDecodesAsImageMagickDecodesIt)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("kit_n.dds");
    testsupport::writeFileBytes(path, ddstest::dxt5Texture());
    TextureImage loaded;
    std::string error;
    ASSERT_TRUE(loadTexture(path, loaded, error)) << error;
    const std::vector<uint8_t> ours = rgbaOf(loaded);
    const std::vector<uint8_t> theirs = rgbaByImageMagick(dir, path);
    ASSERT_EQ(theirs.size(), ours.size());
    // Allows one step per byte, since DXT5 interpolation may round either way.
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], theirs[i], 1) << "byte " << i;
}

TEST(TextureFile, LoadFailuresNameTheFile)
{
    testsupport::TempDir dir;
    TextureImage image;
    std::string error;
    EXPECT_FALSE(loadTexture(dir.file("absent.dds"), image, error));
    EXPECT_EQ(error, "can't open file: " + dir.file("absent.dds") + " (No such file or directory)");

    testsupport::writeFileText(dir.file("kit_n.dds"), "not a texture");
    EXPECT_FALSE(loadTexture(dir.file("kit_n.dds"), image, error));
    // The text is 13 bytes long, so the DDS reader's length check fails first, and its message
    // comes prefixed with the path.
    EXPECT_EQ(error, dir.file("kit_n.dds") + ": file of 13 bytes is shorter than the 128-byte DDS header");
}

TEST(TextureFile, FailedSaveLeavesTheExistingFileIntact)
{
    testsupport::TempDir dir;
    // A name too long for a temporary name beside it makes the save fail.
    const std::string path = dir.file(std::string(240, 'k') + "_n_os.dds");
    testsupport::writeFileText(path, "earlier result");
    std::string error;
    EXPECT_FALSE(saveTexture(path, TextureImage(2, 2, 0xFFFFFFFF), error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // Shows that the failed save did not write to the target file.
    EXPECT_EQ(testsupport::readFileText(path), "earlier result");
}
