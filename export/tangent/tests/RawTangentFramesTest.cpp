/*
 * Tests addTangentFrames on packed vertex bytes. Each output vertex is its input vertex byte for
 * byte, followed by a tangent and a binormal of three floats. Split vertices rewrite the index
 * list in place. A layout that does not fit the bytes fails with a message and leaves both outputs
 * untouched.
 */
#include "export/tangent/RawTangentFrames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A skinned-style raw vertex: position, normal, blend index word, first uv pair, weight.
#pragma pack(push, 1)
struct RawVertex
{
    float position[3];
    float normal[3];
    uint8_t blendIndices[4];
    float uv[2];
    float weight;
};
struct RawVertexWithFrame
{
    RawVertex vertex;
    float tangent[3];
    float binormal[3];
};
#pragma pack(pop)
// With packing of 1 there is no padding: 12 + 12 + 4 + 8 + 4 = 40 bytes, and the framed vertex
// adds 24 for 64.
static_assert(sizeof(RawVertex) == 40);
static_assert(sizeof(RawVertexWithFrame) == 64);

// Stride 40, with position, normal and uv at byte offsets 0, 12 and 28, the offsets the packed
// struct gives them.
const RawVertexLayout kLayout{40, 0, 12, 28};

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& items)
{
    std::vector<uint8_t> bytes(items.size() * sizeof(T));
    std::memcpy(bytes.data(), items.data(), bytes.size());
    return bytes;
}

std::vector<RawVertexWithFrame> framesOf(const std::vector<uint8_t>& bytes)
{
    std::vector<RawVertexWithFrame> vertices(bytes.size() / sizeof(RawVertexWithFrame));
    EXPECT_EQ(bytes.size() % sizeof(RawVertexWithFrame), 0u);
    std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(RawVertexWithFrame));
    return vertices;
}

} // namespace

TEST(RawTangentFrames, CopiesKeepTheFieldsOfTheirSourceVertex)
{
    // The mirrored kite: vertices 0 and 2 are split once each.
    const std::vector<RawVertex> input = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0, 9}, {0, 0}, 0.25f},
        {{1, 1, 0}, {0, 0, 1}, {2, 0, 0, 9}, {1, 0.5f}, 0.5f},
        {{0, 2, 0}, {0, 0, 1}, {3, 0, 0, 9}, {0, 1}, 0.75f},
        {{-1, 1, 0}, {0, 0, 1}, {4, 0, 0, 9}, {1, 0.5f}, 1.0f},
    };
    std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    std::vector<uint8_t> out;
    std::vector<std::string> problems;
    std::string error;
    ASSERT_TRUE(addTangentFrames(bytesOf(input), kLayout, indices, out, &problems, error)) << error;

    // Split copies are appended, so corners 0 and 2 of the second triangle now point at new
    // vertices 4 and 5.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 4, 5, 3}));
    const std::vector<RawVertexWithFrame> frames = framesOf(out);
    ASSERT_EQ(frames.size(), 6u);
    const uint32_t origin[] = {0, 1, 2, 3, 0, 2};
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(std::memcmp(&frames[i].vertex, &input[origin[i]], sizeof(RawVertex)), 0) << i;
        // Vertices 3, 4 and 5 belong only to the mirrored triangle, so their tangent points along
        // -x, while the binormal is +y everywhere.
        const float expectedTangentX = (i == 3 || i >= 4) ? -1.0f : 1.0f;
        EXPECT_NEAR(frames[i].tangent[0], expectedTangentX, 1e-6f) << i;
        EXPECT_NEAR(frames[i].binormal[1], 1.0f, 1e-6f) << i;
    }
    EXPECT_TRUE(problems.empty());
}

TEST(RawTangentFrames, MissingNormalsAndCoordinatesCountAsZero)
{
    // Positions only: zero normals are reported and replaced, zero gradients fall back.
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<uint32_t> indices = {0, 1, 2};
    std::vector<uint8_t> out;
    std::vector<std::string> problems;
    std::string error;
    // Stride 12 holds only a position, and each vertex grows to 12 + 24 = 36 bytes.
    ASSERT_TRUE(addTangentFrames(bytesOf(positions), RawVertexLayout{12, 0, {}, {}}, indices, out, &problems, error));
    ASSERT_EQ(out.size(), 3u * 36);
    EXPECT_EQ(problems.size(), 3u);
    float frame[6];
    // Skips the first vertex's 12-byte position to read its frame, the fallback for zero gradients
    // under the replacement normal.
    std::memcpy(frame, out.data() + 12, sizeof(frame));
    EXPECT_EQ(std::vector<float>(frame, frame + 6), (std::vector<float>{-1, 0, 0, 0, -1, 0}));
}

TEST(RawTangentFrames, RefusesLayoutsThatDoNotFitTheBytes)
{
    const std::vector<uint8_t> eightyBytes(80, 0);
    struct Case
    {
        const char* name;
        size_t byteCount;
        RawVertexLayout layout;
        const char* error;
    };
    // Stride 0 and 79 bytes fail the whole-vertex check. A uv pair at 33 ends at byte 41 of a
    // 40-byte vertex. A position offset of 0xFFFFFFF8 plus its 12 bytes would wrap to 4 in 32-bit
    // arithmetic, yet must still be refused.
    const Case cases[] = {
        {"no stride", 80, {0, 0, 12, 28}, "80 vertex bytes are not whole vertices of 0 bytes"},
        {"partial vertex", 79, kLayout, "79 vertex bytes are not whole vertices of 40 bytes"},
        {"uv past the end", 80, {40, 0, 12, 33}, "position, normal or texture coordinates lie outside the 40-byte vertex"},
        {"huge offset", 80, {40, 0xFFFFFFF8u, 12, 28}, "position, normal or texture coordinates lie outside the 40-byte vertex"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> indices = {0, 1, 1};
        std::vector<uint8_t> out = {7};
        std::string error;
        EXPECT_FALSE(addTangentFrames(std::span(eightyBytes).first(c.byteCount), c.layout, indices, out, nullptr, error))
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // A failed call leaves the prefilled output and the index list exactly as they were.
        EXPECT_EQ(out, std::vector<uint8_t>{7}) << c.name;
        EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 1})) << c.name;
    }
}
