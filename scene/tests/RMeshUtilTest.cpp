/*
 * Exercises mesh preparation as prepare runs it, removeUnreferencedVertices then calcNormals,
 * which must leave every map channel on the position index list and one normal per position. Cases
 * cover splits by smoothing group and by uv seam, the normals of shared and split corners,
 * precision at extreme scales, dropped degenerate faces, a generated uv channel and failure on too
 * little data; further tests cover RMesh::validate and matching skin records to positions.
 */
#include "scene/RMeshUtil.h"

#include <gtest/gtest.h>

namespace
{
// A quad of positions 0-3 split along 0-2, one uv per position; fold lifts corner 3.
RMesh quad(uint32_t maskA, uint32_t maskB, float fold = 0.0f)
{
    // Both triangles share corners 0 and 2 and use material 0; the uv channel reuses the position
    // index list, so uvs and positions start out one to one.
    RMesh mesh;
    mesh.m_verts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, fold}};
    mesh.m_indices = {0, 1, 2, 0, 2, 3};
    mesh.m_faceMatIds = {0, 0};
    mesh.m_smoothingGroups = {maskA, maskB};
    RMeshMapChannel uvs;
    uvs.m_mapVerts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    uvs.m_mapIndices = mesh.m_indices;
    mesh.m_mapChannels.push_back(uvs);
    return mesh;
}

// Normalised by dividing by the length, as the normal step does.
Vector3 unit(const Vector3& v)
{
    const float length = v.length();
    return Vector3(v.x / length, v.y / length, v.z / length);
}

Vector3 faceNormal(const RMesh& mesh, size_t face)
{
    const Vector3& a = mesh.m_verts[mesh.m_indices[3 * face]];
    const Vector3& b = mesh.m_verts[mesh.m_indices[3 * face + 1]];
    const Vector3& c = mesh.m_verts[mesh.m_indices[3 * face + 2]];
    // The operand order fixes the sign: for face 0, c - b = (0, 1, 0) and c - a = (1, 1, 0), whose
    // cross product is (0, 0, -1).
    return unit((c - b).cross(c - a));
}

// Runs both steps in order, requires calcNormals to return 0 and returns what they printed.
std::string prepare(RMesh& mesh)
{
    testing::internal::CaptureStdout();
    RMeshUtil util;
    util.removeUnreferencedVertices(mesh);
    EXPECT_EQ(util.calcNormals(mesh), 0);
    return testing::internal::GetCapturedStdout();
}

void expectUnified(const RMesh& mesh)
{
    for (const RMeshMapChannel& channel : mesh.m_mapChannels)
    {
        EXPECT_EQ(channel.m_mapIndices, mesh.m_indices);
        EXPECT_GE(channel.m_mapVerts.size(), mesh.m_verts.size());
    }
    EXPECT_EQ(mesh.m_vertsN.size(), mesh.m_verts.size());
}
} // namespace

TEST(RMeshUtil, SmoothingGroupsDecideWhereQuadsSplit)
{
    struct Case
    {
        const char* what;
        uint32_t maskA, maskB;
        float fold;
        size_t vertices;
    };
    // Corners 0 and 2 are shared, so a split adds two vertices (6). Mask 0 splits like disjoint
    // masks, masks 3 and 2 share bit 2 and stay smooth, and on a flat quad the split copies have
    // equal normals and merge back to 4.
    const Case cases[] = {
        {"one group", 1, 1, 0.0f, 4},
        {"folded, one group", 1, 1, 0.5f, 4},
        {"folded, two groups", 1, 2, 0.5f, 6},
        {"flat, two groups: equal corner normals join", 1, 2, 0.0f, 4},
        {"folded, mask 0 is flat", 0, 0, 0.5f, 6},
        {"folded, masks sharing a bit", 3, 2, 0.5f, 4},
    };
    for (const Case& c : cases)
    {
        RMesh mesh = quad(c.maskA, c.maskB, c.fold);
        prepare(mesh);
        EXPECT_EQ(mesh.m_verts.size(), c.vertices) << c.what;
        expectUnified(mesh);
    }
}

TEST(RMeshUtil, SharedCornersGetTheNormalisedSumAndSplitCornersTheirFaceNormal)
{
    // With fold 0.5 the triangles differ in normal, so shared corners get the combined direction
    // and corners 1 and 3 only their own face's normal.
    RMesh smooth = quad(1, 1, 0.5f);
    const Vector3 nA = faceNormal(smooth, 0), nB = faceNormal(smooth, 1);
    prepare(smooth);
    const Vector3 sum = unit(nA + nB);
    EXPECT_EQ(smooth.m_vertsN[0], sum); // positions 0 and 2 belong to both triangles
    EXPECT_EQ(smooth.m_vertsN[2], sum);
    EXPECT_EQ(smooth.m_vertsN[1], nA);
    EXPECT_EQ(smooth.m_vertsN[3], nB);

    RMesh hard = quad(1, 2, 0.5f);
    prepare(hard);
    // The second triangle's shared corners moved to new vertices 4 and 5.
    EXPECT_EQ(hard.m_indices, (std::vector<int32_t>{0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(hard.m_vertsN[0], unit(nA));
    EXPECT_EQ(hard.m_vertsN[4], unit(nB)); // a one-normal sum, normalised again
    EXPECT_EQ(hard.m_verts[4], hard.m_verts[0]);
    // Split vertices copy the position and uv of the corner they replace: 4 from 0, 5 from 2.
    EXPECT_EQ(hard.m_mapChannels[0].m_mapVerts[5], hard.m_mapChannels[0].m_mapVerts[2]);
}

// Squared lengths of the cross products leave the float range far below the largest
// coordinates; the normals must not.
TEST(RMeshUtil, NormalsKeepTheirDirectionAtAnyFiniteScale)
{
    RMesh reference = quad(1, 1, 0.5f);
    prepare(reference);
    // At 1e12 the cross products reach about 1e24 and their squared lengths 1e48, past the float
    // maximum near 3.4e38; at 1e-20 they fall to about 1e-40 and square to 1e-80, below the float
    // range. Normals must still match the unscaled ones within 1e-6.
    for (float scale : {1e12f, 1e19f, 1e30f, 1e38f, 1e-20f})
    {
        RMesh scaled = quad(1, 1, 0.5f);
        for (Vector3& p : scaled.m_verts)
            p = p * scale;
        prepare(scaled);
        ASSERT_EQ(scaled.m_vertsN.size(), reference.m_vertsN.size()) << scale;
        for (size_t v = 0; v < reference.m_vertsN.size(); ++v)
            for (unsigned axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(scaled.m_vertsN[v][axis], reference.m_vertsN[v][axis], 1e-6f) << scale << " " << v;
    }
}

TEST(RMeshUtil, UvSeamSplitsEvenWithEqualNormals)
{
    RMesh mesh = quad(1, 1);
    mesh.m_mapChannels[0].m_mapVerts.push_back({0.5f, 0.5f, 0});
    mesh.m_mapChannels[0].m_mapIndices = {0, 1, 2, 4, 2, 3}; // position 0 has two uvs
    mesh.m_vertsC = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    prepare(mesh);
    // Position 0 keeps uv 0 for face 0, and a new vertex 4, with uv (0.5, 0.5) and position 0's
    // colour, takes its place in face 1.
    ASSERT_EQ(mesh.m_verts.size(), 5u);
    EXPECT_EQ(mesh.m_indices[3], 4);
    EXPECT_EQ(mesh.m_mapChannels[0].m_mapVerts[4], Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(mesh.m_mapChannels[0].m_mapVerts[0], Vector3(0, 0, 0));
    EXPECT_EQ(mesh.m_vertsC[4], mesh.m_vertsC[0]);
    expectUnified(mesh);
}

TEST(RMeshUtil, DegenerateTrianglesAreDroppedWithTheirFaceData)
{
    RMesh mesh;
    mesh.m_verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}, {9, 9, 8}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    // Face 0 repeats index 5 and is degenerate; positions 3 and 4 appear in no face.
    mesh.m_indices = {5, 5, 7, 0, 1, 2, 5, 6, 7};
    mesh.m_faceMatIds = {4}; // shorter than the face list: missing ids read as 0
    mesh.m_smoothingGroups = {1, 2, 4};
    const std::string out = prepare(mesh);
    EXPECT_NE(out.find("newFaceMap.size(): 2  original: 3\n"), std::string::npos);
    EXPECT_NE(out.find("Generating UVs\n"), std::string::npos);
    // Positions 3 and 4 were never used and are gone; the rest renumbered in order.
    EXPECT_EQ(mesh.m_verts.size(), 6u);
    EXPECT_EQ(mesh.m_indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Dropping face 0 removes its id 4 and mask 1; the two kept faces had no ids of their own.
    EXPECT_EQ(mesh.m_faceMatIds, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(mesh.m_smoothingGroups, (std::vector<uint32_t>{2, 4}));
}

TEST(RMeshUtil, MissingMapChannelIsGeneratedAsZeroUvs)
{
    RMesh mesh = quad(1, 1);
    mesh.m_mapChannels.clear();
    const std::string out = prepare(mesh);
    EXPECT_NE(out.find("Generating UVs\n"), std::string::npos);
    ASSERT_EQ(mesh.m_mapChannels.size(), 1u);
    for (const Vector3& uvw : mesh.m_mapChannels[0].m_mapVerts)
        EXPECT_EQ(uvw, Vector3());
    expectUnified(mesh);
}

TEST(RMeshUtil, TooFewPositionsOrIndicesFail)
{
    RMesh twoPositions;
    twoPositions.m_verts = {{0, 0, 0}, {1, 0, 0}};
    RMesh noFaces = quad(1, 1);
    noFaces.m_indices.clear();
    RMeshUtil util;
    testing::internal::CaptureStdout();
    // The two-position mesh also has no indices, yet only the Numverts line is printed for it, so
    // the checks stop at the first failure.
    EXPECT_EQ(util.calcNormals(twoPositions), -1);
    EXPECT_EQ(util.calcNormals(noFaces), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  ERROR! Numverts < 3!\n  ERROR! numIndices < 3!\n");
}

TEST(RMeshUtil, ValidateNamesIndicesOutsideTheirArrays)
{
    struct Case
    {
        const char* what;
        void (*breakIt)(RMesh&);
        const char* message;
    };
    // Each case breaks one thing in a fresh quad that validated first; messages give the bad index
    // and the array size, e.g. the added channel has 1 map vertex and 3 indices, one map face
    // against the quad's 2.
    const Case cases[] = {
        {"position index", [](RMesh& m) { m.m_indices[4] = 4; }, "face corner 4 uses position 4 of 4"},
        {"negative index", [](RMesh& m) { m.m_indices[0] = -1; }, "face corner 0 uses position -1 of 4"},
        {"colours", [](RMesh& m) { m.m_vertsC.resize(3); }, "3 colours for 4 positions"},
        {"map vertex", [](RMesh& m) { m.m_mapChannels[0].m_mapIndices[2] = 7; },
         "map channel 0 corner 2 uses map vertex 7 of 4"},
        {"second channel short", [](RMesh& m) { m.m_mapChannels.push_back({{{0, 0, 0}}, {0, 0, 0}}); },
         "map channel 1 has 1 map faces for 2 faces"},
    };
    for (const Case& c : cases)
    {
        RMesh mesh = quad(1, 1);
        std::string problem;
        EXPECT_TRUE(mesh.validate(problem));
        c.breakIt(mesh);
        EXPECT_FALSE(mesh.validate(problem)) << c.what;
        EXPECT_EQ(problem, c.message);
    }
    // A first channel that does not fit the faces is regenerated, not rejected.
    RMesh mesh = quad(1, 1);
    mesh.m_mapChannels[0].m_mapIndices = {0, 9, 9};
    std::string problem;
    EXPECT_TRUE(mesh.validate(problem));
}

TEST(RMesh, SkinWeightsMatchPositionsByBytes)
{
    RMesh mesh;
    mesh.m_verts = {{1, 2, 3}, {0.0f, 0, 0}, {4, 5, 6}};
    mesh.m_skinWeights = {{{4, 5, 6}, {1, 0, 0, 0}, {1, 0, 0, 0}},
                          {{-0.0f, 0, 0}, {2, 0, 0, 0}, {1, 0, 0, 0}}, // -0 is not 0 byte for byte
                          {{4, 5, 6}, {3, 0, 0, 0}, {1, 0, 0, 0}}};
    // Position 0 matches no record; position 1 differs from record 1 only in the sign bit of -0;
    // position 2 equals records 0 and 2 and gets the first, 0.
    EXPECT_EQ(mesh.findSkinWeights(), (std::vector<int32_t>{-1, -1, 0}));
    EXPECT_EQ(mesh.findSkinWeight(2), &mesh.m_skinWeights[0]);
    EXPECT_EQ(mesh.findSkinWeight(1), nullptr);
    // An index past the three positions gives nullptr, as does a position with no record.
    EXPECT_EQ(mesh.findSkinWeight(3), nullptr);
}
