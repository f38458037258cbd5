// The tangent-space step of MeshDataExporter: the vertices go to the tangent generator in
// the raw layout the mesh file stores (without the tangent) and are read back from it.

#include "export/mesh/MeshDataExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/tangent/RawTangentFrames.h"
#include "foundation/Log.h"

#include <cstring>
#include <map>

namespace
{
// Offsets in the raw layout of static and bundled vertices.
constexpr uint32_t kNormalOffset = 12;
constexpr uint32_t kBlendIndexOffset = 24;
constexpr uint32_t kFirstUvOffset = 28;

template <typename T>
T readAt(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}
} // namespace

bool MeshDataExporter::addTangentSpace(VertexList& vertices, std::vector<uint32_t>& indices) const
{
    if (vertices.empty())
        return true;
    std::vector<uint8_t> raw;
    writeVertices(vertices, raw);
    const size_t rawStride = raw.size() / vertices.size();

    // Each vertex carries the index of its source behind the raw fields, so that a vertex
    // the generator splits off keeps every field of the vertex it came from.
    const size_t taggedStride = rawStride + sizeof(uint32_t);
    std::vector<uint8_t> tagged(vertices.size() * taggedStride);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        std::memcpy(&tagged[i * taggedStride], &raw[i * rawStride], rawStride);
        const uint32_t source = static_cast<uint32_t>(i);
        std::memcpy(&tagged[i * taggedStride + rawStride], &source, sizeof(source));
    }

    const uint32_t sets = rawUvSets();
    RawVertexLayout layout;
    layout.stride = static_cast<uint32_t>(taggedStride);
    layout.positionOffset = 0;
    layout.normalOffset = kNormalOffset;
    // Without UV sets the generator works from zero coordinates.
    if (sets > 0)
        layout.uvOffset = kFirstUvOffset;
    std::vector<uint8_t> mended;
    std::vector<std::string> problems;
    std::string error;
    if (!addTangentFrames(tagged, layout, indices, mended, &problems, error))
        return failExport("tangent space not computed: " + error);
    // The generator reports each vertex; the artist gets each kind of problem once, with
    // how many vertices have it in the log.
    std::map<std::string, size_t> counts;
    for (const std::string& problem : problems)
    {
        if (counts[problem]++ == 0)
            addError(problem);
    }
    for (const auto& [problem, count] : counts)
    {
        COOK_LOG_WARNING << count << " vertices: " << problem.substr(0, problem.find('\n'));
    }

    // The pairs come back in the raw order, so with three to five sets the first two
    // are exchanged here; the final conversion exchanges them back.
    const size_t mendedStride = taggedStride + 24;
    const size_t count = mended.size() / mendedStride;
    VertexList result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* bytes = &mended[i * mendedStride];
        ExportVertex v = vertices[readAt<uint32_t>(bytes, rawStride)];
        v.position = readAt<Vector3>(bytes, 0);
        v.normal = readAt<Vector3>(bytes, kNormalOffset);
        for (size_t b : {0, 1, 3})
            v.blendIndices[b] = bytes[kBlendIndexOffset + b];
        for (uint32_t s = 0; s < sets; ++s)
            v.uv[s] = readAt<Vector2>(bytes, kFirstUvOffset + 8 * s);
        v.tangent = readAt<Vector3>(bytes, taggedStride);
        v.binormal = readAt<Vector3>(bytes, taggedStride + 12);
        v.blendIndices[2] = v.binormal.dot(v.normal.cross(v.tangent)) < 0 ? 1 : 0;
        result.push_back(v);
    }
    vertices = std::move(result);
    return true;
}
