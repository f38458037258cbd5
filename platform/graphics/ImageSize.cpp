/*
 * Finds an image's width and height from its first 128 bytes. imageSizeFromHeader recognises DDS,
 * PNG and BMP by their signatures, then falls back to TGA when the header fields hold allowed
 * values, and it refuses zero sizes. imageSize reads the head through readFileBytes and puts the
 * path in front of any error.
 */
#include "platform/graphics/ImageSize.h"

#include "platform/graphics/FileBytes.h"

#include <cstring>
#include <vector>

namespace
{

// The longest header that decides a size: the DDS header.
constexpr size_t kHeadBytes = 128;

// The cast on the top byte keeps the shift by 24 out of int's sign bit.
uint32_t little32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint32_t little16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

bool startsWith(std::span<const uint8_t> head, const char* signature, size_t length)
{
    return head.size() >= length && std::memcmp(head.data(), signature, length) == 0;
}

bool tooShort(std::span<const uint8_t> head, size_t needed, const char* format, std::string& error)
{
    if (head.size() >= needed)
        return false;
    error = std::string(format) + " header is truncated (" + std::to_string(head.size()) + " of " +
            std::to_string(needed) + " bytes)";
    return true;
}

// Unmapped images must have type 2, 3, 10 or 11; colour-mapped images (map type 1) must have type
// 1 or 9; the depth must be one TGA allows.
bool plausibleTga(std::span<const uint8_t> head)
{
    if (head.size() < 18)
        return false;
    const uint8_t colourMapType = head[1];
    const uint8_t imageType = head[2];
    const uint8_t depth = head[16];
    const bool typeFits = colourMapType == 0
                              ? (imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11)
                              : colourMapType == 1 && (imageType == 1 || imageType == 9);
    const bool depthFits = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return typeFits && depthFits;
}

} // namespace

bool imageSizeFromHeader(std::span<const uint8_t> head, uint32_t& width, uint32_t& height,
                         std::string& error)
{
    uint32_t w = 0;
    uint32_t h = 0;
    if (startsWith(head, "DDS ", 4))
    {
        if (tooShort(head, kHeadBytes, "DDS", error))
            return false;
        if (little32(head.data() + 4) != 124)
        {
            error = "DDS header size field is not 124";
            return false;
        }
        // DDS layout: the magic, the size at 4, the flags at 8, then the height at 12 before the
        // width at 16.
        h = little32(head.data() + 12);
        w = little32(head.data() + 16);
    }
    else if (startsWith(head, "\x89PNG\r\n\x1a\n", 8))
    {
        // After the 8-byte signature, the first chunk has its type at 12, and IHDR holds the
        // big-endian width and height at 16 and 20.
        if (tooShort(head, 24, "PNG", error))
            return false;
        if (std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        {
            error = "PNG does not start with an IHDR chunk";
            return false;
        }
        w = big32(head.data() + 16);
        h = big32(head.data() + 20);
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        {
            error = "PNG size field above 2^31 - 1";
            return false;
        }
    }
    else if (startsWith(head, "BM", 2))
    {
        if (tooShort(head, 26, "BMP", error))
            return false;
        // The DIB header size sits at offset 14; a value of 12 marks the old core header with
        // 16-bit sizes, and the other headers have signed 32-bit sizes.
        if (little32(head.data() + 14) == 12)
        {
            w = little16(head.data() + 18);
            h = little16(head.data() + 20);
        }
        else
        {
            const int32_t signedWidth = int32_t(little32(head.data() + 18));
            const int32_t signedHeight = int32_t(little32(head.data() + 22));
            // INT32_MIN is refused because negating it overflows.
            if (signedWidth < 0 || signedHeight == INT32_MIN)
            {
                error = "BMP size field out of range";
                return false;
            }
            w = uint32_t(signedWidth);
            // A negative height marks rows stored from the top.
            h = uint32_t(signedHeight < 0 ? -signedHeight : signedHeight);
        }
    }
    else if (plausibleTga(head))
    {
        // The TGA width sits at 12 and the height at 14, both 16-bit little-endian.
        w = little16(head.data() + 12);
        h = little16(head.data() + 14);
    }
    else
    {
        error = "not a DDS, PNG, BMP or TGA image";
        return false;
    }

    // Applies to every format, so a header that passes but gives zero pixels is still refused.
    if (w == 0 || h == 0)
    {
        error = "image size " + std::to_string(w) + " x " + std::to_string(h) + " is empty";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool imageSize(const std::string& path, uint32_t& width, uint32_t& height, std::string& error)
{
    std::vector<uint8_t> head;
    if (!readFileBytes(path, kHeadBytes, head, error))
        return false;
    if (!imageSizeFromHeader(head, width, height, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}
