/*
 * Decodes a .heightmapParts file from bytes: a 20-byte little-endian header, then for each object
 * a point count followed by that many x, y, z floats. Each read comes after a length check against
 * the bytes left, so readAt never runs past the span.
 */
#include "tools/heightstitch/HeightmapParts.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace
{

constexpr size_t kHeaderSize = 20;
constexpr size_t kPointSize = 3 * sizeof(float);

template <typename T>
T readAt(std::span<const uint8_t> bytes, size_t offset)
{
    static_assert(sizeof(T) == 4);
    // Bytes are assembled little-endian whatever the host's order, and memcpy moves the bits into
    // a float or an integer without aliasing the buffer.
    const uint32_t bits = uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                          uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
    T value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string formatFloat(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

bool readHeightmapParts(std::span<const uint8_t> bytes, HeightmapParts& out, std::string& error)
{
    // Nothing from an earlier call survives; on failure out may still hold the header and the
    // points read so far.
    out = HeightmapParts();
    if (bytes.size() < kHeaderSize)
    {
        error = "the file is " + std::to_string(bytes.size()) + " bytes, shorter than its 20-byte header";
        return false;
    }
    out.resolution = readAt<int32_t>(bytes, 4);
    out.yScale = readAt<float>(bytes, 8);
    out.size = readAt<float>(bytes, 12);
    out.objectCount = readAt<uint32_t>(bytes, 16);
    if (out.resolution < 1 || out.resolution > kMaxHeightmapResolution)
    {
        error = "resolution " + std::to_string(out.resolution) + " is not from 1 to " +
                std::to_string(kMaxHeightmapResolution);
        return false;
    }
    if (out.size == 0 || !std::isfinite(out.size))
    {
        error = "size " + formatFloat(out.size) + " is not a finite number other than 0";
        return false;
    }

    size_t offset = kHeaderSize;
    // Each object uses at least 4 bytes or fails, so a huge objectCount cannot loop past the end
    // of the file.
    for (uint32_t object = 0; object < out.objectCount; ++object)
    {
        // offset never passes bytes.size(), so this subtraction cannot wrap.
        if (bytes.size() - offset < sizeof(uint32_t))
        {
            error = "object " + std::to_string(object) + " of " + std::to_string(out.objectCount) +
                    " starts past the end of the file";
            return false;
        }
        const uint32_t count = readAt<uint32_t>(bytes, offset);
        offset += sizeof(uint32_t);
        // One point in a 35-byte file: after its count offset is 24, so 11 bytes are left, fewer
        // than 12, and it fails.
        if (uint64_t(count) * kPointSize > bytes.size() - offset)
        {
            error = "object " + std::to_string(object) + ": " + std::to_string(count) +
                    " points run past the end of the file (" + std::to_string(bytes.size() - offset) +
                    " bytes left)";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i, offset += kPointSize)
            out.points.push_back(HeightPoint{readAt<float>(bytes, offset), readAt<float>(bytes, offset + 4),
                                             readAt<float>(bytes, offset + 8)});
    }
    return true;
}
