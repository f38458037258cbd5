/*
 * Bakes a tangent-space normal map into object space by drawing a draw's triangles at their
 * texture coordinates. triangleCount checks the whole draw range and every index before anything
 * is drawn, so a failure leaves target untouched. Each covered texel interpolates the three frame
 * vectors with barycentric weights, samples the tangent-space map at the texel centre, and writes
 * the rotated normal in NormalEncoding's form.
 */
#include "export/tangent/ObjectSpaceNormals.h"

#include "export/tangent/NormalEncoding.h"
#include "platform/graphics/TextureSampling.h"
#include "platform/graphics/TriangleTexels.h"
#include "platform/graphics/VectorNormalize.h"

#include <array>

namespace
{

// The number of triangles the draw holds, or -1 when its range does not fit the buffers.
int64_t triangleCount(std::span<const NormalFrameVertex> vertices, std::span<const uint16_t> indices,
                      const NormalMapDraw& draw, std::string& error)
{
    // Negative values are rejected first so the additions below and the size_t casts in
    // drawObjectSpaceNormals cannot wrap.
    if (draw.baseVertexIndex < 0 || draw.startIndex < 0 || draw.indexCount < 0 || draw.vertexCount < 0)
    {
        error = "negative draw range";
        return -1;
    }
    // Sums are taken in 64 bits so two large int32 fields cannot overflow past the check.
    if (int64_t(draw.baseVertexIndex) + draw.vertexCount > int64_t(vertices.size()))
    {
        error = "vertex range beyond the vertex list";
        return -1;
    }
    if (int64_t(draw.startIndex) + draw.indexCount > int64_t(indices.size()))
    {
        error = "index range beyond the index list";
        return -1;
    }
    // Indices are relative to baseVertexIndex, so being below vertexCount together with the check
    // above keeps every lookup inside vertices.
    for (const uint16_t index : indices.subspan(size_t(draw.startIndex), size_t(draw.indexCount)))
    {
        if (index >= draw.vertexCount)
        {
            error = "index " + std::to_string(index) + " not below the draw's vertex count " +
                    std::to_string(draw.vertexCount);
            return -1;
        }
    }
    // A list uses whole triples and drops leftovers: 7 indices give 2 triangles; a strip gives one
    // per index after the first two: 5 indices give 3.
    if (draw.triangleList)
        return draw.indexCount / 3;
    return draw.indexCount >= 3 ? draw.indexCount - 2 : 0;
}

// Picks the frame vector through a pointer to member so one routine serves normal, binormal and
// tangent.
Vector3 interpolate(const std::array<const NormalFrameVertex*, 3>& corners, Vector3 NormalFrameVertex::*field,
                    const std::array<double, 3>& weights)
{
    Vector3 sum;
    for (size_t i = 0; i < 3; ++i)
        sum += corners[i]->*field * float(weights[i]);
    return sum;
}

void drawTriangle(const std::array<const NormalFrameVertex*, 3>& corners, const TextureImage& tangentSpaceMap,
                  TextureImage& target)
{
    const std::array<Vector2, 3> uvs = {corners[0]->uv, corners[1]->uv, corners[2]->uv};
    const double width = target.width;
    const double height = target.height;
    rasterizeTexels(uvs, target.width, target.height, [&](const TexelRun& run) {
        // The weights start at the run's first texel and advance by weightStep per texel, avoiding
        // a fresh barycentric solve for each.
        std::array<double, 3> weights = run.weights;
        // The texture coordinate of the texel centre, matching where rasterizeTexels samples
        // coverage.
        const float v = float((run.y + 0.5) / height);
        for (uint32_t x = run.xBegin; x < run.xEnd; ++x)
        {
            const Vector3 normal = normalizeVector(interpolate(corners, &NormalFrameVertex::normal, weights));
            const Vector3 binormal = normalizeVector(interpolate(corners, &NormalFrameVertex::binormal, weights));
            const Vector3 tangent = normalizeVector(interpolate(corners, &NormalFrameVertex::tangent, weights));
            const Vector3 t = decodeNormal(sampleTexture(tangentSpaceMap, float((x + 0.5) / width), v));
            Vector3 objectSpace = normalizeVector(tangent * t.x + binormal * t.y + normal * t.z);
            // A zero result (the frame cancels out or the sampled vector is zero) falls back to
            // the interpolated normal.
            if (objectSpace == Vector3())
                objectSpace = normal;
            target.at(x, run.y) = encodeNormal(objectSpace);
            for (size_t i = 0; i < 3; ++i)
                weights[i] += run.weightStep[i];
        }
    });
}

} // namespace

bool drawObjectSpaceNormals(std::span<const NormalFrameVertex> vertices, std::span<const uint16_t> indices,
                            const NormalMapDraw& draw, const TextureImage& tangentSpaceMap, TextureImage& target,
                            std::string& error)
{
    const int64_t triangles = triangleCount(vertices, indices, draw, error);
    if (triangles < 0)
        return false;
    // Both spans are offset so drawIndices[0] is the draw's first index and its values index from
    // baseVertexIndex.
    const std::span<const NormalFrameVertex> drawn = vertices.subspan(size_t(draw.baseVertexIndex));
    const std::span<const uint16_t> drawIndices = indices.subspan(size_t(draw.startIndex));
    for (int64_t t = 0; t < triangles; ++t)
    {
        // List triangle t starts at index 3t; strip triangle t uses indices t, t+1, t+2 as they
        // stand.
        const size_t first = draw.triangleList ? size_t(t) * 3 : size_t(t);
        drawTriangle({&drawn[drawIndices[first]], &drawn[drawIndices[first + 1]], &drawn[drawIndices[first + 2]]},
                     tangentSpaceMap, target);
    }
    return true;
}
