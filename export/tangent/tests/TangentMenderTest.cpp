#include "export/tangent/TangentMender.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

const Vector3 kUp(0, 0, 1);

MenderVertex vertex(float x, float y, float s, float t, Vector3 normal = kUp)
{
    MenderVertex v;
    v.position = {x, y, 0};
    v.normal = normal;
    v.s = s;
    v.t = t;
    return v;
}

struct Mended
{
    std::vector<MenderVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> mapping;
    std::vector<std::string> problems;
};

Mended mend(std::vector<MenderVertex> vertices, std::vector<uint32_t> indices)
{
    Mended result{std::move(vertices), std::move(indices), {}, {}};
    EXPECT_TRUE(TangentMender().mend(result.vertices, result.indices, result.mapping, &result.problems));
    return result;
}

void expectVectorNear(const Vector3& actual, const Vector3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void expectFrame(const Mended& m, uint32_t index, const Vector3& tangent, const Vector3& binormal)
{
    ASSERT_LT(index, m.vertices.size());
    expectVectorNear(m.vertices[index].tangent, tangent, "tangent of vertex " + std::to_string(index));
    expectVectorNear(m.vertices[index].binormal, binormal, "binormal of vertex " + std::to_string(index));
}

} // namespace

TEST(TangentMender, FlatQuadWithContinuousTextureKeepsItsVertices)
{
    const Mended m = mend({vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(1, 1, 1, 1), vertex(0, 1, 0, 1)},
                          {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(m.mapping, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    for (uint32_t i = 0; i < 4; ++i)
    {
        expectFrame(m, i, {1, 0, 0}, {0, 1, 0});
        EXPECT_EQ(m.vertices[i].normal, kUp);
    }
    EXPECT_TRUE(m.problems.empty());
}

TEST(TangentMender, MirroredTextureSplitsBothSharedVertices)
{
    // A kite split along the y axis; the texture of the left triangle is the right one's
    // mirrored in s, so the tangents at the shared corners point in opposite directions
    // while the binormals agree.
    const Mended m = mend({vertex(0, 0, 0, 0), vertex(1, 1, 1, 0.5f), vertex(0, 2, 0, 1), vertex(-1, 1, 1, 0.5f)},
                          {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(m.mapping, (std::vector<uint32_t>{0, 1, 2, 3, 0, 2}));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 4, 5, 3}));
    for (const uint32_t i : {0u, 1u, 2u})
        expectFrame(m, i, {1, 0, 0}, {0, 1, 0});
    for (const uint32_t i : {3u, 4u, 5u})
        expectFrame(m, i, {-1, 0, 0}, {0, 1, 0});
    for (const uint32_t i : {4u, 5u})
        EXPECT_EQ(m.vertices[i].position, m.vertices[m.mapping[i]].position);
}

TEST(TangentMender, TrianglesTouchingAtOnePositionAreNeverGrouped)
{
    // Same texture directions, but only vertex 0 in common: it is split all the same.
    const Mended m = mend({vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(1, 1, 1, 1), vertex(-1, -1, -1, -1),
                           vertex(0, -1, 0, -1)},
                          {0, 1, 2, 0, 3, 4});
    EXPECT_EQ(m.mapping, (std::vector<uint32_t>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 5, 3, 4}));
    for (uint32_t i = 0; i < 6; ++i)
        expectFrame(m, i, {1, 0, 0}, {0, 1, 0});
}

TEST(TangentMender, SplitsForBinormalsFollowCopiesBackToTheirInputVertex)
{
    // A fan of three triangles around vertex 0 with texture mappings (x, y), (-x, y) and
    // (-x, -y): the first splits off at the tangents, the last at the binormals, and the
    // binormal split copies a vertex that is itself a copy.
    const Mended m = mend({vertex(0, 0, 0, 0), vertex(1, 1, 1, 1), vertex(0, 1, 0, 1), vertex(-1, 0, 1, 0),
                           vertex(-1, -1, 1, 1)},
                          {0, 1, 2, 0, 2, 3, 0, 3, 4});
    // Positions are visited in x, y order: (-1, -1), (-1, 0), (0, 0), (0, 1), (1, 1).
    EXPECT_EQ(m.mapping, (std::vector<uint32_t>{0, 1, 2, 3, 4, 3, 0, 0, 2}));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 6, 8, 3, 7, 5, 4}));
    expectFrame(m, 0, {1, 0, 0}, {0, 1, 0});
    expectFrame(m, 6, {-1, 0, 0}, {0, 1, 0});
    expectFrame(m, 7, {-1, 0, 0}, {0, -1, 0});
    expectFrame(m, 3, {-1, 0, 0}, {0, 1, 0});
    expectFrame(m, 5, {-1, 0, 0}, {0, -1, 0});
    expectFrame(m, 8, {-1, 0, 0}, {0, 1, 0});
}

TEST(TangentMender, TriangleJoiningThroughBothNeighboursCountsTwice)
{
    // Three triangles around vertex 0, each sharing an edge with the other two. The third
    // in list order meets both neighbours already in the first group and joins it through
    // each, so its gradient (4, -2) weighs twice beside (1, 0) and (1, 0).
    const Mended m = mend({vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(0, 1, 0.5f, 1), vertex(-1, -1, -1, -1.5f)},
                          {0, 1, 2, 0, 3, 1, 0, 2, 3});
    EXPECT_EQ(m.vertices.size(), 4u);
    const float root29 = std::sqrt(29.0f);
    expectVectorNear(m.vertices[0].tangent, {5 / root29, -2 / root29, 0}, "tangent");
    EXPECT_NEAR(m.vertices[0].tangent.dot(m.vertices[0].binormal), 0, 1e-6f);
}

TEST(TangentMender, ZeroNormalIsReportedAndReplaced)
{
    const Mended m = mend({vertex(0, 0, 0, 0), vertex(1, 0, 1, 0, {0, 0, 0}), vertex(0, 1, 0, 1)}, {0, 1, 2});
    ASSERT_EQ(m.problems.size(), 1u);
    EXPECT_EQ(m.problems[0],
              "found zero length normal when calculating tangent basis!,\t\t\tyou must pass in valid normals "
              "to be used when calculating\t\t\ttangents and binormals.\nPlacing 0.0.1 as normal\n");
    EXPECT_EQ(m.vertices[1].normal, kUp);
    expectFrame(m, 1, {1, 0, 0}, {0, 1, 0});

    // Each such vertex is reported once.
    const Mended two = mend({vertex(0, 0, 0, 0, {0, 0, 0}), vertex(1, 0, 1, 0, {0, 0, 0.0005f}), vertex(0, 1, 0, 1)},
                            {0, 1, 2});
    EXPECT_EQ(two.problems.size(), 2u);
}

TEST(TangentMender, OrthogonalisationAndItsFallbacks)
{
    const float h = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        float s[3], t[3];
        Vector3 normal;
        Vector3 tangent, binormal;
    };
    const Case cases[] = {
        // Texture coordinates all equal: no gradients at all.
        {"zero gradients", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, kUp, {-1, 0, 0}, {0, -1, 0}},
        {"zero gradients, normal along y", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
        // t constant: only the binormal has a direction.
        {"tangent missing", {0, 1, 0}, {0, 0, 0}, kUp, {1, 0, 0}, {0, 1, 0}},
        // (s, t) = (y, -y): equal gradients, so the binormal vanishes beside the tangent.
        {"binormal missing", {0, 0, 1}, {0, 0, -1}, kUp, {-1, 0, 0}, {0, -1, 0}},
        // The same under a normal tilted towards the tangent: the projected pair stays
        // parallel, so the binormal is rebuilt from the normal.
        {"parallel pair", {0, 0, 1}, {0, 0, -1}, {h, 0, h}, {-h, 0, h}, {0, -1, 0}},
        // Sheared texture: the binormal is straightened against the tangent.
        {"sheared", {0, 1, 1}, {0, 0, 1}, kUp, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        const Mended m = mend({vertex(0, 0, c.s[0], c.t[0], c.normal), vertex(1, 0, c.s[1], c.t[1], c.normal),
                               vertex(0, 1, c.s[2], c.t[2], c.normal)},
                              {0, 1, 2});
        ASSERT_EQ(m.vertices.size(), 3u) << c.name;
        for (uint32_t i = 0; i < 3; ++i)
        {
            expectVectorNear(m.vertices[i].tangent, c.tangent, std::string(c.name) + " tangent");
            expectVectorNear(m.vertices[i].binormal, c.binormal, std::string(c.name) + " binormal");
        }
        EXPECT_TRUE(m.problems.empty()) << c.name;
    }
}

TEST(TangentMender, SharesEdgeComparesPositionsNotIndices)
{
    // Vertices 0-2 and 3-5 lie at the same three positions; 6 lies elsewhere.
    const std::vector<MenderVertex> vertices = {vertex(0, 0, 0, 0), vertex(1, 0, 0, 0), vertex(0, 1, 0, 0),
                                                vertex(0, 0, 0, 0), vertex(1, 0, 0, 0), vertex(0, 1, 0, 0),
                                                vertex(5, 5, 0, 0)};
    const auto triangle = [](uint32_t a, uint32_t b, uint32_t c) {
        TangentMender::Triangle t;
        t.index[0] = a;
        t.index[1] = b;
        t.index[2] = c;
        return t;
    };
    struct Case
    {
        const char* name;
        TangentMender::Triangle a, b;
        bool shares;
    };
    const Case cases[] = {
        {"same positions, other indices", triangle(0, 1, 2), triangle(3, 4, 5), true},
        {"edge walked the other way", triangle(0, 1, 6), triangle(4, 3, 6), true},
        {"one edge in common", triangle(0, 1, 6), triangle(3, 5, 6), true},
        {"corner in common only", triangle(0, 1, 2), triangle(3, 6, 6), false},
        {"nothing in common", triangle(0, 1, 2), triangle(6, 6, 6), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TangentMender::SharesEdge(c.a, c.b, vertices), c.shares) << c.name;
        EXPECT_EQ(TangentMender::SharesEdge(c.b, c.a, vertices), c.shares) << c.name;
    }
}

TEST(TangentMender, LargeFanAroundOnePositionStaysOneGroup)
{
    // Many triangles around one centre: grouping walks them all from neighbour to
    // neighbour without running out of stack or comparing every pair.
    const uint32_t count = 100000;
    std::vector<MenderVertex> vertices = {vertex(0, 0, 0, 0)};
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < count; ++i)
    {
        const double angle = 2 * M_PI * i / count;
        const float x = float(std::cos(angle));
        const float y = float(std::sin(angle));
        vertices.push_back(vertex(x, y, x, y));
        indices.insert(indices.end(), {0, i + 1, i + 1 == count ? 1 : i + 2});
    }
    const Mended m = mend(vertices, indices);
    EXPECT_EQ(m.vertices.size(), vertices.size());
    EXPECT_EQ(m.indices, indices);
    expectFrame(m, 0, {1, 0, 0}, {0, 1, 0});
}

TEST(TangentMender, BrokenIndexListsAreCallerErrors)
{
    testsupport::TempDir dir(true);
    std::vector<MenderVertex> vertices = {vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(0, 1, 0, 1)};
    std::vector<uint32_t> mapping;
    std::vector<uint32_t> partial = {0, 1};
    EXPECT_EXIT(TangentMender().mend(vertices, partial, mapping), testing::ExitedWithCode(255), "");
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Assert: indices.size() % 3 == 0 : "), std::string::npos);

    std::vector<uint32_t> outside = {0, 1, 3};
    EXPECT_EXIT(TangentMender().mend(vertices, outside, mapping), testing::ExitedWithCode(255), "");
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Assert: index < vertices.size() : index 3 of 3 vertices"),
              std::string::npos);
}
