#pragma once

// Builds small TGA files for the tests.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace channelpacktest
{

struct TgaSpec
{
    uint16_t width = 4;
    uint16_t height = 4;
    uint8_t firstByte = 0;     // pixel i's first stored byte is firstByte + i; the others are noise
    uint8_t bitsPerPixel = 24;
    uint8_t imageType = 2;
    uint8_t descriptor = 0x20;  // top-left origin: carried over from the first image
    std::vector<uint8_t> id = {};  // the optional image ID field
};

inline std::vector<uint8_t> tgaBytes(const TgaSpec& image)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[0] = static_cast<uint8_t>(image.id.size());
    bytes[2] = image.imageType;
    bytes[12] = static_cast<uint8_t>(image.width);
    bytes[13] = static_cast<uint8_t>(image.width >> 8);
    bytes[14] = static_cast<uint8_t>(image.height);
    bytes[15] = static_cast<uint8_t>(image.height >> 8);
    bytes[16] = image.bitsPerPixel;
    bytes[17] = image.descriptor;
    for (const uint8_t byte : image.id)
        bytes.push_back(byte);
    const size_t pixelSize = image.bitsPerPixel / 8;
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i)
    {
        bytes.push_back(static_cast<uint8_t>(image.firstByte + i));
        for (size_t b = 1; b < pixelSize; ++b)
            bytes.push_back(static_cast<uint8_t>(0xA0 + b));
    }
    return bytes;
}

} // namespace channelpacktest
