/*
 * Builds byte images for the readHeightmapParts tests. The layout is a 20-byte header of five
 * little-endian 32-bit words: a leading word, the resolution, yScale, size and the object count.
 * After the header, each object has its point count followed by three floats per point. put and
 * putFloat each append one word, and heightmapPartsBytes calls them in layout order.
 */
#pragma once

// Builds ".heightmapParts" bytes for the tests.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace heightstitchtest
{

struct Object
{
    std::vector<std::array<float, 3>> points;  // x, y, z
};

// Appends the low byte first on any host, so 0x01020304 becomes 04 03 02 01.
inline void put(std::vector<uint8_t>& bytes, uint32_t bits)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

inline void putFloat(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits;
    // memcpy copies the float's bit pattern, whereas a static_cast would convert the number (1.0f
    // to 1).
    std::memcpy(&bits, &value, 4);
    put(bytes, bits);
}

inline std::vector<uint8_t> heightmapPartsBytes(int32_t resolution, float yScale, float size,
                                                const std::vector<Object>& objects)
{
    std::vector<uint8_t> bytes;
    put(bytes, 0xDEADBEEF);  // not read
    put(bytes, static_cast<uint32_t>(resolution));
    putFloat(bytes, yScale);
    putFloat(bytes, size);
    // This word sits at offset 16, which the tests overwrite to fake another object count.
    put(bytes, static_cast<uint32_t>(objects.size()));
    for (const Object& object : objects)
    {
        // An object with no points is just this one count word.
        put(bytes, static_cast<uint32_t>(object.points.size()));
        for (const auto& point : object.points)
            for (float value : point)
                putFloat(bytes, value);
    }
    return bytes;
}

} // namespace heightstitchtest
