/*
 * Adds a tangent and binormal to every vertex of an interleaved vertex buffer described by a byte
 * layout. Position, normal and uv are copied out into mender vertices, TangentMender may reorder
 * or add vertices and rewrite the indices, and each output vertex is rebuilt from the source
 * vertex its mapping names, with the 24 bytes of tangent and binormal appended after the original
 * stride. indices and out are replaced only once everything has succeeded.
 */
#include "export/tangent/RawTangentFrames.h"

#include "export/tangent/TangentMender.h"

#include <cstring>

namespace
{

// An absent attribute always fits; the sum is taken in 64 bits so an offset near the uint32 limit
// cannot wrap past the check.
bool fits(std::optional<uint32_t> offset, uint64_t size, uint32_t stride)
{
    return !offset || uint64_t(*offset) + size <= stride;
}

} // namespace

bool addTangentFrames(std::span<const uint8_t> vertices, const RawVertexLayout& layout,
                      std::vector<uint32_t>& indices, std::vector<uint8_t>& out,
                      std::vector<std::string>* problems, std::string& error)
{
    const uint32_t stride = layout.stride;
    // Stride zero is caught before the modulo, which would otherwise divide by zero.
    if (stride == 0 || vertices.size() % stride != 0)
    {
        error = std::to_string(vertices.size()) + " vertex bytes are not whole vertices of " +
                std::to_string(stride) + " bytes";
        return false;
    }
    if (!fits(layout.positionOffset, 12, stride) || !fits(layout.normalOffset, 12, stride) ||
        !fits(layout.uvOffset, 8, stride))
    {
        error = "position, normal or texture coordinates lie outside the " + std::to_string(stride) +
                "-byte vertex";
        return false;
    }

    const size_t count = vertices.size() / stride;
    std::vector<MenderVertex> mended(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* raw = vertices.data() + i * stride;
        MenderVertex& vertex = mended[i];
        std::memcpy(&vertex.position, raw + layout.positionOffset, 12);
        if (layout.normalOffset)
            std::memcpy(&vertex.normal, raw + *layout.normalOffset, 12);
        if (layout.uvOffset)
            std::memcpy(&vertex.s, raw + *layout.uvOffset, 8);
    }

    // The mender works on a copy; the caller's indices are replaced only at the end.
    std::vector<uint32_t> newIndices = indices;
    std::vector<uint32_t> mapping;
    // mapping[i] names the source vertex behind mended vertex i, used below to carry over the
    // bytes the mender does not know about.
    TangentMender().mend(mended, newIndices, mapping, problems);

    // Tangent and binormal take 12 bytes each: a 32-byte vertex becomes 56 bytes.
    const size_t outStride = size_t(stride) + 24;
    std::vector<uint8_t> result(mended.size() * outStride);
    for (size_t i = 0; i < mended.size(); ++i)
    {
        uint8_t* raw = result.data() + i * outStride;
        const MenderVertex& vertex = mended[i];
        // Every attribute of the source vertex is copied first, then position, normal and uv are
        // overwritten with the mended values.
        std::memcpy(raw, vertices.data() + size_t(mapping[i]) * stride, stride);
        std::memcpy(raw + layout.positionOffset, &vertex.position, 12);
        if (layout.normalOffset)
            std::memcpy(raw + *layout.normalOffset, &vertex.normal, 12);
        if (layout.uvOffset)
            std::memcpy(raw + *layout.uvOffset, &vertex.s, 8);
        std::memcpy(raw + stride, &vertex.tangent, 12);
        std::memcpy(raw + stride + 12, &vertex.binormal, 12);
    }
    indices = std::move(newIndices);
    out = std::move(result);
    return true;
}
