/*
 * Tests drawObjectSpaceNormals, which draws a range of triangles over texture space and writes
 * each covered texel as the tangent-space map normal turned into the frame interpolated from the
 * vertices. Helpers build a frame from a normal and a binormal, a quad covering the whole texture,
 * and a draw over it. The tests compare against the map itself, a rotated copy, a
 * hand-interpolated frame, the same quad drawn as a strip, a second range in a shared buffer, and
 * ranges that must fail; a last test covers how normals encode into texels.
 */
#include "export/tangent/ObjectSpaceNormals.h"

#include "export/tangent/NormalEncoding.h"
#include "export/tangent/tests/NormalMapImages.h"
#include "platform/graphics/TextureSampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace normalmaptest;

namespace
{

NormalFrameVertex frameVertex(float u, float v, const Vector3& normal, const Vector3& binormal)
{
    // The third frame vector is binormal cross normal, so the two given vectors fix the whole
    // frame.
    return {normal, binormal, binormal.cross(normal), Vector2(u, v)};
}

// The four corners of the whole texture with one frame.
std::vector<NormalFrameVertex> quad(const Vector3& normal, const Vector3& binormal)
{
    // Corners sit at uv (0, 0), (1, 0), (0, 1) and (1, 1); kQuadList splits them into triangles 0,
    // 1, 2 and 2, 1, 3, which cover every texel.
    return {frameVertex(0, 0, normal, binormal), frameVertex(1, 0, normal, binormal),
            frameVertex(0, 1, normal, binormal), frameVertex(1, 1, normal, binormal)};
}

const std::vector<uint16_t> kQuadList = {0, 1, 2, 2, 1, 3};

NormalMapDraw listDraw(int32_t indexCount = 6, int32_t vertexCount = 4)
{
    // Only the counts are set, so base vertex, start index and primitive kind keep NormalMapDraw's
    // defaults.
    NormalMapDraw draw;
    draw.indexCount = indexCount;
    draw.vertexCount = vertexCount;
    return draw;
}

Vector3 rotate(const Vector3& v, const Vector3& axis, float angle)
{
    // Rodrigues' formula; axis is unit length.
    return v * std::cos(angle) + axis.cross(v) * std::sin(angle) + axis * (axis.dot(v) * (1 - std::cos(angle)));
}

} // namespace

TEST(ObjectSpaceNormals, FrameEqualToObjectSpaceReproducesTheMap)
{
    // With the normal along z and the binormal along y, the frame leaves map normals as they are,
    // so the target must match the map within one step per channel.
    const TextureImage map = paintedMap(16, 8);
    const std::vector<NormalFrameVertex> vertices = quad(Vector3(0, 0, 1), Vector3(0, 1, 0));
    TextureImage target(16, 8);
    std::string error;
    ASSERT_TRUE(drawObjectSpaceNormals(vertices, kQuadList, listDraw(), map, target, error)) << error;
    expectTexelsNear(target, map);
}

TEST(ObjectSpaceNormals, RotatedFrameRotatesTheNormals)
{
    const TextureImage map = paintedMap(16, 16);
    Vector3 axis(1, 2, 3);
    axis.normalize();
    const float angle = 1.1f;
    const std::vector<NormalFrameVertex> vertices =
        quad(rotate(Vector3(0, 0, 1), axis, angle), rotate(Vector3(0, 1, 0), axis, angle));
    TextureImage target(16, 16);
    std::string error;
    ASSERT_TRUE(drawObjectSpaceNormals(vertices, kQuadList, listDraw(), map, target, error)) << error;

    // Each expected texel is the map normal decoded, made unit and rotated by the same axis and
    // angle as the frame.
    TextureImage expected(16, 16);
    for (size_t i = 0; i < map.pixels.size(); ++i)
    {
        Vector3 n = decodeNormal(unpackTexel(map.pixels[i]));
        n.normalize();
        expected.pixels[i] = encodeNormal(rotate(n, axis, angle));
    }
    expectTexelsNear(target, expected);
}

TEST(ObjectSpaceNormals, InterpolatesTheFrameAcrossTheTriangles)
{
    // The frame turns a quarter about y from the left edge to the right one; a flat map
    // then shows the interpolated normal.
    const Vector3 y(0, 1, 0);
    const std::vector<NormalFrameVertex> vertices = {
        frameVertex(0, 0, Vector3(0, 0, 1), y), frameVertex(1, 0, Vector3(1, 0, 0), y),
        frameVertex(0, 1, Vector3(0, 0, 1), y), frameVertex(1, 1, Vector3(1, 0, 0), y)};
    const TextureImage flat(8, 4, encodeNormal(Vector3(0, 0, 1)));
    TextureImage target(8, 4);
    std::string error;
    ASSERT_TRUE(drawObjectSpaceNormals(vertices, kQuadList, listDraw(), flat, target, error)) << error;

    TextureImage expected(8, 4);
    for (uint32_t row = 0; row < 4; ++row)
    {
        for (uint32_t x = 0; x < 8; ++x)
        {
            // Texels are compared at their centres: for x = 0, u = 1/16, so the expected normal is
            // (1/16, 0, 15/16) made unit.
            const float u = (x + 0.5f) / 8;
            Vector3 n = Vector3(0, 0, 1) * (1 - u) + Vector3(1, 0, 0) * u;
            n.normalize();
            expected.at(x, row) = encodeNormal(n);
        }
    }
    expectTexelsNear(target, expected);
}

TEST(ObjectSpaceNormals, StripDrawsWhatTheListDraws)
{
    const TextureImage map = paintedMap(8, 8);
    const std::vector<NormalFrameVertex> vertices = quad(Vector3(0, 0, 1), Vector3(0, 1, 0));
    TextureImage fromList(8, 8);
    TextureImage fromStrip(8, 8);
    std::string error;
    ASSERT_TRUE(drawObjectSpaceNormals(vertices, kQuadList, listDraw(), map, fromList, error));
    // Four strip indices describe the same two triangles as the six list indices.
    NormalMapDraw strip = listDraw(4, 4);
    strip.triangleList = false;
    const std::vector<uint16_t> stripIndices = {0, 1, 2, 3};
    ASSERT_TRUE(drawObjectSpaceNormals(vertices, stripIndices, strip, map, fromStrip, error));
    EXPECT_EQ(fromStrip.pixels, fromList.pixels);
    // The quad covers every texel.
    EXPECT_TRUE(std::all_of(fromList.pixels.begin(), fromList.pixels.end(), isDrawnTexel));
}

TEST(ObjectSpaceNormals, DrawsOnlyItsOwnRangeFromItsBaseVertex)
{
    // Two materials: the second's quad covers the right half, indexed from its own first vertex.
    const Vector3 z(0, 0, 1);
    const Vector3 y(0, 1, 0);
    std::vector<NormalFrameVertex> vertices = quad(z, y);
    for (const NormalFrameVertex& v : quad(z, y))
        vertices.push_back(frameVertex(0.5f + v.uv.x / 2, v.uv.y, z, y));
    std::vector<uint16_t> indices = kQuadList;
    indices.insert(indices.end(), kQuadList.begin(), kQuadList.end());
    NormalMapDraw second = listDraw();
    // Its indices 0 to 3 start at index 6 and are offset by base vertex 4, which reaches vertices
    // 4 to 7.
    second.baseVertexIndex = 4;
    second.startIndex = 6;
    const TextureImage map = paintedMap(8, 2);
    TextureImage target(8, 2);
    std::string error;
    ASSERT_TRUE(drawObjectSpaceNormals(vertices, indices, second, map, target, error)) << error;
    // Texel centres with x >= 4 have u >= 0.5625, inside the second quad, so only those are drawn;
    // the texels to the left stay empty.
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(isDrawnTexel(target.at(x, 1)), x >= 4) << x;
}

TEST(ObjectSpaceNormals, RangesOutsideTheMeshFailWithoutDrawing)
{
    const std::vector<NormalFrameVertex> vertices = quad(Vector3(0, 0, 1), Vector3(0, 1, 0));
    const struct
    {
        const char* what;
        NormalMapDraw draw;
        const char* error;
    } cases[] = {
        {"base beyond the vertices", {1, 0, 6, 4, true}, "vertex range beyond the vertex list"},
        {"indices beyond the list", {0, 3, 6, 4, true}, "index range beyond the index list"},
        {"index not below the vertex count", {0, 0, 6, 3, true}, "index 3 not below the draw's vertex count 3"},
        {"negative start", {0, -3, 6, 4, true}, "negative draw range"},
        {"negative count", {0, 0, -6, 4, false}, "negative draw range"},
    };
    const TextureImage map = paintedMap(4, 4);
    // Each case breaks one rule of a valid draw. The call must fail with exactly the expected text
    // and leave the target as freshly made.
    for (const auto& c : cases)
    {
        TextureImage target(4, 4);
        std::string error;
        EXPECT_FALSE(drawObjectSpaceNormals(vertices, kQuadList, c.draw, map, target, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(target.pixels, TextureImage(4, 4).pixels) << c.what;
    }
}

TEST(NormalEncoding, StoresComponentsWithAHalfBias)
{
    EXPECT_EQ(encodeNormal(Vector3(0, 0, 1)), 0xFF8080FFu);
    EXPECT_EQ(encodeNormal(Vector3(-1, 1, 0)), 0xFF00FF80u);
    // Out-of-range components and a NaN give the same texel as (-1, 1, 0).
    EXPECT_EQ(encodeNormal(Vector3(-3, 7, NAN)), 0xFF00FF80u);
    const Vector3 n = decodeNormal(unpackTexel(0xFF00FF80u));
    EXPECT_FLOAT_EQ(n.x, -1);
    EXPECT_FLOAT_EQ(n.y, 1);
    EXPECT_FLOAT_EQ(n.z, 1 / 255.0f);  // 128 lies half a step above 0
    EXPECT_TRUE(isDrawnTexel(0x01000000u));
    EXPECT_FALSE(isDrawnTexel(0x00FFFFFFu));
}
