/*
 * Tests the vertex welder four ways: which single change to a corner keeps it apart from an
 * otherwise equal one, that a corner is matched only against its own bucket, that coordinates too
 * far out for the bucket grid still weld when exactly equal, and that on a crowded random mesh the
 * output equals a simple reference search. The reference walks each bucket from its oldest vertex,
 * so agreement also shows the welder picks the first match rather than any match.
 */
#include "export/mesh/VertexWeld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{

// Gives every test corner the same normal, first uv pair and blend indices, so each case below can
// change exactly one thing against a shared base.
ExportVertex vertexAt(const Vector3& position)
{
    ExportVertex v;
    v.position = position;
    v.normal = Vector3(0, 1, 0);
    v.uv[0] = Vector2(0.25f, 0.5f);
    v.blendIndices = {2, 0, 0, 0};
    return v;
}

// The rule as stated: each bucket searched from its first vertex.
void referenceWeld(const std::vector<ExportVertex>& corners, std::vector<ExportVertex>& vertices,
                   std::vector<uint32_t>& indices,
                   const std::function<bool(const ExportVertex&, const ExportVertex&)>& same)
{
    // Bucket lists hold vertex indices in the order the vertices were added, which is what makes
    // the first listed match the earliest vertex.
    std::vector<std::vector<uint32_t>> buckets(4096);
    for (const ExportVertex& corner : corners)
    {
        // Only the corner's own bucket is scanned, so an equal-enough vertex filed under a
        // neighbouring bucket is never found; SearchesOnlyTheCornersOwnBucket relies on this.
        std::vector<uint32_t>& bucket = buckets[weldBucket(corner.position)];
        uint32_t found = UINT32_MAX;
        for (uint32_t candidate : bucket)
        {
            if (same(vertices[candidate], corner))
            {
                found = candidate;
                break;
            }
        }
        // No match: the corner becomes a new vertex and is filed under its own bucket for later
        // corners.
        if (found == UINT32_MAX)
        {
            found = static_cast<uint32_t>(vertices.size());
            vertices.push_back(corner);
            bucket.push_back(found);
        }
        indices.push_back(found);
    }
}

} // namespace

TEST(VertexWeld, WhatKeepsTwoCornersApart)
{
    const ExportVertex base = vertexAt(Vector3(1.5f, 2.25f, -3.0f));
    // Its address is used only as a node pointer value for the bound-node case.
    static const SceneNode* const someNode = reinterpret_cast<const SceneNode*>(&base);
    // Each case names one change, applies it to a copy of base, and says whether the copy should
    // still weld with base.
    const struct
    {
        const char* change;
        std::function<void(ExportVertex&)> apply;
        bool welds;
    } cases[] = {
        {"nothing", [](ExportVertex&) {}, true},
        {"position within 0.0001", [](ExportVertex& v) { v.position.x += 0.00005f; }, true},
        {"position beyond 0.0001", [](ExportVertex& v) { v.position.y += 0.00015f; }, false},
        {"normal slightly turned", [](ExportVertex& v) { v.normal = Vector3(0, 0.99999f, 0.0044f); }, true},
        {"normal turned", [](ExportVertex& v) { v.normal = Vector3(0, 0.999f, 0.0447f); }, false},
        {"uv set 3", [](ExportVertex& v) { v.uv[3].y = 0.001f; }, false},
        {"uv set 0 within 0.0001", [](ExportVertex& v) { v.uv[0].x += 0.00005f; }, true},
        {"tangent", [](ExportVertex& v) { v.tangent.z = 0.001f; }, false},
        {"binormal", [](ExportVertex& v) { v.binormal.x = 0.001f; }, false},
        {"uv animation type", [](ExportVertex& v) { v.uvAnimationType = 1; }, false},
        {"bound node", [](ExportVertex& v) { v.boundNode = someNode; }, false},
        {"skin part", [](ExportVertex& v) { v.skinPart = 1; }, false},
        {"blend index", [](ExportVertex& v) { v.blendIndices[3] = 1; }, false},
    };
    for (const auto& c : cases)
    {
        ExportVertex other = base;
        c.apply(other);
        std::vector<ExportVertex> vertices;
        std::vector<uint32_t> indices;
        // The corners are base, the changed copy, then base again; the third must reuse vertex 0
        // whether or not the copy was kept apart.
        weldVertices(std::vector<ExportVertex>{base, other, base}, vertices, indices);
        EXPECT_EQ(vertices.size(), c.welds ? 1u : 2u) << c.change;
        // A weld gives indices 0, 0, 0; a separation gives 0, 1, 0.
        EXPECT_EQ(indices, c.welds ? (std::vector<uint32_t>{0, 0, 0}) : (std::vector<uint32_t>{0, 1, 0})) << c.change;
    }
}

TEST(VertexWeld, SearchesOnlyTheCornersOwnBucket)
{
    // 100 x truncates to 0 and to 1: neighbours across a bucket border stay apart.
    const ExportVertex below = vertexAt(Vector3(0.0099999f, 0, 0));
    const ExportVertex above = vertexAt(Vector3(0.0100001f, 0, 0));
    // Guards the premise: if both positions shared a bucket the next check would prove nothing
    // about bucket borders.
    ASSERT_NE(weldBucket(below.position), weldBucket(above.position));
    std::vector<ExportVertex> vertices;
    std::vector<uint32_t> indices;
    weldVertices(std::vector<ExportVertex>{below, above}, vertices, indices);
    EXPECT_EQ(vertices.size(), 2u);

    // Negative and huge coordinates have buckets too.
    EXPECT_EQ(weldBucket(Vector3(-0.5f, 0, 0)), uint32_t(-50) & 0xFFF);
    // A huge x must not break the bucket: with x at 1e30 and y at 0.2 the expected bucket is 20.
    EXPECT_EQ(weldBucket(Vector3(1e30f, 0.2f, 0)), 20u);
}

// Beyond the search grid (about 4e11) equal coordinates still weld; the next float is
// far outside the tolerance.
TEST(VertexWeld, FarCornersWeldWhenEqual)
{
    // Magnitudes chosen across the range up to near the largest float, both signs.
    for (float far : {1e12f, -1e30f, 3e38f})
    {
        const ExportVertex a = vertexAt(Vector3(far, 0.5f, far));
        ExportVertex next = a;
        // The neighbouring float toward zero; at these magnitudes adjacent floats differ by far
        // more than 0.0001, so this corner stays a separate vertex.
        next.position.z = std::nextafter(far, 0.0f);
        std::vector<ExportVertex> vertices;
        std::vector<uint32_t> indices;
        // The fourth corner differs only by 0.00001 in y, inside the tolerance, so indices must
        // come out as 0, 1, 0, 0.
        weldVertices(std::vector<ExportVertex>{a, next, a, vertexAt(Vector3(far, 0.50001f, far))}, vertices, indices);
        EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 0, 0})) << far;
    }
}

TEST(VertexWeld, MatchesTheBucketSearchOnCrowdedCorners)
{
    // Corners on a fine lattice around the tolerance with a few normals and uvs, so that
    // several vertices of a bucket match a corner and the first one must win.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(0, 40);
    std::uniform_int_distribution<int> pick(0, 2);
    std::vector<ExportVertex> corners;
    for (int i = 0; i < 6000; ++i)
    {
        // Lattice steps of 0.00004 mean corners two steps apart (0.00008) weld and three steps
        // apart (0.00012) do not; y takes 0, 0.02 or 0.04.
        ExportVertex v = vertexAt(Vector3(step(random) * 0.00004f, 0.02f * pick(random), -step(random) * 0.00004f));
        // About a third of the corners get a normal at right angles to the rest, which must never
        // weld with them.
        v.normal = pick(random) == 0 ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        v.uv[0].x = 0.00004f * static_cast<float>(pick(random));
        corners.push_back(v);
    }
    std::vector<ExportVertex> vertices, expectedVertices;
    std::vector<uint32_t> indices, expectedIndices;
    weldVertices(corners, vertices, indices);
    // The corners differ only in position, normal and first uv pair.
    referenceWeld(corners, expectedVertices, expectedIndices, [](const ExportVertex& a, const ExportVertex& b) {
        const Vector3 d = a.position - b.position;
        const float du = a.uv[0].x - b.uv[0].x;
        return d.dot(d) < 1e-8f && a.normal.dot(b.normal) > 1.0f - 0.0001f && du * du < 1e-8f;
    });
    // Equal index lists mean every corner chose the same vertex as the first-match reference, not
    // just some vertex within tolerance.
    EXPECT_EQ(indices, expectedIndices);
    ASSERT_EQ(vertices.size(), expectedVertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        EXPECT_EQ(vertices[i].position, expectedVertices[i].position);
}
