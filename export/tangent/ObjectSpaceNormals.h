#pragma once

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"
#include "platform/graphics/TextureImage.h"

#include <cstdint>
#include <span>
#include <string>

// One vertex of the mesh the conversion draws: the vertex frame and the first UV set. There
// is no position: a vertex lies where its texture coordinate says.
struct NormalFrameVertex
{
    Vector3 normal;
    Vector3 binormal;
    Vector3 tangent;
    Vector2 uv;
};
static_assert(sizeof(NormalFrameVertex) == 44);

// One material's triangles, addressed like an indexed draw: indices startIndex ..
// startIndex + indexCount - 1, each below vertexCount and counted from baseVertexIndex.
struct NormalMapDraw
{
    int32_t baseVertexIndex = 0;
    int32_t startIndex = 0;
    int32_t indexCount = 0;
    int32_t vertexCount = 0;
    bool triangleList = true;  // otherwise a triangle strip
};

// Draws the triangles of draw in texture space into target (rasterizeTexels' texel
// centres; coordinates outside 0 .. 1 fall off the image) and writes at every covered
// texel the object-space normal of the tangent-space normal that tangentSpaceMap holds at
// that texel's centre: x along the tangent, y along the binormal, z along the normal,
// each interpolated across the triangle and made unit length. Where that frame gives no
// direction the interpolated normal is written. Texels use NormalEncoding's form.
// Fails before drawing anything (error says why) when the draw reaches outside vertices
// or indices, or an index is not below draw.vertexCount.
bool drawObjectSpaceNormals(std::span<const NormalFrameVertex> vertices, std::span<const uint16_t> indices,
                            const NormalMapDraw& draw, const TextureImage& tangentSpaceMap, TextureImage& target,
                            std::string& error);
