/*
 * Exports collision meshes placed under a "nonvis" node into a byte record and reads it back with
 * decodeRecord. The tests check mesh order and numbers, welding, corner order, shared materials,
 * adjacency and failure texts. Trees are checked by rebuilding them with CollisionTreeBuilder from
 * the decoded vertices and faces and comparing the bytes. The fixture clears the global material
 * and error lists first, since the exporter adds to them.
 */
#include "export/collision/CollisionMaterialList.h"
#include "export/collision/CollisionMeshDataExporter.h"
#include "export/collision/CollisionTreeBuilder.h"
#include "export/collision/CollisionVertexWeld.h"
#include "export/context/ExportErrorList.h"
#include "foundation/OutStream.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// One collision mesh of a record, read field by field.
struct DecodedMesh
{
    int32_t number = -1;
    std::vector<CollisionFace> faces;
    std::vector<Vector3> vertices;
    std::vector<uint16_t> materials;
    Vector3 min;
    Vector3 max;
    char treeFlag = 0;
    std::vector<uint8_t> tree;  // the whole tree block
    std::vector<int32_t> adjacency;
};

// x and y are read in separate statements because the order in which function arguments are
// evaluated is unspecified, and the three reads must happen in file order.
Vector3 readVector(testsupport::ByteReader& in)
{
    const float x = in.read<float>();
    const float y = in.read<float>();
    return {x, y, in.read<float>()};
}

std::vector<DecodedMesh> decodeRecord(const std::vector<uint8_t>& bytes)
{
    testsupport::ByteReader in(bytes);
    // The record starts with a 32-bit mesh count. Each mesh then holds its number, faces,
    // vertices, one material per vertex (with no count of its own), its box and a tree flag.
    std::vector<DecodedMesh> meshes(static_cast<size_t>(in.read<int32_t>()));
    for (DecodedMesh& mesh : meshes)
    {
        mesh.number = in.read<int32_t>();
        mesh.faces.resize(in.read<uint32_t>());
        for (CollisionFace& face : mesh.faces)
            face = {in.read<uint16_t>(), in.read<uint16_t>(), in.read<uint16_t>(), in.read<uint16_t>()};
        mesh.vertices.resize(in.read<uint32_t>());
        for (Vector3& v : mesh.vertices)
            v = readVector(in);
        mesh.materials.resize(mesh.vertices.size());
        for (uint16_t& m : mesh.materials)
            m = in.read<uint16_t>();
        mesh.min = readVector(in);
        mesh.max = readVector(in);
        mesh.treeFlag = in.read<char>();
        // A mesh without a tree has no adjacency table either, so reading moves straight on to the
        // next mesh.
        if (mesh.treeFlag != '1')
            continue;
        const size_t start = in.position();
        // The tree block is a six-float box, a node count with four 32-bit words per node, then a
        // count of 16-bit face indexes. Only its raw bytes are kept.
        for (int i = 0; i < 6; ++i)
            in.read<float>();
        const uint32_t nodes = in.read<uint32_t>();
        for (uint32_t i = 0; i < nodes * 4; ++i)
            in.read<uint32_t>();
        const uint32_t indexes = in.read<uint32_t>();
        for (uint32_t i = 0; i < indexes; ++i)
            in.read<uint16_t>();
        mesh.tree.assign(bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(in.position()));
        mesh.adjacency.resize(in.read<uint32_t>());
        for (int32_t& a : mesh.adjacency)
            a = in.read<int32_t>();
    }
    // Leftover bytes would mean the record holds more than the decoder reads.
    EXPECT_EQ(in.remaining(), 0u);
    return meshes;
}

// Rebuilds the tree from the decoded, already welded data with the options for record position
// ordinal. A byte match shows the exporter used the same inputs and options.
std::vector<uint8_t> treeBytes(const std::vector<Vector3>& positions, const std::vector<CollisionFace>& faces,
                               int ordinal)
{
    std::vector<uint32_t> corners;
    for (const CollisionFace& face : faces)
        corners.insert(corners.end(), {face.a, face.b, face.c});
    CollisionTree tree;
    EXPECT_TRUE(CollisionTreeBuilder(positions, corners, CollisionTreeOptions::forMesh(faces.size(), ordinal)).build(tree));
    VectorOutBuffer buffer;
    OutStream out(&buffer);
    tree.write(out);
    return buffer.bytes();
}

// Triangles (3 corners each) as one group, every corner its own vertex.
TestMesh triangles(Material* material, const std::vector<Vector3>& corners)
{
    TestMesh mesh;
    mesh.positions = corners;
    std::vector<std::vector<int>> primitives;
    // Corners past the last full group of three are dropped.
    for (int i = 0; i + 2 < int(corners.size()); i += 3)
        primitives.push_back({i, i + 1, i + 2});
    mesh.groups = {{material, primitives}};
    return mesh;
}

// Eight triangles whose tree differs between the two parameter sets.
const std::vector<Vector3> kEightTriangles = {
    {3, 4, 2}, {0, 0, 4}, {0, 4, 1}, {1, 0, 1}, {1, 1, 0}, {4, 1, 3}, {2, 4, 2}, {2, 3, 1},
    {4, 2, 1}, {2, 0, 1}, {2, 4, 3}, {2, 2, 2}, {0, 4, 0}, {3, 4, 3}, {1, 4, 4}, {2, 3, 0},
    {4, 4, 4}, {4, 0, 4}, {0, 1, 0}, {3, 4, 0}, {2, 2, 0}, {2, 4, 3}, {3, 0, 2}, {0, 1, 1},
};

class CollisionExport : public ::testing::Test
{
protected:
    CollisionExport()
    {
        clearCollisionMaterialList();
        clearExportErrorList();
        // Every test builds its col nodes under this node, which is the node handed to
        // writeCollisionRecord.
        m_nonvis = m_scene.transform(m_scene.root(), "nonvis");
    }

    SceneNode* col(const std::string& name) { return m_scene.transform(m_nonvis, name); }

    // Returns the exporter's result and hands back the bytes even on failure, for tests that
    // expect failure.
    bool write(std::vector<uint8_t>& bytes)
    {
        VectorOutBuffer buffer;
        OutStream out(&buffer);
        const bool ok = CollisionMeshDataExporter().writeCollisionRecord(m_nonvis, out);
        bytes = buffer.bytes();
        return ok;
    }

    std::vector<DecodedMesh> record()
    {
        std::vector<uint8_t> bytes;
        // On failure, the first collected error is printed with the assertion.
        EXPECT_TRUE(write(bytes)) << (getExportErrorList().empty() ? "" : getExportErrorList()[0]);
        return decodeRecord(bytes);
    }

    TestScene m_scene;
    SceneNode* m_nonvis = nullptr;
};

} // namespace

// col0 and col2 only: two meshes with their numbers; the first builds its tree with the
// first parameter set, the second with the other, so the same triangles give two trees.
TEST_F(CollisionExport, NumbersAndTreeParametersFollowTheMeshPosition)
{
    Material* stone = m_scene.material("stone");
    // col2 is created before col0, yet the record lists col0 first.
    m_scene.mesh(col("col2"), "hull2", triangles(stone, kEightTriangles));
    m_scene.mesh(col("col0"), "hull0", triangles(stone, kEightTriangles));
    const std::vector<DecodedMesh> meshes = record();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].number, 0);
    EXPECT_EQ(meshes[1].number, 2);
    for (size_t j = 0; j < 2; ++j)
    {
        EXPECT_EQ(meshes[j].faces.size(), 8u);
        ASSERT_EQ(meshes[j].treeFlag, '1');
        // The ordinal passed is the position in the record, j, not the mesh number: the mesh
        // numbered 2 is built with ordinal 1.
        EXPECT_EQ(meshes[j].tree, treeBytes(meshes[j].vertices, meshes[j].faces, int(j))) << j;
        // Three half-edges per face, so 8 faces give 24 entries.
        EXPECT_EQ(meshes[j].adjacency.size(), 24u);
    }
    EXPECT_NE(meshes[0].tree, meshes[1].tree);
}

// Looking for col1 finds col10 by its prefix; the mesh is written as number 1.
TEST_F(CollisionExport, Col10IsFoundForCol1)
{
    m_scene.mesh(col("col10"), "hull", triangles(m_scene.material("stone"), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    const std::vector<DecodedMesh> meshes = record();
    ASSERT_EQ(meshes.size(), 1u);
    // The number written is the one searched for, 1, not the 10 of the node name.
    EXPECT_EQ(meshes[0].number, 1);
}

// Two triangles sharing an edge, given with six vertices: welded to four, corners
// reversed, each face the other's neighbour across the shared edge.
TEST_F(CollisionExport, TwoTrianglesSharingAnEdge)
{
    const Vector3 p0(0, 0, 0), p1(1, 0, 0), p2(1, 0, 1), p3(0, 0, 1);
    m_scene.mesh(col("col0"), "hull", triangles(m_scene.material("stone"), {p0, p1, p2, p0, p2, p3}));
    const std::vector<DecodedMesh> meshes = record();
    ASSERT_EQ(meshes.size(), 1u);
    const DecodedMesh& mesh = meshes[0];
    // Corners are welded in reverse. The first face p0, p1, p2 becomes p2, p1, p0 at indexes 0, 1,
    // 2. The second face p0, p2, p3 becomes p3, p2, p0, which adds p3 as index 3 and reads 3, 0,
    // 2.
    EXPECT_EQ(mesh.vertices, (std::vector<Vector3>{p2, p1, p0, p3}));
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ((std::vector<uint16_t>{mesh.faces[0].a, mesh.faces[0].b, mesh.faces[0].c}),
              (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ((std::vector<uint16_t>{mesh.faces[1].a, mesh.faces[1].b, mesh.faces[1].c}),
              (std::vector<uint16_t>{3, 0, 2}));
    EXPECT_EQ(mesh.materials, (std::vector<uint16_t>(4, 0)));
    EXPECT_EQ(mesh.min, p0);
    EXPECT_EQ(mesh.max, p2);
    EXPECT_EQ(mesh.treeFlag, '1');
    // Edge 0–2 is half-edge 2 of face 0 and half-edge 4 of face 1. Those two point to each other,
    // and the other four are borders.
    EXPECT_EQ(mesh.adjacency, (std::vector<int32_t>{-1, -1, 1, -1, 0, -1}));
}

TEST(CollisionVertexWeld, JoinsWithinTwoToTheMinus23)
{
    struct Case
    {
        const char* what;
        Vector3 a, b;
        bool joined;
    };
    // The tolerance 2^-23 is about 1.19e-7, so 1e-6 is too far; 1 + 1e-8f rounds to 1 in float.
    // The boundary pair has hundredths 0 and 1, so its match is found in the next bucket. Huge
    // coordinates clamp to ±1e18 hundredths, which sum to key 0 for both.
    const Case cases[] = {
        {"1e-8 apart", {1, 2, 3}, {1 + 1e-8f, 2, 3}, true},
        {"1e-6 apart", {0.5f, 0, 0}, {0.5f + 1e-6f, 0, 0}, false},
        {"across a bucket boundary", {0.0099999998f, 0, 0}, {0.0100000007f, 0, 0}, true},
        {"negative coordinates", {-0.01f, -3, 0}, {-0.01f, -3, 1e-8f}, true},
        {"huge coordinates", {1e30f, -1e30f, 0}, {1e30f, -1e30f, 0}, true},
    };
    for (const Case& c : cases)
    {
        // A fresh weld and vertex list per case, so the first position always gets index 0.
        CollisionVertexWeld weld;
        std::vector<Vector3> vertices;
        EXPECT_EQ(weld.add(c.a, vertices), 0u) << c.what;
        EXPECT_EQ(weld.add(c.b, vertices), c.joined ? 0u : 1u) << c.what;
        EXPECT_EQ(vertices.size(), c.joined ? 1u : 2u) << c.what;
    }
}

// A quad as the first primitive ends the mesh node at once; with nothing else the mesh
// has no vertices and the record fails.
TEST_F(CollisionExport, QuadFirstLeavesTheMeshEmpty)
{
    TestMesh mesh = quadMesh(m_scene.material("stone"));
    mesh.positions.push_back({5, 5, 5});
    // The triangle after the quad is never reached, so the mesh ends with no vertices and both
    // errors are reported, in this order.
    mesh.groups[0].second.push_back({0, 1, 4});
    m_scene.mesh(col("col0"), "hull", mesh);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(write(bytes));
    EXPECT_EQ(getExportErrorList(),
              (ExportErrorList{"Non triangular collision faces not supported yet.\nTriangulate all collision meshes and "
                               "export again.",
                               "A collision mesh has no vertices, aborting !"}));
}

// A group without material adds no faces and no material; one with a material does.
TEST_F(CollisionExport, GroupWithoutMaterialIsSkipped)
{
    TestMesh mesh = triangles(m_scene.material("stone"), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    // The first group keeps its triangle but has no material; the second group gets the stone
    // material.
    mesh.groups = {{nullptr, {{0, 1, 2}}}, {mesh.groups[0].first, {{3, 4, 5}}}};
    m_scene.mesh(col("col0"), "hull", mesh);
    const std::vector<DecodedMesh> meshes = record();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].faces.size(), 1u);
    // With corners reversed, the kept triangle's last corner (5, 1, 0) is the first vertex, which
    // shows the skipped triangle added none.
    EXPECT_EQ(meshes[0].vertices.front(), Vector3(5, 1, 0));
    EXPECT_EQ(getCollisionMaterialNames(), std::vector<std::string>{"stone"});
}

// Materials A, B in the first mesh and B, C in the second share one list; a vertex
// keeps the material of the last face that uses it.
TEST_F(CollisionExport, MaterialsShareOneListAcrossMeshes)
{
    Material* a = m_scene.material("A");
    Material* b = m_scene.material("B");
    Material* c = m_scene.material("C");
    TestMesh first;
    first.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    first.groups = {{a, {{0, 1, 2}}}, {b, {{1, 3, 2}}}};
    TestMesh second = first;
    second.groups = {{b, {{0, 1, 2}}}, {c, {{1, 3, 2}}}};
    m_scene.mesh(col("col0"), "first", first);
    m_scene.mesh(col("col1"), "second", second);
    const std::vector<DecodedMesh> meshes = record();
    // B is found in the list from the first mesh and keeps index 1 in the second mesh; only C is
    // appended.
    EXPECT_EQ(getCollisionMaterialNames(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].faces[0].material, 0);
    EXPECT_EQ(meshes[0].faces[1].material, 1);
    EXPECT_EQ(meshes[1].faces[0].material, 1);
    EXPECT_EQ(meshes[1].faces[1].material, 2);
    // Welded order: p2, p1, p0, then p3; p1 and p2 end with the second face's material.
    EXPECT_EQ(meshes[1].materials, (std::vector<uint16_t>{2, 2, 1, 2}));
}

// All vertices in one point: a zero box, the character '0' and nothing more.
TEST_F(CollisionExport, CoincidingVerticesEndWithZeroBox)
{
    const Vector3 p(2, 3, 4);
    // Six copies of one point: the weld keeps one vertex, yet both degenerate faces are still
    // written.
    m_scene.mesh(col("col0"), "hull", triangles(m_scene.material("stone"), {p, p, p, p, p, p}));
    const std::vector<DecodedMesh> meshes = record();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].vertices, std::vector<Vector3>{p});
    EXPECT_EQ(meshes[0].faces.size(), 2u);
    // Flag '0' means neither a tree block nor an adjacency table follows.
    EXPECT_EQ(meshes[0].treeFlag, '0');
    EXPECT_TRUE(meshes[0].tree.empty());
    EXPECT_TRUE(meshes[0].adjacency.empty());
}

TEST_F(CollisionExport, FailuresReportTheirTexts)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3> corners;
        std::string error;
    };
    const float inf = INFINITY;
    std::vector<Vector3> tooMany;
    // 21846 triangles, each with three distinct corners, give 65538 vertices (above 65535) and
    // 21846 faces (one above 21845).
    for (int i = 0; i < 21846; ++i)
        tooMany.insert(tooMany.end(), {{float(i), 0, 0}, {float(i), 1, 0}, {float(i), 0, 1}});
    // An empty corner list means no col node is created at all. The single infinite coordinate is
    // counted as one position value.
    const Case cases[] = {
        {"no col node", {}, "Trying to export collision meshes, but non found under the nonvis node. Check if there are "
                            "hidden nodes in object hierarchy!"},
        {"not finite", {{0, 0, 0}, {inf, 0, 0}, {0, 1, 0}},
         "Collision mesh node hull has values that are not finite (NaN or infinite): 1 position value"},
        {"too many faces", tooMany,
         "Collision mesh col0 has more than 65535 vertices, 21845 faces or 65536 materials, which its 16-bit indexes "
         "cannot name. Split it into smaller collision meshes and export again."},
    };
    for (const Case& c : cases)
    {
        // Each case uses its own scene and clears the global error list, so only that case's error
        // is compared.
        TestScene scene;
        SceneNode* nonvis = scene.transform(scene.root(), "nonvis");
        if (!c.corners.empty())
            scene.mesh(scene.transform(nonvis, "col0"), "hull", triangles(scene.material("stone"), c.corners));
        clearExportErrorList();
        VectorOutBuffer buffer;
        OutStream out(&buffer);
        EXPECT_FALSE(CollisionMeshDataExporter().writeCollisionRecord(nonvis, out)) << c.what;
        EXPECT_EQ(getExportErrorList(), ExportErrorList{c.error}) << c.what;
    }
}
