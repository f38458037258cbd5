/*
 * Decodes true-colour and greyscale TGA images, raw or run-length encoded, into a TextureImage.
 * readTgaImage checks the 18-byte header and skips the image id and any colour map. It then
 * unpacks the pixels in stored order into a flat buffer and places them according to the
 * descriptor's origin bits.
 */
#include "platform/graphics/TgaFile.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kRunLengthBit = 8;  // types 10 and 11 are 2 and 3 run-length encoded

uint32_t pixelValue(const uint8_t* bytes, unsigned bytesPerPixel)
{
    // A grey byte is copied into red, green and blue by multiplying by 0x010101, so 0x80 becomes
    // 0xFF808080.
    if (bytesPerPixel == 1)
        return 0xFF000000u | uint32_t(bytes[0]) * 0x010101u;
    const uint32_t alpha = bytesPerPixel == 4 ? bytes[3] : 0xFFu;
    // Stored bytes run blue, green, red, then alpha when present; 24-bit pixels come out opaque.
    return alpha << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
}

bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

} // namespace

bool readTgaImage(std::span<const uint8_t> bytes, TextureImage& out, std::string& error)
{
    if (bytes.size() < kHeaderSize)
    {
        error = "file ends within the 18-byte header";
        return false;
    }
    const uint8_t idLength = bytes[0];
    const uint8_t mapType = bytes[1];
    const uint8_t type = bytes[2];
    const uint32_t mapLength = bytes[5] | uint32_t(bytes[6]) << 8;
    const uint32_t mapEntryBits = bytes[7];
    const uint32_t width = bytes[12] | uint32_t(bytes[13]) << 8;
    const uint32_t height = bytes[14] | uint32_t(bytes[15]) << 8;
    const unsigned bits = bytes[16];
    const uint8_t descriptor = bytes[17];
    // Clearing the run-length bit maps type 10 to 2 and type 11 to 3.
    const uint8_t baseType = type & ~kRunLengthBit;
    if (baseType != 2 && baseType != 3)
        return fail(error, "image type " + std::to_string(type) + " (only true-colour and greyscale are read)");
    if ((baseType == 2 && bits != 24 && bits != 32) || (baseType == 3 && bits != 8))
        return fail(error, std::to_string(bits) + " bits per pixel for image type " + std::to_string(type));
    if (width == 0 || height == 0)
        return fail(error, "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");

    const unsigned bytesPerPixel = bits / 8;
    // The colour map is skipped even for these types; its entry size rounds up to whole bytes, so
    // 15-bit entries take 2 bytes each.
    uint64_t position = kHeaderSize + idLength + (mapType ? uint64_t(mapLength) * ((mapEntryBits + 7) / 8) : 0);
    const uint64_t pixelCount = uint64_t(width) * height;
    // Every pixel takes at least one byte of a run, so the count is bounded by the file.
    if (position > bytes.size() || pixelCount > (bytes.size() - position) * 128)
        return fail(error, "pixels of " + std::to_string(width) + "x" + std::to_string(height) +
                       " run past the end of the file");

    // The bound above caps this allocation at 128 pixels per remaining byte of the file.
    std::vector<uint32_t> stored(pixelCount);
    uint64_t filled = 0;
    // Hands out the next count bytes and advances position, or fails if fewer remain; position
    // never passes the file's size, so the subtraction cannot wrap.
    auto take = [&](uint64_t count, const uint8_t*& at) {
        if (bytes.size() - position < count)
            return false;
        at = bytes.data() + position;
        position += count;
        return true;
    };
    while (filled < pixelCount)
    {
        const uint8_t* at = nullptr;
        uint64_t run = pixelCount - filled;
        bool repeat = false;
        if (type & kRunLengthBit)
        {
            if (!take(1, at))
                return fail(error, "run header " + std::to_string(filled) + " runs past the end of the file");
            repeat = (*at & 0x80) != 0;
            // The low 7 bits hold the count minus one, so header 0x85 means one pixel repeated 6
            // times. The run is clamped to the pixels still missing, so stored is never written
            // past its end.
            run = std::min<uint64_t>(run, (*at & 0x7Fu) + 1u);
        }
        // A repeat packet stores one pixel value; a raw packet stores run values. An image without
        // run-length encoding reads all its pixels in a single take.
        if (!take(repeat ? bytesPerPixel : run * bytesPerPixel, at))
            return fail(error, "pixel " + std::to_string(filled) + " runs past the end of the file");
        for (uint64_t i = 0; i < run; ++i)
            stored[filled++] = pixelValue(at + (repeat ? 0 : i * bytesPerPixel), bytesPerPixel);
    }

    // Rows are stored from the bottom unless descriptor bit 5 is set, and left to right
    // unless bit 4 is.
    const bool fromTop = (descriptor & 0x20) != 0;
    const bool fromRight = (descriptor & 0x10) != 0;
    TextureImage image(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.at(fromRight ? width - 1 - x : x, fromTop ? y : height - 1 - y) = stored[uint64_t(y) * width + x];
    // out is assigned only here, so every earlier failure leaves it as it was.
    out = std::move(image);
    return true;
}
