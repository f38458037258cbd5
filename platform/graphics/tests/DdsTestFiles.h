#pragma once

// Hand-built DDS files for the texture tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace ddstest
{

constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kFourCC = 0x4;

inline void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

inline uint32_t code(const char* text)
{
    uint32_t value;
    std::memcpy(&value, text, 4);
    return value;
}

// A 128-byte header; the pixel format fields start at byte 76.
inline std::vector<uint8_t> header(uint32_t width, uint32_t height, uint32_t formatFlags, uint32_t fourCC,
                                   uint32_t bits = 0, std::initializer_list<uint32_t> masks = {0, 0, 0, 0})
{
    std::vector<uint8_t> bytes(128, 0);
    put32(bytes, 0, code("DDS "));
    put32(bytes, 4, 124);
    put32(bytes, 8, 0x1007);
    put32(bytes, 12, height);
    put32(bytes, 16, width);
    put32(bytes, 76, 32);
    put32(bytes, 80, formatFlags);
    put32(bytes, 84, fourCC);
    put32(bytes, 88, bits);
    size_t offset = 92;
    for (const uint32_t mask : masks)
    {
        put32(bytes, offset, mask);
        offset += 4;
    }
    put32(bytes, 108, 0x1000);
    return bytes;
}

inline void append(std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> more)
{
    for (const uint8_t byte : more)
        bytes.push_back(byte);
}

// A DXT colour block: two RGB565 end points and sixteen 2-bit indices, row by row.
inline void appendColourBlock(std::vector<uint8_t>& bytes, uint16_t colour0, uint16_t colour1,
                              std::initializer_list<uint8_t> texelIndices = {})
{
    uint32_t packed = 0;
    unsigned texel = 0;
    for (const uint8_t index : texelIndices)
        packed |= uint32_t(index) << (2 * texel++);
    append(bytes, {uint8_t(colour0), uint8_t(colour0 >> 8), uint8_t(colour1), uint8_t(colour1 >> 8),
                   uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)});
}

// A 4 x 4 DXT5 texture: red, with alpha 255, 0, 6/7 and 1/7 of 255 in the first row.
inline std::vector<uint8_t> dxt5Texture()
{
    std::vector<uint8_t> bytes = header(4, 4, kFourCC, code("DXT5"));
    // Alpha end points 255 and 0, then 3-bit indices 0, 1, 2, 7 for the first four texels.
    const uint64_t alphaIndices = 0u | 1u << 3 | 2u << 6 | 7u << 9;
    append(bytes, {255, 0});
    for (int i = 0; i < 6; ++i)
        bytes.push_back(uint8_t(alphaIndices >> (8 * i)));
    appendColourBlock(bytes, 0xF800, 0x001F);
    return bytes;
}

} // namespace ddstest
