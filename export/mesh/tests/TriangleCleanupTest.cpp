#include "export/mesh/TriangleCleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

std::vector<ExportVertex> corners(const std::vector<Vector3>& positions)
{
    std::vector<ExportVertex> result(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        result[i].position = positions[i];
    return result;
}

std::vector<Vector3> positions(const std::vector<ExportVertex>& corners)
{
    std::vector<Vector3> result;
    for (const ExportVertex& v : corners)
        result.push_back(v.position);
    return result;
}

// The rule as stated, comparing every pair of triangles.
std::vector<Vector3> referenceCleanup(const std::vector<Vector3>& in)
{
    const auto close = [](const Vector3& a, const Vector3& b) {
        const Vector3 d = a - b;
        return d.dot(d) < 0.0001f * 0.0001f;
    };
    std::vector<Vector3> kept;
    for (size_t t = 0; t + 2 < in.size(); t += 3)
    {
        const Vector3* a = &in[t];
        if (close(a[0], a[1]) || close(a[1], a[2]) || close(a[0], a[2]))
            continue;
        const Vector3 centre = (a[0] + a[1] + a[2]) * (1.0f / 3.0f);
        bool duplicate = false;
        for (size_t k = 0; k < kept.size() && !duplicate; k += 3)
        {
            const Vector3* b = &kept[k];
            const Vector3 other = (b[0] + b[1] + b[2]) * (1.0f / 3.0f);
            if (std::abs(other.x - centre.x) > 0.5f || std::abs(other.z - centre.z) > 0.5f)
                continue;
            int pairs = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    pairs += close(a[i], b[j]) ? 1 : 0;
            duplicate = pairs > 2;
        }
        if (!duplicate)
            kept.insert(kept.end(), a, a + 3);
    }
    return kept;
}

} // namespace

TEST(TriangleCleanup, DropsDegenerateAndDuplicateTriangles)
{
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1), d(1, 0, 1);
    const Vector3 nearA(0.00005f, 0, 0);       // within the tolerance of a
    const Vector3 pastA(0.00015f, 0, 0);       // just beyond it
    const Vector3 above(0, 3, 0);              // same x and z as a, other height
    const std::vector<Vector3> in = {
        a, b, c,          // kept
        c, a, b,          // the same corners in another order: duplicate
        b, d, c,          // shares an edge: kept
        nearA, c, b,      // within tolerance of the first: duplicate
        a, nearA, d,      // two corners closer than 0.0001: degenerate
        a, a, a,          // degenerate
        above, b, c,      // a wall above the first: kept
        pastA, b, c,      // one corner beyond the tolerance: kept
        c, b, above,      // duplicate of the wall
    };
    std::vector<ExportVertex> list = corners(in);
    list.push_back(ExportVertex());  // a partial triangle at the end goes too
    EXPECT_EQ(removeDegenerateAndDuplicateTriangles(list), 5u);
    EXPECT_EQ(positions(list), (std::vector<Vector3>{a, b, c, b, d, c, above, b, c, pastA, b, c}));

    std::vector<ExportVertex> empty;
    EXPECT_EQ(removeDegenerateAndDuplicateTriangles(empty), 0u);
    EXPECT_TRUE(empty.empty());
}

TEST(TriangleCleanup, MatchesThePairwiseRuleOnCrowdedMeshes)
{
    // Corners drawn from a small lattice (with some jitter around the tolerance) so that
    // triangles often share corners, repeat, or come close to repeating; the lattice is
    // spread so some repeats lie more than 0.5 apart and some less.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(0, 5);
    std::uniform_int_distribution<int> jitter(-2, 2);
    for (int round = 0; round < 20; ++round)
    {
        const float spacing = round % 2 == 0 ? 0.1f : 0.7f;
        std::vector<Vector3> in;
        for (int i = 0; i < 3 * 400; ++i)
        {
            in.emplace_back(cell(random) * spacing + jitter(random) * 0.00004f, cell(random) % 3 * spacing,
                            cell(random) * spacing + jitter(random) * 0.00004f);
        }
        // Exact repeats in every corner rotation.
        for (int i = 0; i < 100; ++i)
        {
            const size_t t = 3 * static_cast<size_t>(cell(random) * 50 + i % 50);
            const int r = i % 3;
            in.insert(in.end(), {in[t + r], in[t + (r + 1) % 3], in[t + (r + 2) % 3]});
        }
        std::vector<ExportVertex> list = corners(in);
        removeDegenerateAndDuplicateTriangles(list);
        EXPECT_EQ(positions(list), referenceCleanup(in)) << "round " << round;
    }
}

TEST(TriangleCleanup, PositionsThatAreNotNumbersStayAndDoNotStopIt)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    std::vector<ExportVertex> list = corners({{nan, 0, 0}, {1, 0, 0}, {0, 0, 1},    //
                                              {inf, 0, 0}, {1, 0, 0}, {0, 0, -inf},  //
                                              {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(removeDegenerateAndDuplicateTriangles(list), 1u);
    EXPECT_EQ(list.size(), 9u);
}

TEST(TriangleCleanup, PartsInTheirOwnSpaceRepeatOnlyTheirOwnTriangles)
{
    // Two parts made from one mesh (wheels, windows): the same corners, each in its own
    // part's space, with a repeat inside the first part and a bound copy.
    const std::vector<Vector3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    std::vector<ExportVertex> list;
    const SceneNode* bone = reinterpret_cast<const SceneNode*>(&triangle);  // any distinct node
    for (const auto& [part, bound] : std::vector<std::pair<int, const SceneNode*>>{
             {0, nullptr}, {1, nullptr}, {0, nullptr}, {0, bone}})
    {
        for (const Vector3& p : triangle)
        {
            ExportVertex v;
            v.position = p;
            v.blendIndices[0] = part;
            v.boundNode = bound;
            list.push_back(v);
        }
    }
    std::vector<ExportVertex> shared = list;
    EXPECT_EQ(removeDegenerateAndDuplicateTriangles(list, CornerSpace::PerPart), 1u);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[3].blendIndices[0], 1);
    EXPECT_EQ(list[6].boundNode, bone);
    EXPECT_EQ(removeDegenerateAndDuplicateTriangles(shared, CornerSpace::Shared), 3u);
}
