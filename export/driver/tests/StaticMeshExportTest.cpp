/*
 * Exports small in-memory static mesh scenes through the scene export driver and checks the files
 * it writes under rawdata/objects. The fixture builds a root_staticMesh marker with geomN/lodN
 * children; geom() reuses an existing geom node, so several LODs can hang under one geom. run()
 * exports to crate.scene, and file() decodes meshes/crate.staticmesh through decodeStaticMesh.
 * Some tests read the raw bytes instead. The tests check the header and vertex layout, buffers
 * shared across LODs and geoms, alpha ordering and sorted copies, and parts from locators and
 * transforms. They also check UV and lightmap sets with their sample files, the manifest and .nfo
 * listing, failures that keep an earlier file, shadow blocks, and collision mesh output.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/driver/SceneExport.h"
#include "export/mesh/tests/StaticMeshFileDecoder.h"
#include "foundation/StringUtil.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>

namespace
{

// An identity matrix with only its translation set.
Matrix translation(float x, float y, float z)
{
    Matrix m;
    m.setTranslation(Vector3(x, y, z));
    return m;
}

std::array<float, 16> identity4x4()
{
    // The default Matrix flattened to 16 floats, the form in which the file's transform block is
    // compared.
    return Matrix().toMatrix4x4();
}

// A static mesh scene in memory under rawdata/objects/crate.scene, exported through the
// export driver.
class StaticMeshExport : public ::testing::Test
{
protected:
    StaticMeshExport()
    {
        std::filesystem::create_directories(m_dir.path() / "rawdata" / "objects");
        m_marker = m_scene.transform(m_scene.root(), "root_staticMesh");
    }

    SceneNode* geom(int g)
    {
        const std::string name = "geom" + std::to_string(g);
        // Returns the existing child with this name, so geom(0) called twice gives the same node
        // instead of a second geom0.
        for (SceneNode* child : m_marker->getChildren())
            if (child->getName() == name)
                return child;
        return m_scene.transform(m_marker, name);
    }
    SceneNode* lod(int g, int l, const Matrix& local = Matrix())
    {
        return m_scene.transform(geom(g), "lod" + std::to_string(l), local);
    }
    // Adds a geomN_NoLightmap child. With it the exports here write a single UV set and no sample
    // file; without it a lightmap set is added.
    void noLightmap(int g) { m_scene.transform(geom(g), "geom" + std::to_string(g) + "_NoLightmap"); }

    std::string scenePath() const { return m_dir.file("rawdata/objects/crate.scene"); }
    std::string meshFile() const { return m_dir.file("rawdata/objects/meshes/crate.staticmesh"); }
    bool run() { return exportScene(m_scene.scene(), scenePath(), ProgressCallback(), -1); }
    DecodedStaticMesh file() const { return decodeStaticMesh(testsupport::readFileBytes(meshFile())); }
    std::string log() const { return testsupport::readFileText("Log.txt"); }

    testsupport::TempDir m_dir{true};
    TestScene m_scene;
    SceneNode* m_marker = nullptr;
};

} // namespace

TEST_F(StaticMeshExport, OneQuadFileFieldByField)
{
    noLightmap(0);
    m_scene.mesh(lod(0, 0), "quad", quadMesh(m_scene.material("rock")));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const std::vector<uint8_t> bytes = testsupport::readFileBytes(meshFile());
    testsupport::ByteReader in(bytes);
    // Header: word 0, version 11, three reserved words, a zero byte; one geom of one LOD.
    for (uint32_t expected : {0u, 11u, 0u, 0u, 0u})
        EXPECT_EQ(in.read<uint32_t>(), expected);
    EXPECT_EQ(in.read<uint8_t>(), 0);
    EXPECT_EQ(in.read<uint32_t>(), 1u);
    EXPECT_EQ(in.read<uint32_t>(), 1u);
    // Six elements, the end marker counted: POSITION, NORMAL, BLENDINDICES, TEXCOORD0, TANGENT.
    EXPECT_EQ(in.read<int32_t>(), 6);
    // Each element is 8 bytes, as in Direct3D's vertex element: a 16-bit stream, a 16-bit offset,
    // then type, method, usage and usage index bytes.
    const std::vector<uint8_t> elements = {
        0, 0, 0, 0,  2, 0, 0, 0,     // position FLOAT3 at 0
        0, 0, 12, 0, 2, 0, 3, 0,     // normal FLOAT3 at 12
        0, 0, 24, 0, 4, 0, 2, 0,     // blend indices D3DCOLOR at 24
        0, 0, 28, 0, 1, 0, 5, 0,     // texcoord 0 FLOAT2 at 28
        0, 0, 36, 0, 2, 0, 6, 0,     // tangent FLOAT3 at 36
        0xFF, 0, 0, 0, 17, 0, 0, 0,  // end
    };
    // The elements start at byte 33 = 5×4 header words + 1 byte + 2 count words + the element
    // count word, and take 6×8 = 48 bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 33, bytes.begin() + 33 + 48), elements);
    // Skips the 48 element bytes just compared, to keep the reader in step.
    in.readString(48);
    EXPECT_EQ(in.read<int32_t>(), 4);   // triangle list
    // 48 = 12 position + 12 normal + 4 blend indices + 8 UV + 12 tangent.
    EXPECT_EQ(in.read<int32_t>(), 48);  // stride
    ASSERT_EQ(in.read<uint32_t>(), 4u);
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(readVector3(in), corners[v]);
        EXPECT_EQ(readVector3(in), Vector3(0, 1, 0));
        // Part 0, and the frame is mirrored: the binormal (+z) opposes normal x tangent.
        EXPECT_EQ(in.read<uint32_t>(), 0x00010000u);
        EXPECT_EQ(in.read<float>(), uvs[v].x);
        EXPECT_EQ(in.read<float>(), uvs[v].y);
        EXPECT_EQ(readVector3(in), Vector3(1, 0, 0));
    }
    ASSERT_EQ(in.read<uint32_t>(), 6u);
    std::vector<uint16_t> indices;
    for (int i = 0; i < 6; ++i)
        indices.push_back(in.read<uint16_t>());
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(in.read<uint32_t>(), 8u);  // alpha sort directions
    // LOD block: bounds, one part and its transform.
    EXPECT_EQ(readVector3(in), Vector3(0, 0, 0));
    EXPECT_EQ(readVector3(in), Vector3(1, 0, 1));
    // One part, so one transform follows: the identity, since the mesh sits directly under lod0.
    EXPECT_EQ(in.read<uint32_t>(), 1u);
    for (float expected : identity4x4())
        EXPECT_EQ(in.read<float>(), expected);
    // Material block.
    EXPECT_EQ(in.read<uint32_t>(), 1u);
    // Unlike the skinned file, the static material record begins with an alpha mode word.
    EXPECT_EQ(in.read<uint32_t>(), 0u);  // opaque
    EXPECT_EQ(readSizedText(in), "StaticMesh.fx");
    EXPECT_EQ(readSizedText(in), "Base");
    EXPECT_EQ(in.read<int32_t>(), 1);
    EXPECT_EQ(readSizedText(in), "rock.dds");
    EXPECT_EQ(in.read<int32_t>(), 0);  // base vertex
    for (uint32_t expected : {0u, 6u, 4u, 0u, 0u})  // start, count, vertices, part offset and size
        EXPECT_EQ(in.read<uint32_t>(), expected);
    EXPECT_EQ(readVector3(in), Vector3(0, 0, 0));
    EXPECT_EQ(readVector3(in), Vector3(1, 0, 1));
    // The decoding must reach the exact end of the file.
    EXPECT_EQ(in.remaining(), 0u);

    EXPECT_EQ(getExportManifest(),
              (ExportManifest{"objects/crate.con", "objects/meshes/crate.staticmesh", "Textures/rock.dds"}));
    // The .nfo holds the same three entries as the manifest, each ending in \r\n.
    EXPECT_EQ(testsupport::readFileText(m_dir.file("rawdata/objects/crate.nfo")),
              "Textures/rock.dds\r\nobjects/crate.con\r\nobjects/meshes/crate.staticmesh\r\n");
}

TEST_F(StaticMeshExport, LodsAndGeomsShareTheBuffers)
{
    noLightmap(0);
    noLightmap(1);
    Material* rock = m_scene.material("rock");
    Material* moss = m_scene.material("moss");
    SceneNode* lod0 = lod(0, 0);
    // Meshes a and b under lod0 become two parts; b's quad is moved to x = 3.
    m_scene.mesh(lod0, "a", quadMesh(rock));
    m_scene.mesh(lod0, "b", quadMesh(moss, 3));
    m_scene.mesh(lod(0, 1), "a", quadMesh(rock));
    TestMesh triangle = quadMesh(moss);
    triangle.groups = {{moss, {{0, 1, 2}}}};
    // Keeps the quad's four positions but only triangle (0, 1, 2), so the unused fourth corner
    // should not reach the buffer.
    m_scene.mesh(lod(1, 0), "wreck", triangle);
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    // Two LODs for geom0 and one for geom1; the LOD blocks follow in that order.
    EXPECT_EQ(f.lodCounts, (std::vector<uint32_t>{2, 1}));
    // 15 vertices and 21 indices; each range below starts where the previous one ends.
    EXPECT_EQ(f.vertexCount(), 4u + 4u + 4u + 3u);
    EXPECT_EQ(f.indices.size(), 6u + 6u + 6u + 3u);
    ASSERT_EQ(f.lods.size(), 3u);
    // Ranges: (base vertex, start index, index count, vertex count).
    const auto range = [](const DecodedMaterial& m) {
        return std::array<uint32_t, 4>{uint32_t(m.baseVertex), m.startIndex, m.indexCount, m.vertexCount};
    };
    ASSERT_EQ(f.lods[0].materials.size(), 2u);
    EXPECT_EQ(range(f.lods[0].materials[0]), (std::array<uint32_t, 4>{0, 0, 6, 4}));
    EXPECT_EQ(range(f.lods[0].materials[1]), (std::array<uint32_t, 4>{4, 6, 6, 4}));
    EXPECT_EQ(range(f.lods[1].materials[0]), (std::array<uint32_t, 4>{8, 12, 6, 4}));
    // geom1's triangle keeps just 3 vertices, since the unused corner is dropped.
    EXPECT_EQ(range(f.lods[2].materials[0]), (std::array<uint32_t, 4>{12, 18, 3, 3}));
    // Material bounds from the vertices each range reaches.
    EXPECT_EQ(f.lods[0].materials[1].boundsMin, Vector3(3, 0, 0));
    EXPECT_EQ(f.lods[0].materials[1].boundsMax, Vector3(4, 0, 1));
    EXPECT_EQ(f.lods[0].boundsMax, Vector3(4, 0, 1));
    EXPECT_EQ(f.lods[0].transforms.size(), 2u);
    // The second LOD's indices start after lod0's 12.
    EXPECT_NE(log().find("Info: lod 1 indexOffset 12\r\n"), std::string::npos);
}

TEST_F(StaticMeshExport, AlphaMaterialsComeLastWithTheirModes)
{
    noLightmap(0);
    SceneNode* lod0 = lod(0, 0);
    float x = 0;
    // Four quads side by side per material, so the sorted copies differ.
    for (const char* name : {"AlphaTestFence", "alpha_glass", "Metal"})
    {
        Material* material = m_scene.material(name);
        for (int q = 0; q < 4; ++q, x += 2)
            m_scene.mesh(lod0, name + std::to_string(q), quadMesh(material, x));
    }
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    const std::vector<DecodedMaterial>& materials = f.lods.at(0).materials;
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0].technique, "Base");
    EXPECT_EQ(materials[0].alphaMode, 0u);
    // Opaque Metal comes first, then the alpha-tested fence, then the blended glass.
    EXPECT_EQ(materials[1].alphaMode, 2u);  // AlphaTestFence: tested, not blended
    EXPECT_EQ(materials[1].technique, "Base");
    EXPECT_EQ(materials[2].alphaMode, 1u);
    EXPECT_EQ(materials[2].technique, "alpha_glass");
    // alpha_glass: 8 sorted copies of its 8 triangles; the record counts one.
    EXPECT_EQ(materials[2].indexCount, 24u);
    // All 8 copies sit at the end of the index buffer: 192 indices from the glass's start index.
    EXPECT_EQ(f.indices.size() - materials[2].startIndex, 8u * 24u);
    // The first copy looks from 22.5° round +z: the quad nearest (100 sin 22.5°, 0,
    // 100 cos 22.5°) comes first, the copy from the opposite side starts at the far end.
    const auto quadOf = [&](size_t copy, size_t triangle) {
        const uint16_t index = f.indices[materials[2].startIndex + copy * 24 + triangle * 3];
        return static_cast<int>(
            std::floor(f.vertexField<float>(size_t(materials[2].baseVertex) + index, 0) / 2.0f));
    };
    EXPECT_EQ(quadOf(0, 0), 7);  // the glass quads are numbers 4 to 7 from the left
    EXPECT_EQ(quadOf(4, 0), 4);
}

TEST_F(StaticMeshExport, LocatorBeforeMeshMakesTheMeshPartOne)
{
    noLightmap(0);
    SceneNode* lod0 = lod(0, 0);
    SceneNode* seat = m_scene.transform(lod0, "seat", translation(0, 2, 0));
    // The locator is met first and takes part 0, so the body mesh becomes part 1.
    m_scene.locator(seat, "seat");
    SceneNode* body = m_scene.transform(lod0, "body", translation(5, 0, 0));
    m_scene.mesh(body, "body", quadMesh(m_scene.material("rock")));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    for (size_t v = 0; v < f.vertexCount(); ++v)
        EXPECT_EQ(f.vertexField<uint8_t>(v, 24), 1) << v;
    ASSERT_EQ(f.lods.at(0).transforms.size(), 2u);
    EXPECT_EQ(f.lods[0].transforms[0], translation(0, 2, 0).toMatrix4x4());
    EXPECT_EQ(f.lods[0].transforms[1], translation(5, 0, 0).toMatrix4x4());
    // Vertices stay in their mesh's space.
    EXPECT_EQ(f.lods[0].boundsMax, Vector3(1, 0, 1));
}

TEST_F(StaticMeshExport, PartsMadeFromOneMeshEachKeepTheirTriangles)
{
    // Two windows of one shape: their corners are equal in their own spaces, yet each
    // part's triangles are its own.
    noLightmap(0);
    SceneNode* lod0 = lod(0, 0);
    Material* glass = m_scene.material("glass");
    for (const char* name : {"left", "right"})
    {
        // The left window moves to x = -3 and the right one to x = +3.
        SceneNode* window = m_scene.transform(lod0, name, translation(name[0] == 'l' ? -3.0f : 3.0f, 0, 0));
        m_scene.mesh(window, name, quadMesh(glass));
    }
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    ASSERT_EQ(f.vertexCount(), 8u);
    for (size_t v = 0; v < f.vertexCount(); ++v)
        EXPECT_EQ(f.vertexField<uint8_t>(v, 24), v < 4 ? 0 : 1) << v;
}

TEST_F(StaticMeshExport, ThreeUvSetsKeepTheirOrderInTheFile)
{
    noLightmap(0);
    TestMesh mesh = quadMesh(m_scene.material("rock"));
    mesh.uvSets.push_back({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}});
    mesh.uvSets.push_back({{5, 5}, {6, 5}, {6, 6}, {5, 6}});
    m_scene.mesh(lod(0, 0), "quad", mesh);
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    // 40 bytes without UVs plus 8 bytes per set gives 64.
    EXPECT_EQ(f.stride, 40 + 3 * 8);
    ASSERT_EQ(f.vertexCount(), 4u);
    for (size_t v = 0; v < 4; ++v)
    {
        for (size_t set = 0; set < 3; ++set)
        {
            // The sets lie one after another from offset 28, after position, normal and blend
            // indices.
            const Vector2 uv = f.vertexField<Vector2>(v, 28 + 8 * set);
            EXPECT_EQ(uv, mesh.uvSets[set][v]) << "vertex " << v << " set " << set;
        }
    }
}

TEST_F(StaticMeshExport, LodWithoutNormalsOrUvSetsKeepsTheNormalSlot)
{
    noLightmap(0);
    TestMesh mesh = quadMesh(m_scene.material("rock"));
    mesh.normals.clear();
    mesh.uvSets.clear();
    m_scene.mesh(lod(0, 0), "bare", mesh);
    ASSERT_TRUE(run());

    const DecodedStaticMesh f = file();
    // 40 = position + normal + blend indices + tangent; the normal slot stays even though the
    // scene gave no normals.
    EXPECT_EQ(f.stride, 40);
    EXPECT_EQ(f.elements.size(), 5u);
    // Zero normals never agree, so no corner welds with another.
    ASSERT_EQ(f.vertexCount(), 6u);
    for (size_t v = 0; v < 6; ++v)
    {
        EXPECT_EQ(f.vertexField<Vector3>(v, 12), Vector3(0, 0, 0));
        const Vector3 tangent = f.vertexField<Vector3>(v, 28);
        // A unit-length tangent is still made when the normal is zero.
        EXPECT_NEAR(tangent.length(), 1.0f, 1e-5f);
    }
    // The tangent generator asks for normals once, not once per vertex.
    ASSERT_EQ(getExportErrorList().size(), 1u);
    EXPECT_EQ(getExportErrorList()[0].find("found zero length normal when calculating tangent basis!"), 0u);
    EXPECT_NE(log().find("Warning: 6 vertices: found zero length normal"), std::string::npos);
}

TEST_F(StaticMeshExport, LightmapOfLodTwoIsAQuarterAndNamedAfterGeomAndLod)
{
    // A geomN_LightmapSize_512 child sets the size for LOD 0; each further LOD halves it, giving
    // 512, 256 and 128.
    m_scene.transform(geom(0), "geom0_LightmapSize_512");
    Material* rock = m_scene.material("rock");
    for (int l = 0; l < 3; ++l)
        m_scene.mesh(lod(0, l), "quad", quadMesh(rock));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const std::string meshes = m_dir.file("rawdata/objects/meshes/");
    const uint32_t sizes[3] = {512, 256, 128};
    // LOD 0's sample file has no suffix; LOD n adds _0n.
    const char* names[3] = {"crate.samp", "crate.samp_01", "crate.samp_02"};
    for (int l = 0; l < 3; ++l)
    {
        const std::vector<uint8_t> samples = testsupport::readFileBytes(meshes + names[l]);
        testsupport::ByteReader in(samples);
        // Each sample file starts with this four-byte tag and then the lightmap size.
        EXPECT_EQ(in.readString(4), "SMP2");
        EXPECT_EQ(in.read<uint32_t>(), sizes[l]) << names[l];
        EXPECT_NE(log().find("Starting to create lightmap UVs with size " + std::to_string(sizes[l])),
                  std::string::npos);
    }
    EXPECT_NE(log().find("(lightmap)saveSamples:" + meshes + "crate.samp_02\r\n"), std::string::npos);
    EXPECT_EQ(getExportManifest(),
              (ExportManifest{"objects/crate.con", "objects/meshes/crate.samp", "objects/meshes/crate.samp_01",
                              "objects/meshes/crate.samp_02", "objects/meshes/crate.staticmesh",
                              "Textures/rock.dds"}));
    EXPECT_TRUE(getExportErrorList().empty());

    // The lightmap set follows the scene's set: two sets, the second inside [0, 1].
    const DecodedStaticMesh f = file();
    // 56 = 48 + 8 for the generated lightmap set.
    EXPECT_EQ(f.stride, 56);
    ASSERT_EQ(f.elements.size(), 7u);
    EXPECT_EQ(f.elements[4].usage, UsageTexCoord);
    // The lightmap set is texcoord usage index 1 at offset 36, right after the scene's set at 28.
    EXPECT_EQ(f.elements[4].usageIndex, 1);
    for (size_t v = 0; v < f.vertexCount(); ++v)
    {
        const Vector2 lightmap = f.vertexField<Vector2>(v, 36);
        EXPECT_TRUE(lightmap.x > 0 && lightmap.x < 1 && lightmap.y > 0 && lightmap.y < 1) << v;
    }
}

TEST_F(StaticMeshExport, LightmapSetWithoutAPlace)
{
    const struct
    {
        size_t sceneSets;
        size_t fileSets;
    } cases[] = {{0, 1}, {5, 5}};
    for (const auto& c : cases)
    {
        TestScene scene;
        SceneNode* marker = scene.transform(scene.root(), "root_staticMesh");
        SceneNode* lod0 = scene.transform(scene.transform(marker, "geom0"), "lod0");
        TestMesh mesh = quadMesh(scene.material("rock"));
        // Resizes to the case's set count, filling new sets with a copy of the first set or with
        // zero coordinates.
        mesh.uvSets.resize(c.sceneSets, mesh.uvSets.empty() ? std::vector<Vector2>(4) : mesh.uvSets[0]);
        scene.mesh(lod0, "quad", mesh);
        // Every case exports a fresh scene to the same path in the same temporary folder.
        ASSERT_TRUE(exportScene(scene.scene(), scenePath(), ProgressCallback(), -1));
        const std::string error =
            "Generated lightmap UVs are not placed in a correct position " + std::to_string(c.sceneSets);
        // The error names the scene's set count and does not fail the export.
        EXPECT_EQ(getExportErrorList(), ExportErrorList{error});
        EXPECT_EQ(file().stride, static_cast<int32_t>(40 + 8 * c.fileSets)) << c.sceneSets;
        // No sample file, since the mesh holds no coordinates for it.
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("rawdata/objects/meshes/crate.samp"))) << c.sceneSets;
        EXPECT_EQ(getExportManifest().count("objects/meshes/crate.samp"), 0u) << c.sceneSets;
    }
}

TEST_F(StaticMeshExport, SampleFilesOutsideRawDataAreReported)
{
    m_scene.mesh(lod(0, 0), "quad", quadMesh(m_scene.material("rock")));
    const std::string scene = m_dir.file("Crate.scene");
    // The scene file lies at the temporary folder's top, outside rawdata.
    ASSERT_TRUE(exportScene(m_scene.scene(), scene, ProgressCallback(), -1));
    const std::string samples = m_dir.file("meshes/crate.samp");
    EXPECT_EQ(getExportErrorList(),
              ExportErrorList{"ERROR: Adding samples file that doesn't reside under RawData " + samples});
    // The sample file still goes into the manifest, under its lowercased path.
    EXPECT_EQ(getExportManifest().count(toLowerCopy(samples)), 1u);
}

TEST_F(StaticMeshExport, FailedLodsKeepTheEarlierMeshFile)
{
    const struct
    {
        const char* name;
        std::function<void(TestScene&, SceneNode* lod)> build;
        ExportErrorList errors;
    } cases[] = {
        {"65538 vertices in one material",
         [](TestScene& scene, SceneNode* lod) {
             TestMesh mesh;
             std::vector<int> corners;
             // 21846 triangles × 3 corners = 65538 vertices. Each triangle sits at its own grid
             // cell (x = t % 200, z = t / 200), so no corners weld and the count goes over 65535.
             for (int t = 0; t < 21846; ++t)
             {
                 const float x = static_cast<float>(t % 200), z = static_cast<float>(t / 200);
                 for (const Vector3& p : {Vector3(x, 0, z), Vector3(x + 0.5f, 0, z), Vector3(x, 0, z + 0.5f)})
                 {
                     mesh.positions.push_back(p);
                     mesh.normals.emplace_back(0, 1, 0);
                 }
             }
             mesh.groups = {{scene.material("rock"), {}}};
             for (int t = 0; t < 21846; ++t)
                 mesh.groups[0].second.push_back({3 * t, 3 * t + 1, 3 * t + 2});
             scene.mesh(lod, "sand", mesh);
         },
         {"Too many vertices in material. Max 65535 vertices allowed. this mesh:65538"}},
        {"a mesh as part 256",
         [](TestScene& scene, SceneNode* lod) {
             // 256 locators take parts 0 to 255, so the mesh becomes part 256, which the part byte
             // cannot hold.
             for (int p = 0; p < 256; ++p)
                 scene.locator(lod, "spot" + std::to_string(p));
             scene.mesh(lod, "quad", quadMesh(scene.material("rock")));
         },
         {"Too many parts in lod0 of geom0: mesh quad is part 256, but vertices can name parts 0 to 255 only"}},
        {"no geometry",
         [](TestScene& scene, SceneNode* lod) { scene.locator(lod, "spot"); },
         {"A collision mesh has no vertices, aborting !", "This geometry has no materials"}},
    };
    std::filesystem::create_directories(m_dir.file("rawdata/objects/meshes"));
    // Written once before all cases; each failed export must leave this text in place.
    testsupport::writeFileText(meshFile(), "earlier export");
    for (const auto& c : cases)
    {
        TestScene scene;
        SceneNode* marker = scene.transform(scene.root(), "root_staticMesh");
        SceneNode* geom0 = scene.transform(marker, "geom0");
        scene.transform(geom0, "geom0_NoLightmap");
        c.build(scene, scene.transform(geom0, "lod0"));
        EXPECT_FALSE(exportScene(scene.scene(), scenePath(), ProgressCallback(), -1)) << c.name;
        EXPECT_EQ(getExportErrorList(), c.errors) << c.name;
        EXPECT_EQ(testsupport::readFileText(meshFile()), "earlier export") << c.name;
        // No .nfo is written when the export fails.
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("rawdata/objects/crate.nfo"))) << c.name;
    }
}

TEST_F(StaticMeshExport, ShadowBlocksHoldOneLodBlockPerPart)
{
    Material* rock = m_scene.material("rock");
    SceneNode* lod0 = lod(0, 0);
    // Part 0 has a shadow node (beside a collision node) in its nonvis node; part 1 none.
    SceneNode* hull = m_scene.transform(lod0, "hull");
    m_scene.mesh(hull, "hull", quadMesh(rock));
    SceneNode* nonvis = m_scene.transform(hull, "nonvis");
    TestMesh collision = quadMesh(rock);
    collision.groups = {{rock, {{0, 1, 2}}}};
    m_scene.mesh(m_scene.transform(nonvis, "col0"), "col0", collision);
    SceneNode* shadow = m_scene.transform(nonvis, "shadow_hull", translation(0, 0, 3));
    TestMesh shadowMesh = quadMesh(rock, 0, 0, 2);
    shadowMesh.groups = {{rock, {{0, 1, 2}}}};
    m_scene.mesh(shadow, "shadow_mesh", shadowMesh);
    m_scene.mesh(lod0, "lid", quadMesh(rock, 4));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const std::vector<uint8_t> bytes = testsupport::readFileBytes(meshFile());
    const DecodedStaticMesh f = decodeStaticMesh(bytes);
    // The shadow geometry is not part of the shared buffers.
    EXPECT_EQ(f.vertexCount(), 8u);
    testsupport::ByteReader in(bytes);
    // Jumps to the shadow section at the offset the decoder found.
    in.readString(f.shadowBlockOffset);
    EXPECT_EQ(in.read<uint32_t>(), 0u);  // geom
    EXPECT_EQ(in.read<uint32_t>(), 0u);  // lod
    const DecodedLod hullShadow = readStaticLodBlock(in);
    EXPECT_EQ(hullShadow.boundsMin, Vector3(0, 0, 0));
    // The shadow block keeps the shadow mesh's own bounds and its node's translation (0, 0, 3) as
    // the part transform.
    EXPECT_EQ(hullShadow.boundsMax, Vector3(2, 0, 2));
    ASSERT_EQ(hullShadow.transforms.size(), 1u);
    EXPECT_EQ(hullShadow.transforms[0], translation(0, 0, 3).toMatrix4x4());
    // A part without a shadow node: the block of an empty LOD.
    const DecodedLod none = readStaticLodBlock(in);
    // The starting values of a min/max search over no vertices, left unchanged.
    EXPECT_EQ(none.boundsMin, Vector3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(none.boundsMax, Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_TRUE(none.transforms.empty());
    EXPECT_EQ(in.remaining(), 0u);
    // Shadow geometry gets no lightmap of its own: the mesh, its sample file and the
    // collision mesh.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.file("rawdata/objects/meshes")),
                            std::filesystem::directory_iterator()),
              3);
}

// The part's col0 node becomes the collision mesh file beside the mesh file, listed in
// the manifest (one slot, one geom, one record of one mesh with the quad's two faces),
// and the script names the collision mesh and its material.
TEST_F(StaticMeshExport, CollisionNodesWriteTheCollisionMeshFileAndScriptLines)
{
    noLightmap(0);
    SceneNode* box = m_scene.transform(lod(0, 0), "box");
    m_scene.mesh(box, "box", quadMesh(m_scene.material("rock")));
    SceneNode* nonvis = m_scene.transform(box, "nonvis");
    TestMesh hull = quadMesh(m_scene.material("collision"));
    hull.groups[0].second = {{0, 1, 2}, {0, 2, 3}};
    m_scene.mesh(m_scene.transform(nonvis, "col0"), "col0", hull);
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const std::vector<uint8_t> bytes =
        testsupport::readFileBytes(m_dir.file("rawdata/objects/meshes/crate.collisionmesh"));
    testsupport::ByteReader in(bytes);
    // Collision mesh header: a zero word, version 10, one slot and one geom.
    for (uint32_t expected : {0u, 10u, 1u, 1u})  // 0, version, slots, geoms
        EXPECT_EQ(in.read<uint32_t>(), expected);
    EXPECT_EQ(in.read<int32_t>(), 1);  // meshes
    EXPECT_EQ(in.read<int32_t>(), 0);  // col0
    // The quad's two triangles, as set on hull.groups above.
    EXPECT_EQ(in.read<uint32_t>(), 2u);  // faces
    EXPECT_EQ(testsupport::readFileText(m_dir.file("rawdata/objects/crate.nfo")),
              "Textures/rock.dds\r\nobjects/crate.con\r\nobjects/meshes/crate.collisionmesh\r\n"
              "objects/meshes/crate.staticmesh\r\n");
    // This log message must not appear when a col node is present.
    EXPECT_EQ(log().find("Collision mesh (the col nodes"), std::string::npos);
    const std::string script = testsupport::readFileText(m_dir.file("rawdata/objects/crate.con"));
    EXPECT_NE(script.find("CollisionManager.createTemplate crate\r\n"), std::string::npos) << script;
    EXPECT_NE(script.find("ObjectTemplate.collisionMesh crate\r\n"), std::string::npos) << script;
    // The collision material is mapped at index 0 under its scene name.
    EXPECT_NE(script.find("ObjectTemplate.mapMaterial 0 collision"), std::string::npos) << script;
    EXPECT_TRUE(getExportErrorList().empty());
}
