#include "export/collision/CollisionTreeBuilder.h"

#include "foundation/OutStream.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace
{

struct Mesh
{
    std::vector<Vector3> positions;
    std::vector<uint32_t> corners;  // 3 per face

    size_t faceCount() const { return corners.size() / 3; }
    void triangle(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        const auto at = static_cast<uint32_t>(positions.size());
        positions.insert(positions.end(), {a, b, c});
        corners.insert(corners.end(), {at + 2, at + 1, at});
    }
    // A small triangle at (x, y, z).
    void chip(float x, float y, float z, float size = 0.1f)
    {
        triangle({x, y, z}, {x + size, y, z}, {x, y + size, z + size});
    }
};

CollisionTree build(const Mesh& mesh, int ordinal = 0, std::vector<std::string>* problems = nullptr,
                    std::vector<std::string>* console = nullptr)
{
    CollisionTree tree;
    const CollisionTreeOptions options = CollisionTreeOptions::forMesh(mesh.faceCount(), ordinal);
    EXPECT_TRUE(CollisionTreeBuilder(mesh.positions, mesh.corners, options).build(tree, problems, console));
    return tree;
}

// The faces of every leaf under node (a stored index), checking the tree's structure on
// the way: child indexes in range and after their parent, leaves inside the index list.
void collectLeaves(const CollisionTree& tree, uint32_t node, std::vector<std::vector<uint32_t>>& leaves)
{
    ASSERT_LT(node, tree.nodes.size());
    const CollisionTreeNode& n = tree.nodes[node];
    ASSERT_LT(n.axis(), 3);
    ASSERT_EQ(n.flags & 0x0000FFF0u, 0u);
    for (unsigned side = 0; side < 2; ++side)
    {
        if (n.isLeaf(side))
        {
            const uint32_t first = n.children[side];
            const uint32_t count = n.leafCount(side);
            ASSERT_LE(first + count, tree.faceIndexes.size());
            leaves.emplace_back(tree.faceIndexes.begin() + first, tree.faceIndexes.begin() + first + count);
        }
        else
        {
            ASSERT_EQ(n.leafCount(side), 0u);
            ASSERT_GT(n.children[side], node);
            collectLeaves(tree, n.children[side], leaves);
        }
    }
}

// How many leaves list each face.
std::map<uint32_t, int> leafCounts(const CollisionTree& tree)
{
    std::vector<std::vector<uint32_t>> leaves;
    collectLeaves(tree, 0, leaves);
    std::map<uint32_t, int> counts;
    size_t total = 0;
    for (const auto& leaf : leaves)
    {
        total += leaf.size();
        for (uint32_t face : leaf)
            ++counts[face];
    }
    EXPECT_EQ(total, tree.faceIndexes.size());
    return counts;
}

} // namespace

TEST(CollisionTreeBuilder, OptionsOfTheFirstMeshAndTheOthers)
{
    struct Case
    {
        size_t faces;
        int ordinal;
        float gain;
        int depthLimit;
    };
    for (const Case& c : {Case{100, 0, 0.1f, 8}, Case{100, 1, 0.05f, 12}, Case{1000, 0, 0.1f, 11},
                          Case{1000, 2, 0.05f, 16}})
    {
        const CollisionTreeOptions options = CollisionTreeOptions::forMesh(c.faces, c.ordinal);
        EXPECT_EQ(options.gain, c.gain) << c.faces << " " << c.ordinal;
        EXPECT_EQ(options.depthLimit, c.depthLimit) << c.faces << " " << c.ordinal;
    }
}

// Up to 6 faces the root stays a leaf and is wrapped: one node splitting at the box's
// maximum x, every face below it and an empty leaf above. Checked on the written block.
TEST(CollisionTreeBuilder, FewFacesGiveOneWrappedNode)
{
    Mesh mesh;
    for (int i = 0; i < 6; ++i)
        mesh.chip(float(i), float(i % 2), 0);
    const CollisionTree tree = build(mesh);

    VectorOutBuffer buffer;
    OutStream out(&buffer);
    tree.write(out);
    testsupport::ByteReader in(buffer.bytes());
    for (float expected : {0.0f, 0.0f, 0.0f, 5.1f, 1.1f, 0.1f})
        EXPECT_FLOAT_EQ(in.read<float>(), expected);
    EXPECT_EQ(in.read<uint32_t>(), 1u);
    EXPECT_FLOAT_EQ(in.read<float>(), 5.1f);
    EXPECT_EQ(in.read<uint32_t>(), 0x4u | 0x8u | (6u << 16));
    EXPECT_EQ(in.read<uint32_t>(), 0u);
    EXPECT_EQ(in.read<uint32_t>(), 6u);
    EXPECT_EQ(in.read<uint32_t>(), 6u);
    for (uint16_t face = 0; face < 6; ++face)
        EXPECT_EQ(in.read<uint16_t>(), face);
    EXPECT_EQ(in.remaining(), 0u);
}

// Two clusters far apart along x: the root's plane lies between them and every face is
// listed once.
TEST(CollisionTreeBuilder, SeparatedClustersSplitBetweenThem)
{
    Mesh mesh;
    for (int i = 0; i < 20; ++i)
    {
        mesh.chip(0.2f * float(i % 5), 0.2f * float(i / 5), 0);
        mesh.chip(100 + 0.2f * float(i % 5), 0.2f * float(i / 5), 0);
    }
    const CollisionTree tree = build(mesh);
    ASSERT_FALSE(tree.nodes.empty());
    EXPECT_EQ(tree.nodes[0].axis(), 0);
    EXPECT_GE(tree.nodes[0].split, 0.9f);
    EXPECT_LE(tree.nodes[0].split, 100.0f);
    const std::map<uint32_t, int> counts = leafCounts(tree);
    EXPECT_EQ(counts.size(), mesh.faceCount());
    for (const auto& [face, count] : counts)
        EXPECT_EQ(count, 1) << face;
}

// A long triangle across the plane between two clusters is listed on both sides.
TEST(CollisionTreeBuilder, FaceAcrossThePlaneIsInBothChildren)
{
    Mesh mesh;
    for (int i = 0; i < 20; ++i)
    {
        mesh.chip(0.2f * float(i % 5), 0.2f * float(i / 5), 0);
        mesh.chip(100 + 0.2f * float(i % 5), 0.2f * float(i / 5), 0);
    }
    mesh.triangle({0.5f, 0.5f, 0.5f}, {100.5f, 0.5f, 0.5f}, {50, 0.6f, 0.5f});
    const auto across = static_cast<uint32_t>(mesh.faceCount() - 1);
    const CollisionTree tree = build(mesh);
    ASSERT_EQ(tree.nodes[0].axis(), 0);
    std::vector<std::vector<uint32_t>> below;
    std::vector<std::vector<uint32_t>> above;
    const CollisionTreeNode& root = tree.nodes[0];
    const auto leavesOf = [&](unsigned side, std::vector<std::vector<uint32_t>>& leaves) {
        if (root.isLeaf(side))
            leaves.emplace_back(tree.faceIndexes.begin() + root.children[side],
                                tree.faceIndexes.begin() + root.children[side] + root.leafCount(side));
        else
            collectLeaves(tree, root.children[side], leaves);
    };
    leavesOf(0, below);
    leavesOf(1, above);
    const auto lists = [across](const std::vector<std::vector<uint32_t>>& leaves) {
        for (const auto& leaf : leaves)
            if (std::find(leaf.begin(), leaf.end(), across) != leaf.end())
                return true;
        return false;
    };
    EXPECT_TRUE(lists(below));
    EXPECT_TRUE(lists(above));
}

// Faces lying in the chosen plane count wholly on the side that costs less: a wall of
// faces in the plane x = 1 between two clusters joins the right cluster while it is
// narrow, and the left one once the right one spreads far along x.
TEST(CollisionTreeBuilder, InPlaneFacesGoToTheCheaperSide)
{
    for (const bool wideRight : {false, true})
    {
        Mesh mesh;
        for (int i = 0; i < 12; ++i)
            mesh.chip(0, 0.2f * float(i % 4), 0.2f * float(i / 4));
        for (int i = 0; i < 12; ++i)
            mesh.chip(wideRight ? 3 + 0.5f * float(i) : 1.2f, 0.2f * float(i % 4), 0.2f * float(i / 4));
        const size_t wallStart = mesh.faceCount();
        for (int i = 0; i < 4; ++i)
            mesh.triangle({1, 0.2f * float(i), 0}, {1, 0.2f * float(i) + 0.1f, 0}, {1, 0.2f * float(i), 0.5f});
        const CollisionTree tree = build(mesh);
        const CollisionTreeNode& root = tree.nodes.at(0);
        ASSERT_EQ(root.axis(), 0) << wideRight;
        ASSERT_EQ(root.split, 1.0f) << wideRight;
        for (unsigned side = 0; side < 2; ++side)
        {
            std::vector<std::vector<uint32_t>> leaves;
            if (root.isLeaf(side))
                leaves.emplace_back(tree.faceIndexes.begin() + root.children[side],
                                    tree.faceIndexes.begin() + root.children[side] + root.leafCount(side));
            else
                collectLeaves(tree, root.children[side], leaves);
            size_t wallFaces = 0;
            for (const auto& leaf : leaves)
                wallFaces += size_t(std::count_if(leaf.begin(), leaf.end(), [&](uint32_t f) { return f >= wallStart; }));
            EXPECT_EQ(wallFaces, (side == 0) == wideRight ? 4u : 0u) << wideRight << " side " << side;
        }
    }
}

// Every face reaches a leaf, leaves hold at most 255 faces and the structure is sound,
// on random meshes of growing size, in both parameter sets; the same input gives the same
// tree twice.
TEST(CollisionTreeBuilder, EveryFaceReachableInRandomMeshes)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-10, 10);
    std::uniform_real_distribution<float> offset(-1, 1);
    for (const size_t count : {7u, 40u, 300u, 2000u})
    {
        Mesh mesh;
        for (size_t f = 0; f < count; ++f)
        {
            const Vector3 a(coordinate(random), coordinate(random), coordinate(random));
            const float reach = f % 10 == 0 ? 8.0f : 1.0f;  // some long faces
            mesh.triangle(a, a + Vector3(offset(random), offset(random), offset(random)) * reach,
                          a + Vector3(offset(random), offset(random), offset(random)));
        }
        for (int ordinal : {0, 1})
        {
            const CollisionTree tree = build(mesh, ordinal);
            const std::map<uint32_t, int> counts = leafCounts(tree);
            EXPECT_EQ(counts.size(), count) << count << " faces, ordinal " << ordinal;
            const CollisionTree again = build(mesh, ordinal);
            EXPECT_EQ(again.faceIndexes, tree.faceIndexes);
            EXPECT_EQ(again.nodes.size(), tree.nodes.size());
        }
    }
}

// 300 coincident faces cannot be separated by any plane: they are divided by count,
// leaves stay within 255 and the build reports it.
TEST(CollisionTreeBuilder, StackedFacesEndInLeavesThatHoldThem)
{
    Mesh mesh;
    for (int i = 0; i < 300; ++i)
        mesh.triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
    std::vector<std::string> problems;
    std::vector<std::string> console;
    const CollisionTree tree = build(mesh, 0, &problems, &console);
    const std::map<uint32_t, int> counts = leafCounts(tree);
    EXPECT_EQ(counts.size(), 300u);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0], "300 collision faces overlap where no plane separates them (depth 1): divided by count");
    EXPECT_TRUE(console.empty());
}

// Past the depth limit a node of more than 255 faces keeps splitting and says so at
// every level it reaches.
TEST(CollisionTreeBuilder, PrintsWhenSplittingPastTheDepthLimit)
{
    Mesh mesh;
    for (int i = 0; i < 600; ++i)
        mesh.chip(float(i % 30), float(i / 30), 0);
    CollisionTreeOptions options;
    options.depthLimit = 1;
    CollisionTree tree;
    std::vector<std::string> console;
    ASSERT_TRUE(CollisionTreeBuilder(mesh.positions, mesh.corners, options).build(tree, nullptr, &console));
    EXPECT_EQ(leafCounts(tree).size(), 600u);
    ASSERT_GE(console.size(), 3u);
    const std::string line =
        "Attempting to terminate recursion but leaf can't hold all the elements. Recursing again, current depth: ";
    EXPECT_EQ(console[0], line + "1");
    EXPECT_EQ(console[1], line + "2");
}

TEST(CollisionTreeBuilder, RejectsBadInput)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3> positions;
        std::vector<uint32_t> corners;
        std::string problem;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"vertex past the list", {{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, "collision tree: face 0 names vertex 2 of 2"},
        {"not finite", {{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}, {0, 1, 2},
         "collision tree: a vertex position is not a finite number"},
        {"no positions", {}, {}, "collision tree: no vertex positions"},
    };
    for (const Case& c : cases)
    {
        CollisionTree tree;
        std::vector<std::string> problems;
        EXPECT_FALSE(CollisionTreeBuilder(c.positions, c.corners, {}).build(tree, &problems)) << c.what;
        EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.what;
    }
}
