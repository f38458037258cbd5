/*
 * Checks the bundled-mesh path of exportScene from end to end. Each test builds a scene in memory
 * under a bundled-mesh marker, exports it into a temporary rawdata/objects folder and reads back
 * what was written. The fixture creates the marker, geom0 and LOD nodes on demand, so a test that
 * wants another marker must name it before its first lod() call. decodeBundledMesh parses the mesh
 * file, and fileVertices pulls out the few vertex fields the tests compare. The error list,
 * Log.txt, the .con script and the .nfo manifest are compared as text.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/MeshExportSettings.h"
#include "export/driver/SceneExport.h"
#include "export/mesh/tests/StaticMeshFileDecoder.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>

namespace
{

Matrix translation(float x, float y, float z)
{
    // Only the translation is set; the other entries keep what Matrix's default construction gives
    // them.
    Matrix m;
    m.setTranslation(Vector3(x, y, z));
    return m;
}

// The first 128 bytes of a DDS file of the given size: all that a size query reads.
std::vector<uint8_t> ddsHeader(uint32_t width, uint32_t height)
{
    // Every byte the size query does not need stays zero.
    std::vector<uint8_t> bytes(128, 0);
    // Writes a 32-bit value low byte first, so 256 goes in as 00 01 00 00.
    const auto put = [&bytes](size_t at, uint32_t value) {
        for (size_t b = 0; b < 4; ++b)
            bytes[at + b] = static_cast<uint8_t>(value >> (8 * b));
    };
    bytes[0] = 'D', bytes[1] = 'D', bytes[2] = 'S', bytes[3] = ' ';
    // The "DDS " magic, the header size of 124 and the height and width at offsets 12 and 16
    // follow the DDS file layout.
    put(4, 124);
    put(12, height);
    put(16, width);
    return bytes;
}

// A vertex of the file as the tests look at it.
struct FileVertex
{
    Vector3 position;
    uint32_t blendWord = 0;
    Vector2 uv0;
    Vector2 uv1;
};

// Reads each vertex at fixed byte offsets: position at 0, the blend word at 24 and the first UV
// set at 28.
std::vector<FileVertex> fileVertices(const DecodedStaticMesh& f)
{
    std::vector<FileVertex> result;
    for (size_t v = 0; v < f.vertexCount(); ++v)
    {
        FileVertex vertex;
        vertex.position = f.vertexField<Vector3>(v, 0);
        vertex.blendWord = f.vertexField<uint32_t>(v, 24);
        vertex.uv0 = f.vertexField<Vector2>(v, 28);
        // Only the 56-byte layout has a second UV set at 36; with the 48-byte stride uv1 stays
        // default-constructed.
        if (f.stride == 56)
            vertex.uv1 = f.vertexField<Vector2>(v, 36);
        result.push_back(vertex);
    }
    return result;
}

// A bundled mesh scene in memory under rawdata/objects/jeep.scene, exported through the
// export driver.
class BundledMeshExport : public ::testing::Test
{
protected:
    // The textures folder is made here so tests can drop DDS headers into it before exporting.
    BundledMeshExport() { std::filesystem::create_directories(m_dir.path() / "rawdata" / "objects" / "textures"); }

    // Creates the marker on the first call only, so the name matters only then; a later call with
    // another name returns the node that already exists.
    SceneNode* marker(const char* name = "root_bundledMesh")
    {
        if (!m_marker)
            m_marker = m_scene.transform(m_scene.root(), name);
        return m_marker;
    }
    SceneNode* geom0()
    {
        if (!m_geom0)
            m_geom0 = m_scene.transform(marker(), "geom0");
        return m_geom0;
    }
    // Each call adds a new child of geom0, so calling lod(0) twice gives two nodes that share a
    // name.
    SceneNode* lod(int l) { return m_scene.transform(geom0(), "lod" + std::to_string(l)); }

    std::string objectFile(const std::string& name) const { return m_dir.file("rawdata/objects/" + name); }
    std::string meshFile() const { return objectFile("meshes/jeep.bundledmesh"); }
    // Exports with no progress callback and a first step of -1, as every test here does.
    bool run() { return exportScene(m_scene.scene(), objectFile("jeep.scene"), ProgressCallback(), -1); }
    DecodedStaticMesh file() const { return decodeBundledMesh(testsupport::readFileBytes(meshFile())); }

    testsupport::TempDir m_dir{true};
    TestScene m_scene;
    SceneNode* m_marker = nullptr;
    SceneNode* m_geom0 = nullptr;
};

} // namespace

TEST_F(BundledMeshExport, ParticleMeshWritesABundledMeshFile)
{
    // Must come before lod(0), because lod() would otherwise create the marker under the default
    // bundled-mesh name.
    marker("root_meshParticleMesh");
    SceneNode* lod0 = lod(0);
    m_scene.locator(lod0, "emitter");
    m_scene.mesh(lod0, "spark", quadMesh(m_scene.material("spark")));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    EXPECT_EQ(f.version, 10u);
    EXPECT_EQ(f.lodCounts, std::vector<uint32_t>{1});
    // Each entry is (offset, type, usage, usage index), and the last entry is the unused
    // terminator. The 48-byte stride is the tangent's offset of 36 plus its 12 bytes.
    const std::vector<std::tuple<uint16_t, uint8_t, uint8_t, uint8_t>> declaration = {
        {0, VertexFloat3, UsagePosition, 0}, {12, VertexFloat3, UsageNormal, 0},
        {24, VertexColor, UsageBlendIndices, 0}, {28, VertexFloat2, UsageTexCoord, 0},
        {36, VertexFloat3, UsageTangent, 0}, {0, VertexUnused, 0, 0}};
    ASSERT_EQ(f.elements.size(), declaration.size());
    for (size_t e = 0; e < declaration.size(); ++e)
    {
        const VertexElement& element = f.elements[e];
        EXPECT_EQ(std::make_tuple(element.offset, element.type, element.usage, element.usageIndex), declaration[e])
            << "element " << e;
    }
    EXPECT_EQ(f.elements.back().stream, 0xFF);
    EXPECT_EQ(f.primitiveType, 4);
    EXPECT_EQ(f.stride, 48);
    ASSERT_EQ(f.vertexCount(), 4u);
    // Part 0 among the mesh parts, though the locator comes first; a mirrored frame.
    for (size_t v = 0; v < 4; ++v)
        EXPECT_EQ(f.vertexField<uint32_t>(v, 24), 0x00010000u);
    // One quad: four vertices and two triangles of three indices each.
    EXPECT_EQ(f.indices.size(), 6u);
    EXPECT_EQ(f.alphaSortDirections, 8u);
    // The LOD block ends after the count of mesh parts; then the material block.
    ASSERT_EQ(f.lods.size(), 1u);
    EXPECT_EQ(f.lods[0].boundsMin, Vector3(0, 0, 0));
    // The quad spans x and z from 0 to 1 at height 0.
    EXPECT_EQ(f.lods[0].boundsMax, Vector3(1, 0, 1));
    EXPECT_EQ(f.lods[0].partCount, 1u);
    ASSERT_EQ(f.lods[0].materials.size(), 1u);
    const DecodedMaterial& m = f.lods[0].materials[0];
    EXPECT_EQ(std::make_tuple(m.alphaMode, m.shader, m.technique, m.textures),
              std::make_tuple(0u, std::string("StaticMesh.fx"), std::string(), std::vector<std::string>{"rock.dds"}));
    EXPECT_EQ(std::make_tuple(m.baseVertex, m.startIndex, m.indexCount, m.vertexCount, m.partOffset, m.partSize),
              std::make_tuple(0, 0u, 6u, 4u, 0u, 0u));
    // The shadow block begins at the end of the file, so nothing follows the material block.
    EXPECT_EQ(f.shadowBlockOffset, f.size);

    // Each manifest line ends in CR LF: the texture, the object script, then the mesh file.
    EXPECT_EQ(testsupport::readFileText(objectFile("jeep.nfo")),
              "Textures/rock.dds\r\nobjects/jeep.con\r\nobjects/meshes/jeep.bundledmesh\r\n");
    EXPECT_FALSE(hasAnimatedUvs());
}

// Checks which mesh part and which coordinate space a skinned mesh's vertices land in when they
// are bound to joints under another part.
TEST_F(BundledMeshExport, SkinnedPartsTakeThePartTheirNodeCarriesInItsSpace)
{
    Material* paint = m_scene.material("paint");
    SceneNode* lod0 = lod(0);
    m_scene.locator(lod0, "seat");
    // The hull turns x into -z and stands 5 forward on a body 2 to the side:
    // p -> (z + 2, y, 5 - x).
    SceneNode* body = m_scene.transform(lod0, "body", translation(2, 0, 0));
    SceneNode* hull = m_scene.transform(body, "hull", Matrix({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 5}));
    m_scene.mesh(hull, "hull", quadMesh(paint));
    SceneNode* turret = m_scene.joint(hull, "turret");
    m_scene.mesh(turret, "turret", quadMesh(paint, 3));
    // The hatch carries no part: its vertices go to the turret's.
    SceneNode* hatch = m_scene.joint(turret, "hatch");
    TestMesh cover = quadMesh(paint, 10);
    // Bones index the influence list {turret, hatch}: corners 0 and 1 name the turret, corners 2
    // and 3 name the hatch.
    cover.bones = {0, 0, 1, 1};
    m_scene.mesh(m_scene.transform(lod0, "cover", translation(1, 0, 0)), "cover", cover, {turret, hatch});
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    std::vector<std::pair<Vector3, uint32_t>> parts;
    for (const FileVertex& v : fileVertices(f))
        parts.emplace_back(v.position, v.blendWord & 0xFF);
    // Both lists are sorted by position, so the order in which the exporter writes vertices does
    // not matter.
    const auto byPosition = [](const auto& a, const auto& b) {
        return std::make_tuple(a.first.x, a.first.y, a.first.z) < std::make_tuple(b.first.x, b.first.y, b.first.z);
    };
    std::sort(parts.begin(), parts.end(), byPosition);
    // World to hull space inverts p -> (z + 2, y, 5 - x) into (5 - Z, Y, X - 2). The cover's world
    // corner (11, 0, 0) therefore becomes (5, 0, 9), and (12, 0, 1) becomes (4, 0, 10).
    std::vector<std::pair<Vector3, uint32_t>> expected = {
        // The hull and the turret in their own mesh space, mesh parts 0 and 1.
        {{0, 0, 0}, 0}, {{1, 0, 0}, 0}, {{1, 0, 1}, 0}, {{0, 0, 1}, 0},
        {{3, 0, 0}, 1}, {{4, 0, 0}, 1}, {{4, 0, 1}, 1}, {{3, 0, 1}, 1},
        // The cover at x 11 to 12 in the world, in the joints' (the hull's) space.
        {{5, 0, 9}, 1}, {{5, 0, 10}, 1}, {{4, 0, 10}, 1}, {{4, 0, 9}, 1},
    };
    std::sort(expected.begin(), expected.end(), byPosition);
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(f.lods[0].partCount, 3u);
}

TEST_F(BundledMeshExport, BoneOutsideTheInfluenceListLeavesVerticesInTheirPart)
{
    Material* paint = m_scene.material("paint");
    SceneNode* lod0 = lod(0);
    SceneNode* hull = m_scene.transform(lod0, "hull");
    m_scene.mesh(hull, "hull", quadMesh(paint));
    TestMesh cover = quadMesh(paint, 10);
    // Bone 5 lies past the one-entry influence list {hull}.
    cover.bones = {0, 0, 5, 5};
    m_scene.mesh(m_scene.transform(lod0, "cover", translation(1, 0, 0)), "cover", cover, {hull});
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    // Vertices of bone 0 move into the hull's part and space; those of bone 5 stay.
    std::vector<std::pair<Vector3, uint32_t>> parts;
    // Only the cover has x above 5; the hull's quad lies between 0 and 1.
    for (const FileVertex& v : fileVertices(file()))
    {
        if (v.position.x > 5)
            parts.emplace_back(v.position, v.blendWord & 0xFF);
    }
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.first.z, a.first.x) < std::make_pair(b.first.z, b.first.x);
    });
    // Bone-0 corners take the hull's identity space and keep their world x of 11 and 12. Bone-5
    // corners stay in the cover's own space, one less in x at 10 and 11, and in part 1.
    EXPECT_EQ(parts, (std::vector<std::pair<Vector3, uint32_t>>{
                         {{11, 0, 0}, 0}, {{12, 0, 0}, 0}, {{10, 0, 1}, 1}, {{11, 0, 1}, 1}}));
    EXPECT_NE(testsupport::readFileText("Log.txt").find(
                  "Warning: Mesh cover names bone 5, which it is not bound to; its vertices stay in their part"),
              std::string::npos);
}

TEST_F(BundledMeshExport, AlphaModesAndSortedCopies)
{
    SceneNode* lod0 = lod(0);
    // Listed in the order the file holds the materials, which differs from the order the meshes
    // are added below.
    const struct
    {
        const char* material;
        uint32_t alphaMode;
        uint32_t storedIndices;
        const char* technique;
    } cases[] = {
        // Opaque ones first, then those whose names begin with "Alpha".
        {"Glass_Alpha_Test", 2, 6, "Alpha_Test"},
        {"Alpha_Test_Leaves", 2, 48, "Alpha_Test"},
        {"AlphaGlass", 1, 48, "Alpha"},
    };
    // Quads are spaced 2 apart in x so that none of them overlap.
    float x = 0;
    for (const char* name : {"Alpha_Test_Leaves", "AlphaGlass", "Glass_Alpha_Test"})
    {
        m_scene.mesh(lod0, name, quadMesh(m_scene.material(name), x));
        x += 2;
    }
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedStaticMesh f = file();
    ASSERT_EQ(f.lods[0].materials.size(), 3u);
    // Each material starts where the stored indices of the ones before it end, while indexCount
    // stays 6. The second starts at 6 and the third at 6 + 48 = 54.
    uint32_t start = 0;
    for (size_t m = 0; m < 3; ++m)
    {
        const DecodedMaterial& material = f.lods[0].materials[m];
        EXPECT_EQ(material.alphaMode, cases[m].alphaMode) << cases[m].material;
        EXPECT_EQ(material.technique, cases[m].technique) << cases[m].material;
        EXPECT_EQ(material.startIndex, start) << cases[m].material;
        EXPECT_EQ(material.indexCount, 6u) << cases[m].material;
        // 48 is eight times the quad's 6 indices, the sorted copies named in the test's title;
        // Glass_Alpha_Test, although mode 2, is stored only once.
        start += cases[m].storedIndices;
    }
    EXPECT_EQ(f.indices.size(), start);
}

TEST_F(BundledMeshExport, AnimatedUvMaterialsDecodeTheirTrianglesWithTheirTexturesAspect)
{
    // The belt's texture stands 256 x 512; the fan's cannot be read.
    testsupport::writeFileBytes(objectFile("textures/belt_c.dds"), ddsHeader(256, 512));
    // A backslashed path with other capitals still reaches textures/belt_c.dds beside the scene.
    Material* belt = m_scene.material("Belt_AnimatedUV", true, {"Objects\\Textures\\belt_c.dds"});
    Material* fan = m_scene.material("Fan_AnimatedUV", true, {"textures/fan_c.dds"});
    Material* metal = m_scene.material("Metal");
    SceneNode* lod0 = lod(0);
    // Adds a second UV set fixed at the centre (0.5, 0.5); the colours pick the UV matrix for each
    // corner.
    const auto animatedQuad = [](Material* material, float x, const std::vector<Color4>& colours) {
        TestMesh mesh = quadMesh(material, x);
        mesh.uvSets.push_back(std::vector<Vector2>(4, Vector2(0.5f, 0.5f)));
        mesh.colors = colours;
        return mesh;
    };
    // Red 0.91: matrix 1, rotation. Blue 0.31: matrix 7, rotation, but the fan's last
    // corner disagrees, so its second triangle (corners 0, 2, 3) is left alone.
    const Color4 red{0.91f, 0, 0, 1};
    const Color4 blue{0, 0, 0.31f, 1};
    m_scene.mesh(lod0, "belt", animatedQuad(belt, 0, {red, red, red, red}));
    m_scene.mesh(lod0, "fan", animatedQuad(fan, 3, {blue, blue, blue, {0, 0, 0.21f, 1}}));
    m_scene.mesh(lod0, "hood", animatedQuad(metal, 6, {}));
    // The export succeeds although both problems below end up in the error list.
    ASSERT_TRUE(run());

    const std::string unreadable = "RAV: Unable to read texture data!: " + objectFile("textures/fan_c.dds");
    const std::string disagreeing = "RAV: A animated polygone cant have less then 1 UV Matrix!: 0.000000 0.000000 "
                                    "0.310000 : 0.000000 0.000000 0.310000 : 0.000000 0.000000 0.210000";
    // In the list the unreadable texture carries the material's name; the log shows it as a
    // warning without that suffix.
    EXPECT_EQ(getExportErrorList(), (ExportErrorList{unreadable + " (material Fan_AnimatedUV)", disagreeing}));
    const std::string log = testsupport::readFileText("Log.txt");
    EXPECT_NE(log.find("Warning: " + unreadable), std::string::npos);
    EXPECT_NE(log.find("Error: " + disagreeing), std::string::npos);
    // 7 is the highest matrix that any triangle names, here the blue one.
    EXPECT_EQ(getAnimatedUvMatrixCount(), 7u);

    const DecodedStaticMesh f = file();
    // The animated layout: the second texture coordinate at 36 with usage index 1 moves the next
    // element to 44, and the stride grows from 48 to 56.
    EXPECT_EQ(f.stride, 56);
    ASSERT_EQ(f.elements.size(), 7u);
    EXPECT_EQ(std::make_tuple(f.elements[4].offset, f.elements[4].usage, f.elements[4].usageIndex),
              std::make_tuple(uint16_t(36), uint8_t(UsageTexCoord), uint8_t(1)));
    EXPECT_EQ(f.elements[5].offset, 44);
    size_t rotated = 0;
    for (const FileVertex& v : fileVertices(f))
    {
        const uint32_t matrix = v.blendWord >> 24;
        // Picks the quad from the vertex's x: the belt lies from 0 to 1, the fan from 3 to 4 and
        // the hood from 6 to 7.
        const float x0 = v.position.x < 2 ? 0.0f : v.position.x < 5 ? 3.0f : 6.0f;
        // The quad's first set runs with the position.
        const Vector2 uv(v.position.x - x0, v.position.z);
        if (matrix == 0)
        {
            // The hood and the fan's second triangle keep both sets.
            EXPECT_TRUE(x0 > 0) << v.position.x;
            EXPECT_EQ(v.uv0, uv);
            EXPECT_EQ(v.uv1, Vector2(0.5f, 0.5f));
            continue;
        }
        ++rotated;
        // The centre first, then the offset from it scaled by the texture's aspect.
        const Vector2 aspect = x0 == 0 ? Vector2(1, 2) : Vector2(1, 1);
        EXPECT_EQ(matrix, x0 == 0 ? 1u : 7u) << v.position.x;
        EXPECT_EQ(v.uv0, Vector2(0.5f, 0.5f));
        // For the belt corner at (1, 0, 1), uv is (1, 1), so uv1 = (0.5 × 1, 0.5 × 2) = (0.5, 1).
        EXPECT_EQ(v.uv1, Vector2((uv.x - 0.5f) * aspect.x, (uv.y - 0.5f) * aspect.y));
    }
    // Four plus three makes seven. The fan's second triangle keeps its own unrotated copies of the
    // corners it shares with the first.
    EXPECT_EQ(rotated, 7u);  // the belt's four corners and the fan's first triangle
    EXPECT_EQ(f.lods[0].materials[0].technique, "AnimatedUV");
}

// The texture an animated material takes its aspect from lies in "textures/" as the
// system forms the name, or in a folder spelled with other capitals.
TEST_F(BundledMeshExport, AnimatedUvTexturesAreFoundWhateverTheCaseOfTheirFolder)
{
    // The textures folder now exists only as Textures, while the material below asks for
    // textures/.
    std::filesystem::rename(objectFile("textures"), objectFile("Textures"));
    testsupport::writeFileBytes(objectFile("Textures/belt_c.dds"), ddsHeader(256, 512));
    TestMesh belt = quadMesh(m_scene.material("Belt_AnimatedUV", true, {"textures/belt_c.dds"}), 0);
    belt.uvSets.push_back(std::vector<Vector2>(4, Vector2(0.5f, 0.5f)));
    belt.colors.assign(4, Color4{0.91f, 0, 0, 1});  // matrix 1, rotation
    m_scene.mesh(lod(0), "belt", belt);
    ASSERT_TRUE(run());

    EXPECT_TRUE(getExportErrorList().empty()) << getExportErrorList().at(0);
    const std::vector<FileVertex> vertices = fileVertices(file());
    ASSERT_EQ(vertices.size(), 4u);
    for (const FileVertex& v : vertices)
        EXPECT_EQ(v.uv1, Vector2(v.position.x - 0.5f, (v.position.z - 0.5f) * 2)) << v.position.x;
}

// Plain white colours on an animated material name three matrices on every triangle:
// the text is logged once, exactly, with the count on a line of its own, and listed once.
TEST_F(BundledMeshExport, AnimatedUvProblemsAreReportedOncePerMeshWithACount)
{
    // A square texture keeps the aspect at 1, so only the colour problem is reported.
    testsupport::writeFileBytes(objectFile("textures/belt_c.dds"), ddsHeader(64, 64));
    Material* belt = m_scene.material("Belt_AnimatedUV", true, {"textures/belt_c.dds"});
    SceneNode* lod0 = lod(0);
    for (const char* name : {"left", "right"})
    {
        TestMesh quad = quadMesh(belt, name[0] == 'l' ? 0.0f : 3.0f);
        // White names three matrices on every triangle of both quads, two triangles each, four in
        // all.
        quad.colors.assign(4, Color4{1, 1, 1, 1});
        m_scene.mesh(lod0, name, quad);
    }
    ASSERT_TRUE(run());

    const std::string white = "RAV: A animated polygone cant have more then 1 UV Matrix!: 1.000000 1.000000 1.000000 : "
                              "1.000000 1.000000 1.000000 : 1.000000 1.000000 1.000000";
    EXPECT_EQ(getExportErrorList(), ExportErrorList{white + " (4 triangles)"});
    const std::string log = testsupport::readFileText("Log.txt");
    // The line ends in CR LF right after the colours, with no count appended.
    const size_t first = log.find("Error: " + white + "\r\n");
    ASSERT_NE(first, std::string::npos) << log;
    // Searches after the first hit to prove the text is logged only once.
    EXPECT_EQ(log.find(white, first + white.size()), std::string::npos) << log;
    EXPECT_NE(log.find("Error: 4 triangles of this mesh have the problem above (the first one's colours shown)\r\n"),
              std::string::npos)
        << log;
}

TEST_F(BundledMeshExport, VehicleScriptNamesItsPartsAndUvMatrices)
{
    Material* paint = m_scene.material("paint");
    // No texture is given, so this material uses rock.dds, which is written below so its size can
    // be read.
    Material* tracks = m_scene.material("Tracks_AnimatedUV");
    testsupport::writeFileBytes(objectFile("textures/rock.dds"), ddsHeader(256, 256));
    SceneNode* lod0 = lod(0);
    Material* collision = m_scene.material("collision");
    // Adds a collision mesh under a part's nonvis/col0 node, with both triangles in the collision
    // material's group.
    const auto withCollision = [&](SceneNode* part) {
        SceneNode* col0 = m_scene.transform(m_scene.transform(part, "nonvis"), "col0");
        TestMesh box = quadMesh(collision);
        box.groups = {{collision, {{0, 1, 2}, {0, 2, 3}}}};
        m_scene.mesh(col0, "col0", box);
    };
    SceneNode* hull = m_scene.transform(lod0, "hull");
    m_scene.mesh(hull, "hull", quadMesh(paint));
    withCollision(hull);
    m_scene.locator(m_scene.transform(hull, "seat", translation(0, 1, 0)), "seat");
    SceneNode* turret = m_scene.transform(hull, "turret", translation(0, 2, 0));
    m_scene.mesh(turret, "turret", quadMesh(paint, 3));
    withCollision(turret);
    SceneNode* track = m_scene.transform(hull, "track", translation(1, 0, 0));
    // Red 0.8 names UV matrix 2.
    TestMesh band = quadMesh(tracks, 6);
    band.colors.assign(4, Color4{0.8f, 0, 0, 1});
    m_scene.mesh(track, "track", band);
    ASSERT_TRUE(run()) << getExportErrorList().at(0);
    EXPECT_TRUE(getExportErrorList().empty());

    const std::string script = testsupport::readFileText(objectFile("jeep.con"));
    const std::vector<std::string> expected = {
        "GeometryTemplate.create BundledMesh jeep\r\n",
        "GeometryTemplate.nrOfAnimatedUVMatrix 2\r\n",
        // The turret is mesh part 1 and the track 2, as their vertices name them.
        "ObjectTemplate.create SimpleObject turret\r\n",
        "ObjectTemplate.collisionPart 1\r\n",
        "ObjectTemplate.geometryPart 1\r\n",
        "ObjectTemplate.create SimpleObject track\r\n",
        "ObjectTemplate.geometryPart 2\r\n",
    };
    size_t at = 0;
    // Each line must appear after the previous match, which checks the order of the lines as well
    // as their presence.
    for (const std::string& line : expected)
    {
        const size_t found = script.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << script;
        at = found + line.size();
    }
    // The track has no collision mesh, and the hull, part 0, gets no geometryPart line.
    EXPECT_EQ(script.find("ObjectTemplate.collisionPart 2"), std::string::npos);
    EXPECT_EQ(script.find("ObjectTemplate.geometryPart 0"), std::string::npos);

    const DecodedStaticMesh f = file();
    // The part each quad's vertices name, by the quad's first x.
    std::vector<uint32_t> partOfX(8, 99);
    for (const FileVertex& v : fileVertices(f))
        partOfX[static_cast<size_t>(v.position.x)] = v.blendWord & 0xFF;
    EXPECT_EQ(partOfX[0], 0u);
    EXPECT_EQ(partOfX[3], 1u);
    EXPECT_EQ(partOfX[6], 2u);
    EXPECT_EQ(f.lods[0].partCount, 3u);
}

TEST_F(BundledMeshExport, ShadowBlocksHoldABundledLodBlockPerPart)
{
    Material* paint = m_scene.material("paint");
    SceneNode* lod0 = lod(0);
    // The hull's nonvis node holds a shadow of two parts; the lid has none.
    SceneNode* hull = m_scene.transform(lod0, "hull");
    m_scene.mesh(hull, "hull", quadMesh(paint));
    // The locator "spot" in the shadow node adds no shadow part, so the count below is 2.
    SceneNode* shadow = m_scene.transform(m_scene.transform(hull, "nonvis"), "shadow_hull");
    m_scene.locator(shadow, "spot");
    m_scene.mesh(shadow, "shadow_front", quadMesh(paint, 0, 0, 2));
    m_scene.mesh(shadow, "shadow_back", quadMesh(paint, 0, -3));
    m_scene.mesh(lod0, "lid", quadMesh(paint, 4));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const std::vector<uint8_t> bytes = testsupport::readFileBytes(meshFile());
    const DecodedStaticMesh f = decodeBundledMesh(bytes);
    // Only the hull and the lid are in the main vertex data; the shadow meshes are not.
    EXPECT_EQ(f.vertexCount(), 8u);
    testsupport::ByteReader in(bytes);
    // Reads past everything up to the shadow block's offset so that the reader starts there.
    in.readString(f.shadowBlockOffset);
    EXPECT_EQ(in.read<uint32_t>(), 0u);  // geom
    EXPECT_EQ(in.read<uint32_t>(), 0u);  // lod
    const DecodedLod hullShadow = readBundledLodBlock(in);
    // The bounds take in both shadow meshes: the back one reaches z = -3 and the front one x and z
    // = 2.
    EXPECT_EQ(hullShadow.boundsMin, Vector3(0, 0, -3));
    EXPECT_EQ(hullShadow.boundsMax, Vector3(2, 0, 2));
    EXPECT_EQ(hullShadow.partCount, 2u);
    // The lid's LOD block is still written, with FLT_MAX bounds and no parts.
    const DecodedLod none = readBundledLodBlock(in);
    EXPECT_EQ(none.boundsMin, Vector3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(none.partCount, 0u);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(BundledMeshExport, FailedLodsWriteNoMeshFile)
{
    const std::string twoSets = "BundledMesh has unsupported amount of UV sets used! Max UV count in this version "
                                "is 1 (if animatedUV 2) .\nExport of this mesh will be flawed";
    const std::string threeSets = "BundledMesh has unsupported amount of UV sets used! Max UV count for animatedUV "
                                  "geometry is 2.\nExport of this mesh will be flawed";
    // Fills the mesh to the given number of UV sets, each added set holding (0.5, 0.5) at every
    // corner.
    const auto withSets = [](Material* material, size_t sets, float x = 0) {
        TestMesh mesh = quadMesh(material, x);
        mesh.uvSets.resize(sets, std::vector<Vector2>(4, Vector2(0.5f, 0.5f)));
        return mesh;
    };
    // Binds all four cover corners to one bone, so that bone alone decides whether the LOD can be
    // built.
    const auto boundCover = [](TestScene& scene, SceneNode* lod, SceneNode* bone) {
        TestMesh cover = quadMesh(scene.material("paint"), 10);
        cover.bones = {0, 0, 0, 0};
        scene.mesh(scene.transform(lod, "cover"), "cover", cover, {bone});
    };
    const struct
    {
        const char* name;
        std::function<void(TestScene&, SceneNode* geom)> build;
        ExportErrorList errors;
    } cases[] = {
        {"two UV sets without animated UVs",
         [&](TestScene& scene, SceneNode* geom) {
             scene.mesh(scene.transform(geom, "lod0"), "hood", withSets(scene.material("paint"), 2));
         },
         {twoSets}},
        {"three UV sets once animated UVs were met",
         [&](TestScene& scene, SceneNode* geom) {
             TestMesh belt = withSets(scene.material("Belt_AnimatedUV"), 2);
             belt.colors.assign(4, Color4{0.9f, 0, 0, 1});
             scene.mesh(scene.transform(geom, "lod0"), "belt", belt);
             // lod0 has met an animated material, so lod1 is held to two sets and its three fail.
             scene.mesh(scene.transform(geom, "lod1"), "hood", withSets(scene.material("paint"), 3));
         },
         {"RAV: Unable to read texture data!: " + objectFile("textures/rock.dds") + " (material Belt_AnimatedUV)",
          threeSets}},
        {"a bone that carries no part",
         [&](TestScene& scene, SceneNode* geom) {
             // The loose joint holds no mesh, so the cover's vertices have no part to move into.
             boundCover(scene, scene.transform(geom, "lod0"), scene.joint(geom, "loose"));
         },
         {"no parent part mesh found"}},
        {"a bone that cannot be inverted",
         [&](TestScene& scene, SceneNode* geom) {
             SceneNode* lod0 = scene.transform(geom, "lod0");
             // A zero second row makes the matrix singular.
             SceneNode* flat = scene.transform(lod0, "flat", Matrix({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {}));
             scene.mesh(flat, "flat", quadMesh(scene.material("paint")));
             boundCover(scene, lod0, flat);
         },
         {"Vertices of mesh cover are bound to flat, whose world transform cannot be inverted"}},
        {"a geom placed at infinity",
         [&](TestScene& scene, SceneNode* geom) {
             // An infinite translation on geom0 puts every transform below it out of the finite
             // range.
             static_cast<UtilTransformNode*>(geom)->setLocalMatrix(translation(INFINITY, 0, 0));
             SceneNode* lod0 = scene.transform(geom, "lod0");
             SceneNode* hull = scene.transform(lod0, "hull");
             scene.mesh(hull, "hull", quadMesh(scene.material("paint")));
             boundCover(scene, lod0, hull);
         },
         {"Vertices of mesh cover are bound to hull, but a transform above them is not finite"}},
    };
    // A stale mesh file from an earlier export must come through each failing case untouched.
    std::filesystem::create_directories(objectFile("meshes"));
    testsupport::writeFileText(meshFile(), "earlier export");
    for (const auto& c : cases)
    {
        // Each case builds a fresh scene with the marker and geom0 made directly, outside the
        // fixture's cached nodes.
        TestScene scene;
        SceneNode* geom = scene.transform(scene.transform(scene.root(), "root_bundledMesh"), "geom0");
        c.build(scene, geom);
        EXPECT_FALSE(exportScene(scene.scene(), objectFile("jeep.scene"), ProgressCallback(), -1)) << c.name;
        EXPECT_EQ(getExportErrorList(), c.errors) << c.name;
        EXPECT_EQ(testsupport::readFileText(meshFile()), "earlier export") << c.name;
        // A failed export writes no manifest at all.
        EXPECT_FALSE(std::filesystem::exists(objectFile("jeep.nfo"))) << c.name;
    }
}
