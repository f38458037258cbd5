#include "export/collision/CollisionSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace
{

// Faces given by their corners, as the mesh and boxes a split search reads.
struct Faces
{
    std::vector<Vector3> positions;
    std::vector<uint32_t> corners;
    std::vector<TreeBox> boxes;

    void add(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        const auto at = static_cast<uint32_t>(positions.size());
        positions.insert(positions.end(), {a, b, c});
        corners.insert(corners.end(), {at, at + 1, at + 2});
        boxes.push_back(mesh().face(at / 3).box);
    }
    TreeMesh mesh() const { return {positions, corners}; }
    TreeFace operator[](uint32_t index) const { return mesh().face(index); }
    size_t size() const { return boxes.size(); }
};

// Every candidate plane evaluated from the definition, every face tested at each one.
SplitChoice bruteForceSplit(const Faces& faces, const std::vector<uint32_t>& list, const TreeBox& box)
{
    SplitChoice best;
    best.cost = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        const unsigned t = unsigned(axis);
        std::vector<float> candidates;
        for (uint32_t f : list)
        {
            candidates.push_back(faces[f].box.min[t]);
            candidates.push_back(faces[f].box.max[t]);
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (float p : candidates)
        {
            if (p < box.min[t] || p > box.max[t])
                continue;
            TreeBox sides[2] = {box, box};
            sides[0].max[t] = p;
            sides[1].min[t] = p;
            uint32_t below = 0, above = 0, inPlane = 0;
            for (uint32_t f : list)
            {
                if (faces[f].box.max[t] + kPlaneTolerance < p)
                    ++below;
                else if (!(faces[f].box.min[t] - kPlaneTolerance < p))
                    ++above;
                else
                {
                    const FaceSides where = classifyFace(faces[f], axis, p, sides);
                    inPlane += where.inPlane;
                    below += where.below;
                    above += where.above;
                }
            }
            for (unsigned side = 0; side < (inPlane ? 2u : 1u); ++side)
            {
                const uint32_t l = below + (side == 0 ? inPlane : 0);
                const uint32_t r = above + (side == 1 ? inPlane : 0);
                const float cost = halfArea(sides[0]) * float(l) + halfArea(sides[1]) * float(r);
                if (cost < best.cost)
                    best = {axis, p, side, l, r, cost, {sides[0], sides[1]}};
            }
        }
    }
    return best;
}

} // namespace

// The sweep finds the same plane, side and counts as testing every face at every
// candidate, on random soups of triangles, snapped to a coarse grid so that faces share
// planes and lie in them, with a node box smaller than the faces' extent.
// Half the rounds use arbitrary coordinates, where the exact triangle/box test decides
// more straddlers.
TEST(CollisionSplit, SweepMatchesEveryCandidateTestedInFull)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 8);
    std::uniform_real_distribution<float> anywhere(-0.2f, 2.2f);
    for (int round = 0; round < 400; ++round)
    {
        Faces faces;
        const int count = 2 + round % 40;
        const bool snapped = round % 2 == 0;
        for (int f = 0; f < count; ++f)
        {
            const auto point = [&] {
                if (!snapped)
                    return Vector3(anywhere(random), anywhere(random), anywhere(random));
                return Vector3(float(coordinate(random)), float(coordinate(random)), float(coordinate(random))) *
                       0.25f;
            };
            Vector3 a = point(), b = point(), c = point();
            if (f % 3 == 0)
                b.y = c.y = a.y;  // flat on y
            faces.add(a, b, c);
        }
        std::vector<uint32_t> list(faces.size());
        std::iota(list.rbegin(), list.rend(), 0u);
        // A node box smaller than the faces' extent, as below the root.
        const TreeBox box = {{0.25f, 0, 0.5f}, {1.75f, 2, 1.5f}};

        const SplitChoice expected = bruteForceSplit(faces, list, box);
        NodeFaces node;
        node.list = list;
        node.sort(faces.boxes);
        const SplitChoice found = SplitSearch(faces.mesh(), faces.boxes).findBestSplit(node, box);
        ASSERT_EQ(found.axis, expected.axis) << round;
        EXPECT_EQ(found.position, expected.position) << round;
        EXPECT_EQ(found.inPlaneSide, expected.inPlaneSide) << round;
        EXPECT_EQ(found.belowCount, expected.belowCount) << round;
        EXPECT_EQ(found.aboveCount, expected.aboveCount) << round;
        EXPECT_EQ(found.cost, expected.cost) << round;
    }
}

// Straddlers go to both sides, faces in the plane after the others to the chosen side,
// and a face outside both side boxes to the side of its centre; the children's lists
// keep the order by minimum z (here all 0, so by index), their sorted orders the node's.
TEST(CollisionSplit, DistributesStraddlersPlaneFacesAndStrays)
{
    Faces faces;
    faces.add({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});  // below
    faces.add({2, 0, 1}, {2, 0, 0}, {2, 1, 0});  // in the plane x = 2
    faces.add({1, 0, 0}, {3, 0, 0}, {3, 0, 1});  // across
    faces.add({3, 0, 0}, {4, 0, 0}, {4, 0, 1});  // above
    faces.add({1, 9, 0}, {1.5f, 9, 0}, {1, 9, 1});  // beyond the node box in y: centre below
    faces.add({3, 9, 0}, {3.5f, 9, 0}, {3, 9, 1});  // beyond in y: centre above
    SplitChoice choice;
    choice.axis = 0;
    choice.position = 2;
    choice.sides[0] = {{0, -1, 0}, {2, 1, 1}};
    choice.sides[1] = {{2, -1, 0}, {4, 1, 1}};
    NodeFaces node;
    node.list = {5, 4, 3, 2, 1, 0};
    node.sort(faces.boxes);
    SplitSearch search(faces.mesh(), faces.boxes);
    for (unsigned side : {0u, 1u})
    {
        choice.inPlaneSide = side;
        NodeFaces children[2];
        search.distribute(node, choice, children);
        std::vector<uint32_t> expected[2] = {{0, 2, 4}, {2, 3, 5}};
        expected[side].push_back(1);
        EXPECT_EQ(children[0].list, expected[0]) << side;
        EXPECT_EQ(children[1].list, expected[1]) << side;
        // By minimum x, equal minimums by index.
        const std::vector<uint32_t> byMinX[2] = {{0, 2, 4, 1}, {2, 1, 3, 5}};
        EXPECT_EQ(children[side].byMin[0], byMinX[side]) << side;
    }
}

// A flat face on the boundary of a side box belongs to it: the flat axis is widened.
TEST(CollisionSplit, FlatFaceOnTheNodeBoundaryStays)
{
    Faces faces;
    faces.add({0, 1.000005f, 0}, {1, 1.000005f, 0}, {0, 1.000005f, 1});  // on top
    faces.add({0, 1.1f, 0}, {1, 1.1f, 0}, {0, 1.1f, 1});  // above
    const TreeBox sides[2] = {{{0, 0, 0}, {0.5f, 1, 1}}, {{0.5f, 0, 0}, {2, 1, 1}}};
    const FaceSides where = classifyFace(faces[0], 0, 0.5f, sides);
    EXPECT_FALSE(where.inPlane);
    EXPECT_TRUE(where.below);
    EXPECT_TRUE(where.above);
    const FaceSides away = classifyFace(faces[1], 0, 0.5f, sides);
    EXPECT_FALSE(away.below || away.above);
}
