/*
 * Tests the node walk and the material table of StaticMeshDataExporter through WalkProbe, a
 * subclass that exposes processNode, sortMaterials and m_parts. Each test builds a TestScene,
 * walks it from its lod node, and checks the collected parts, the corners gathered per material,
 * the global export error list, and sometimes the log file. SetUp resets the global export type,
 * the error list and the mesh settings, so that no test inherits another's state.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportType.h"
#include "export/context/MeshExportSettings.h"
#include "export/mesh/StaticMeshDataExporter.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

namespace
{

// Reaches the walk and the material table of the static exporter.
class WalkProbe : public StaticMeshDataExporter
{
public:
    WalkProbe() : StaticMeshDataExporter("", false) {}
    // Filled by walk(): each material maps to the triangle corners of its groups, three per
    // triangle.
    MaterialMap materials;

    // The walk starts from an identity matrix.
    int walk(SceneNode* node) { return processNode(node, Matrix(), -1, materials); }
    MaterialTable table()
    {
        MaterialTable result;
        // The table is built from the collected corners, so the cleanup done by sortMaterials
        // decides which materials appear in it.
        sortMaterials(result, materials);
        return result;
    }
    const std::vector<MeshPart>& parts() const { return m_parts; }
};

std::vector<Vector3> positions(const std::vector<ExportVertex>& corners)
{
    std::vector<Vector3> result;
    for (const ExportVertex& v : corners)
        result.push_back(v.position);
    return result;
}

Matrix translation(float x, float y, float z)
{
    Matrix m;
    m.setTranslation(Vector3(x, y, z));
    return m;
}

class MeshDataExporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setExportType(ExportType::StaticMesh);
        clearExportErrorList();
        resetMeshExportSettings();
    }
    testsupport::TempDir m_dir{true};
    TestScene m_scene;
};

} // namespace

TEST_F(MeshDataExporterTest, NonvisNodesAttachToThePartBeforeThem)
{
    Material* stone = m_scene.material("stone");
    SceneNode* lod = m_scene.transform(m_scene.root(), "lod0");
    // box: mesh then its nonvis node; a top-level nonvis node; a "nonvisible" transform is
    // an ordinary node whose mesh becomes a part.
    SceneNode* box = m_scene.transform(lod, "box");
    m_scene.mesh(box, "boxShape", quadMesh(stone));
    SceneNode* boxNonvis = m_scene.transform(box, "nonvis_shadow");
    m_scene.mesh(boxNonvis, "shadow_box", quadMesh(stone));
    m_scene.transform(lod, "NONVIS");
    SceneNode* visible = m_scene.transform(lod, "nonvisible");
    m_scene.mesh(visible, "lid", quadMesh(stone, 2));

    WalkProbe probe;
    // The walk yields two parts. The shadow mesh under the nonvis node and the bare NONVIS
    // transform add no part, and the lower-case "nonvisible" node counts as ordinary.
    EXPECT_EQ(probe.walk(lod), -1);
    ASSERT_EQ(probe.parts().size(), 2u);
    EXPECT_EQ(probe.parts()[0].name, "boxShape");
    EXPECT_EQ(probe.parts()[0].nonvisNode, boxNonvis);
    EXPECT_EQ(probe.parts()[0].parentNode, box);
    EXPECT_EQ(probe.parts()[1].name, "lid");
    EXPECT_EQ(probe.parts()[1].nonvisNode, nullptr);
    // The nonvis node at the top comes before any part.
    EXPECT_EQ(getExportErrorList(),
              ExportErrorList{"Wrong hierarchy for nonvis node. Please make sure it has a valid parent."});
    // The shadow mesh inside the nonvis node is not walked: two quads' corners only.
    EXPECT_EQ(probe.materials[stone].size(), 12u);
}

TEST_F(MeshDataExporterTest, CollisionNodeNamesInVisualGeometry)
{
    Material* stone = m_scene.material("stone");
    SceneNode* lod = m_scene.transform(m_scene.root(), "lod0");
    m_scene.mesh(lod, "hull", quadMesh(stone));
    SceneNode* col = m_scene.transform(lod, "col0_hull");
    m_scene.mesh(col, "hullCollision", quadMesh(stone, 5));
    SceneNode* collisionMesh = m_scene.transform(lod, "CollisionMesh");
    m_scene.mesh(collisionMesh, "wrongly_named", quadMesh(stone, 9));

    WalkProbe probe;
    // col0_hull is reported and skipped, while CollisionMesh is reported but still walked, which
    // gives the parts hull and wrongly_named.
    probe.walk(lod);
    // col0 is left out; the CollisionMesh node is reported and walked like any other.
    ASSERT_EQ(probe.parts().size(), 2u);
    EXPECT_EQ(probe.parts()[1].name, "wrongly_named");
    EXPECT_EQ(getExportErrorList(),
              (ExportErrorList{"Wrong nod naming col0: Cannot parse collision node in visual geometry.",
                               "Use of unsupported nodeName CollisionMesh, should be nonvis"}));
}

TEST_F(MeshDataExporterTest, LocatorsArePartsAndTransformsAccumulate)
{
    Material* stone = m_scene.material("stone");
    SceneNode* lod = m_scene.transform(m_scene.root(), "lod0", translation(0, 10, 0));
    SceneNode* handle = m_scene.transform(lod, "handle", translation(1, 0, 0));
    m_scene.locator(handle, "handle");
    SceneNode* body = m_scene.transform(lod, "body", translation(0, 0, 2));
    m_scene.mesh(body, "body", quadMesh(stone));

    WalkProbe probe;
    probe.walk(lod);
    ASSERT_EQ(probe.parts().size(), 2u);
    EXPECT_TRUE(probe.parts()[0].isLocator);
    // The translations add up through the parents: lod (0, 10, 0) plus handle (1, 0, 0) gives (1,
    // 10, 0), and lod plus body (0, 0, 2) gives (0, 10, 2).
    EXPECT_EQ(probe.parts()[0].transform.getTranslation(), Vector3(1, 10, 0));
    EXPECT_FALSE(probe.parts()[1].isLocator);
    EXPECT_EQ(probe.parts()[1].transform.getTranslation(), Vector3(0, 10, 2));
    EXPECT_EQ(probe.parts()[1].material, stone);
    // The mesh's vertices carry its part index, 1, and stay in the mesh's own space.
    for (const ExportVertex& v : probe.materials[stone])
    {
        // The locator is part 0, so the mesh is part 1. Its corners keep y = 0 because the parts'
        // transforms are not applied to them.
        EXPECT_EQ(v.blendIndices, (std::array<int32_t, 4>{1, 0, 0, 0}));
        EXPECT_EQ(v.position.y, 0.0f);
    }
}

TEST_F(MeshDataExporterTest, PrimitivesBecomeFansAroundTheirFirstCorner)
{
    Material* stone = m_scene.material("stone");
    SceneNode* lod = m_scene.transform(m_scene.root(), "lod0");
    TestMesh pentagon;
    pentagon.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {0, 0, 1}};
    pentagon.groups = {{stone, {{0, 1, 2, 3}, {4, 3, 2, 1, 0}}}};
    m_scene.mesh(lod, "fan", pentagon);

    WalkProbe probe;
    probe.walk(lod);
    const std::vector<Vector3>& p = pentagon.positions;
    // The quad 0,1,2,3 becomes (0,1,2) and (0,2,3). The pentagon 4,3,2,1,0 becomes (4,3,2),
    // (4,2,1) and (4,1,0), for 15 corners in all.
    EXPECT_EQ(positions(probe.materials[stone]), (std::vector<Vector3>{p[0], p[1], p[2], p[0], p[2], p[3],  // quad
                                                                       p[4], p[3], p[2], p[4], p[2], p[1], p[4],
                                                                       p[1], p[0]}));
}

TEST_F(MeshDataExporterTest, GroupsWithoutAMaterialFileMaterialAreSkipped)
{
    const struct
    {
        const char* material;
        const char* error;  // null: skipped silently
    } cases[] = {
        {"lambert1", "Unsupported shader material used lambert1. \nPossible reasons:\n- Use of Maya default material "
                     "lambert1, check your model."},
        {"phong3", "Unsupported shader material used phong3. \nPossible reasons:\n- Check spelling of nonvis node."},
        {"locator", nullptr},
    };
    for (const auto& c : cases)
    {
        clearExportErrorList();
        TestScene scene;
        Material* stone = scene.material("stone");
        // The material is made with false, which the test treats as a material the export cannot
        // use; the error text differs by its name, and "locator" gives none.
        Material* other = scene.material(c.material, false);
        SceneNode* lod = scene.transform(scene.root(), "lod0");
        TestMesh mesh = quadMesh(stone);
        // The extra group is one triangle on this material. Its corners must not show up under
        // either material, so stone keeps only the quad's six.
        mesh.groups.push_back({other, {{0, 2, 3}}});
        scene.mesh(lod, "mesh", mesh);

        WalkProbe probe;
        probe.walk(lod);
        EXPECT_EQ(probe.materials.count(other), 0u) << c.material;
        EXPECT_EQ(probe.materials[stone].size(), 6u);
        EXPECT_EQ(getExportErrorList(), c.error ? ExportErrorList{c.error} : ExportErrorList{}) << c.material;
        // The part's material is its last group's, used or not.
        EXPECT_EQ(probe.parts().at(0).material, other);
    }
}

TEST_F(MeshDataExporterTest, MaterialTableListsOpaqueMaterialsThenAlphaOnesInCreationOrder)
{
    // Made in this order, used by the meshes in another.
    Material* metal = m_scene.material("Metal");
    Material* leaves = m_scene.material("AlphaLeaves");
    Material* wood = m_scene.material("Wood");
    Material* glass = m_scene.material("AlphaGlass");
    Material* unused = m_scene.material("Unused");
    SceneNode* lod = m_scene.transform(m_scene.root(), "lod0");
    float x = 0;
    // The meshes are created in the opposite order to the materials, and each quad sits at its own
    // x, two apart.
    for (Material* material : {glass, wood, leaves, metal})
    {
        m_scene.mesh(lod, material->getName(), quadMesh(material, x));
        x += 2;
    }
    // A material whose triangles are all degenerate drops out.
    TestMesh flat = quadMesh(unused, 10);
    // Both fan triangles, (0,1,2) and (0,2,3), now have two equal corners, so every triangle of
    // Unused is degenerate.
    flat.positions[1] = flat.positions[0];
    flat.positions[2] = flat.positions[3];
    m_scene.mesh(lod, "flat", flat);

    WalkProbe probe;
    probe.walk(lod);
    std::vector<std::string> names;
    for (const auto& entry : probe.table())
        names.push_back(entry.material->getName());
    // Metal and Wood, the opaque materials, come first in creation order, then the two Alpha
    // materials in creation order; the order of the meshes does not matter.
    EXPECT_EQ(names, (std::vector<std::string>{"Metal", "Wood", "AlphaLeaves", "AlphaGlass"}));
}

TEST_F(MeshDataExporterTest, UvSetsAndNormalsOfTheCorners)
{
    Material* stone = m_scene.material("stone");
    SceneNode* lod = m_scene.transform(m_scene.root(), "lod0");
    TestMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.normals = {{0, 2, 0}, {0, 0, 3}, {0, 0, 0}};
    mesh.uvSets = {{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}, {{9, 1}, {1, 9}, {1, 1}}};
    mesh.groups = {{stone, {{0, 1, 2}}}};
    m_scene.mesh(lod, "mesh", mesh);
    // A second mesh with one UV set: its corners keep the mark of a missing second set.
    m_scene.mesh(lod, "other", quadMesh(stone, 3));

    WalkProbe probe;
    probe.walk(lod);
    const std::vector<ExportVertex>& corners = probe.materials[stone];
    ASSERT_EQ(corners.size(), 9u);
    // Normals come out at unit length, (0, 2, 0) becoming (0, 1, 0), while a zero normal stays
    // zero.
    EXPECT_EQ(corners[0].normal, Vector3(0, 1, 0));
    EXPECT_EQ(corners[1].normal, Vector3(0, 0, 1));
    EXPECT_EQ(corners[2].normal, Vector3(0, 0, 0));
    EXPECT_EQ(corners[1].uv[0], Vector2(0.3f, 0.4f));
    EXPECT_EQ(corners[1].uv[1], Vector2(1, 9));
    // The mesh has no third set, so uv[2] is (0, 0), unlike a missing second set.
    EXPECT_EQ(corners[1].uv[2], Vector2(0, 0));
    // Corner 3 is the first corner of the second mesh, which has only one UV set.
    EXPECT_EQ(corners[3].uv[1], Vector2(ExportVertex::kNoUv, 0));
    // Once per mesh, with how many there are.
    const std::string log = testsupport::readFileText("Log.txt");
    // Two second-set values go past 8.0, (9, 1) and (1, 9), but only the first gets its own log
    // line; the Info line reports the count of 2 for the mesh.
    EXPECT_NE(log.find("u 9.000000 v 1.000000 exceeds 8.0"), std::string::npos);
    EXPECT_EQ(log.find("u 1.000000 v 9.000000 exceeds 8.0"), std::string::npos);
    EXPECT_NE(log.find("Info: 2 texture coordinates of the second set in mesh node mesh exceed 8.0\r\n"),
              std::string::npos);
}
