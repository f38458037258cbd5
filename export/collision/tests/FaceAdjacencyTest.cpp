/*
 * Checks that face adjacency gives one entry per half-edge, three per face in corner order,
 * holding the face across that edge or -1 at a border, and that the written form is a uint32 entry
 * count followed by those int32 entries.
 */
#include "export/collision/FaceAdjacency.h"

#include "foundation/OutStream.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

TEST(FaceAdjacency, SharedEdgesBorderEdgesAndThreeFacesOnOneEdge)
{
    struct Case
    {
        const char* what;
        std::vector<CollisionFace> faces;
        std::vector<int32_t> neighbours;
    };
    // On one edge shared by three faces, face 0 pairs with face 1, face 1 with face 2 and face 2
    // with face 1; a repeated corner makes edges 5-6 and 6-5 of the same face each other's pair,
    // so face 0 neighbours itself.
    const Case cases[] = {
        {"none", {}, {}},
        {"one triangle", {{0, 1, 2, 0}}, {-1, -1, -1}},
        // Face 0's edge 1-2 (half-edge 1) is face 1's edge 2-1 (half-edge 3).
        {"two sharing an edge", {{0, 1, 2, 0}, {2, 1, 3, 0}}, {-1, 1, -1, 0, -1, -1}},
        {"three on edge 0-1",
         {{0, 1, 2, 0}, {1, 0, 3, 0}, {0, 1, 4, 0}},
         {1, -1, -1, 2, -1, -1, 1, -1, -1}},
        {"a face with a repeated corner", {{5, 5, 6, 0}}, {-1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computeFaceAdjacency(c.faces), c.neighbours) << c.what;
}

TEST(FaceAdjacency, WritesCountThenEntries)
{
    VectorOutBuffer buffer;
    OutStream out(&buffer);
    const std::vector<CollisionFace> faces = {{0, 1, 2, 0}, {2, 1, 3, 0}};
    buildFaceAdjacency(faces, out);
    testsupport::ByteReader in(buffer.bytes());
    // The count is 6 half-edges for two faces, not the face count.
    EXPECT_EQ(in.read<uint32_t>(), 6u);
    for (int32_t expected : {-1, 1, -1, 0, -1, -1})
        EXPECT_EQ(in.read<int32_t>(), expected);
    EXPECT_EQ(in.remaining(), 0u);
}
