/*
 * Copies one channel of an uncompressed 24-bit TGA into a shared PackedImage. The first file
 * merged fixes the output's header and size, and later files must match its width and height. The
 * first stored byte of each source pixel goes to byte target of the same output pixel.
 */
#include "tools/channelpack/TgaChannelMerge.h"

#include <algorithm>
#include <cassert>

namespace
{

constexpr uint8_t kUncompressedTrueColour = 2;
constexpr uint8_t kBitsPerPixel = 24;

uint16_t readWord(std::span<const uint8_t> bytes, size_t offset)
{
    // Words are little-endian: the bytes 0x00 0x02 read as 512.
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

} // namespace

ChannelMergeResult mergeChannel(std::span<const uint8_t> tga, int target, PackedImage& image, std::string& reason)
{
    assert(target >= 0 && target < 3);
    if (tga.size() < kTgaHeaderSize)
    {
        reason = "shorter than a TGA header";
        return ChannelMergeResult::Unusable;
    }
    if (tga[2] != kUncompressedTrueColour || tga[16] != kBitsPerPixel)
    {
        reason = "not an uncompressed 24-bit TGA";
        return ChannelMergeResult::Unusable;
    }
    const uint16_t width = readWord(tga, 12);
    const uint16_t height = readWord(tga, 14);
    // Pixels follow the image ID and the colour map, when the file has them.
    const uint64_t idLength = tga[0];
    // 256 map entries of 24 bits take 256 * 3 = 768 bytes; entry sizes round up to whole bytes.
    const uint64_t colourMapBytes = tga[1] != 0 ? uint64_t(readWord(tga, 5)) * ((tga[7] + 7u) / 8u) : 0;
    const uint64_t pixelOffset = kTgaHeaderSize + idLength + colourMapBytes;
    // 64-bit math keeps this from overflowing: 65535 * 65535 * 3 is about 12.9 billion.
    const uint64_t pixelBytes = uint64_t(width) * height * 3;
    if (tga.size() < pixelOffset + pixelBytes)
    {
        reason = "holds " + std::to_string(tga.size()) + " bytes, its header asks for " +
                 std::to_string(pixelOffset + pixelBytes);
        return ChannelMergeResult::Unusable;
    }

    if (image.width == 0 || image.height == 0)
    {
        image.width = width;
        image.height = height;
        image.bytes.assign(kTgaHeaderSize + pixelBytes, 0);
        // The first file's header is kept, including its width, height and pixel format.
        std::copy_n(tga.begin(), kTgaHeaderSize, image.bytes.begin());
        // Neither the image ID nor the colour map is carried over.
        image.bytes[0] = 0;                           // ID length
        image.bytes[1] = 0;                           // colour map type
        std::fill_n(image.bytes.begin() + 3, 5, 0);  // colour map start, length, entry size
    }
    else if (width != image.width || height != image.height)
        return ChannelMergeResult::SizeMismatch;

    // For a 2x1 image with target 2, source bytes pixelOffset and pixelOffset + 3 go to output
    // bytes 20 and 23, past the 18-byte header.
    for (uint64_t pixel = 0; pixel < uint64_t(width) * height; ++pixel)
        image.bytes[kTgaHeaderSize + 3 * pixel + target] = tga[pixelOffset + 3 * pixel];
    return ChannelMergeResult::Merged;
}
