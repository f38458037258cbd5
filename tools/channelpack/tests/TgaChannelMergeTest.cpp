/*
 * Unit tests of mergeChannel that feed it TGA files built by tgaBytes and compare the whole packed
 * image byte for byte. They check which byte of each input pixel is taken, which header survives,
 * and that a refused input leaves the image as it was.
 */
#include "tools/channelpack/TgaChannelMerge.h"

#include "tools/channelpack/tests/TgaBytes.h"

#include <gtest/gtest.h>

using channelpacktest::tgaBytes;
using channelpacktest::TgaSpec;

namespace
{

// Drops the reason; the tests that check it call mergeChannel directly.
ChannelMergeResult merge(const TgaSpec& input, int target, PackedImage& image)
{
    std::string reason;
    return mergeChannel(tgaBytes(input), target, image, reason);
}

} // namespace

TEST(TgaChannelMerge, PutsTheFirstByteOfEachPixelIntoItsChannel)
{
    PackedImage image;
    ASSERT_EQ(merge({2, 1, 10}, 2, image), ChannelMergeResult::Merged);
    // The second image has another descriptor and goes into blue; the expected header is still the
    // first one's, and green, never written, stays 0.
    ASSERT_EQ(merge({2, 1, 20, 24, 2, 0x08}, 0, image), ChannelMergeResult::Merged);

    std::vector<uint8_t> expected = tgaBytes({2, 1, 10});
    expected.resize(18);  // the first image's header, descriptor included
    expected.insert(expected.end(), {20, 0, 10, 21, 0, 11});
    EXPECT_EQ(image.bytes, expected);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
}

TEST(TgaChannelMerge, SkipsTheImageIdAndDoesNotCarryItOver)
{
    TgaSpec withId{2, 1, 30};
    withId.id = {'h', 'e', 'l', 'l', 'o'};
    PackedImage image;
    // The input's ID length byte is 5; the packed header holds 0, and the five ID bytes do not
    // appear before the pixels.
    ASSERT_EQ(merge(withId, 1, image), ChannelMergeResult::Merged);

    std::vector<uint8_t> expected = tgaBytes({2, 1, 30});
    expected.resize(18);
    expected.insert(expected.end(), {0, 30, 0, 0, 31, 0});
    EXPECT_EQ(image.bytes, expected);
}

TEST(TgaChannelMerge, RefusesWhatItCannotUseAndKeepsTheImage)
{
    std::vector<uint8_t> truncated = tgaBytes({4, 4});
    truncated.pop_back();
    std::vector<uint8_t> huge = tgaBytes({1, 1});
    // Bytes 12 to 15 hold width and height, so the file asks for 18 + 65535 × 65535 × 3 =
    // 12884508693 bytes, an exact count only if the size is worked out wider than 32 bits.
    std::fill(huge.begin() + 12, huge.begin() + 16, 0xFF);  // 65535 x 65535
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        ChannelMergeResult result;
        std::string reason;
    };
    const Case cases[] = {
        {"32 bits per pixel", tgaBytes({4, 4, 0, 32}), ChannelMergeResult::Unusable, "not an uncompressed 24-bit TGA"},
        {"run-length encoded", tgaBytes({4, 4, 0, 24, 10}), ChannelMergeResult::Unusable,
         "not an uncompressed 24-bit TGA"},
        {"grey scale", tgaBytes({4, 4, 0, 8, 3}), ChannelMergeResult::Unusable, "not an uncompressed 24-bit TGA"},
        {"shorter than a header", std::vector<uint8_t>(17, 2), ChannelMergeResult::Unusable,
         "shorter than a TGA header"},
        {"pixels cut short", truncated, ChannelMergeResult::Unusable, "holds 65 bytes, its header asks for 66"},
        {"far larger than its data", huge, ChannelMergeResult::Unusable,
         "holds 21 bytes, its header asks for 12884508693"},
        {"another size", tgaBytes({4, 2}), ChannelMergeResult::SizeMismatch, ""},
    };
    for (const Case& c : cases)
    {
        PackedImage image;
        // Each case starts from a 4x4 image that already holds red, so a refused merge into green
        // must leave every byte alone; a size mismatch leaves reason empty.
        ASSERT_EQ(merge({4, 4, 50}, 2, image), ChannelMergeResult::Merged);
        const std::vector<uint8_t> before = image.bytes;
        std::string reason;
        EXPECT_EQ(mergeChannel(c.bytes, 1, image, reason), c.result) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(image.bytes, before) << c.name;
    }
}
