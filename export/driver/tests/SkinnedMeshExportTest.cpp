/*
 * Exports small in-memory skinned mesh scenes through the scene export driver, then reads the
 * written .skinnedmesh file back and checks it field by field. SkinnedScene builds a
 * root_skinnedMesh marker that holds a skeleton node beside geom0/lod0, and each test adds bone
 * joints and skinned meshes to it. run() writes the scene into a temporary rawdata folder and sets
 * m_meshFile, so file() must come after it. decodeSkinnedMesh reads the shared mesh head and then
 * the skin-specific LOD block: bounds, per-part bone palettes with inverse bind matrices, and
 * materials. The tests check the vertex layout, the bone palettes, kit merging of meshes into
 * parts, and the errors in the export error list and Log.txt.
 */
#include "export/animation/KeyMatrix.h"
#include "export/context/ExportErrorList.h"
#include "export/driver/SceneExport.h"
#include "export/mesh/tests/StaticMeshFileDecoder.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

namespace
{

// One bone palette entry as the file stores it: the bone's index in the skeleton, then its inverse
// bind matrix as 16 floats read row by row.
struct SkinBone
{
    // Stays -1 until decodeSkinnedMesh fills it in.
    int32_t skeletonIndex = -1;
    Matrix4 inverseBind;
};

// A skinned mesh file of one geom with one LOD, read back field by field.
struct DecodedSkinnedMesh : DecodedMeshHead
{
    Vector3 boundsMin;
    Vector3 boundsMax;
    // One palette per skin part; the blend index bytes in each vertex name a position in their
    // part's palette (a local bone), not a skeleton index.
    std::vector<std::vector<SkinBone>> parts;
    std::vector<DecodedMaterial> materials;
    // The bytes left after the last material; the tests expect 0, so any extra or missing field in
    // the decoding shows up here.
    size_t trailingBytes = 0;

    // The first vertex at the position.
    size_t vertexAt(const Vector3& position) const
    {
        // Compares exact floats at vertex offset 0 (the position) and returns the lowest matching
        // index. On no match it records a non-fatal failure and returns 0, so the test goes on and
        // later checks read vertex 0.
        for (size_t v = 0; v < vertexCount(); ++v)
            if (vertexField<Vector3>(v, 0) == position)
                return v;
        ADD_FAILURE() << "no vertex at " << position.x << " " << position.y << " " << position.z;
        return 0;
    }
};

// Reads the file strictly in order through one sequential ByteReader, so the order of these reads
// is the file's field order.
DecodedSkinnedMesh decodeSkinnedMesh(const std::vector<uint8_t>& bytes)
{
    testsupport::ByteReader in(bytes);
    DecodedSkinnedMesh file;
    readMeshHead(in, file);
    EXPECT_EQ(file.lodCounts, std::vector<uint32_t>{1});
    EXPECT_EQ(file.primitiveType, 4);  // triangle list
    // No word follows the indices: the LOD block starts here.
    file.boundsMin = readVector3(in);
    file.boundsMax = readVector3(in);
    // The part count word, then for each part a bone count, then for each bone an int32 skeleton
    // index followed by 16 floats filled as m[row][column].
    file.parts.resize(in.read<uint32_t>());
    for (std::vector<SkinBone>& part : file.parts)
    {
        part.resize(in.read<uint32_t>());
        for (SkinBone& bone : part)
        {
            bone.skeletonIndex = in.read<int32_t>();
            for (auto& row : bone.inverseBind.m)
                for (float& value : row)
                    value = in.read<float>();
        }
    }
    // No alpha mode before a material's shader, no bounds after its part words.
    file.materials.resize(in.read<uint32_t>());
    for (DecodedMaterial& material : file.materials)
        material = readMaterial(in, false, false);
    // This is measured before returning, so the tests can see whether decoding consumed the whole
    // file.
    file.trailingBytes = in.remaining();
    return file;
}

// Vertex field offsets of the final layout.
constexpr size_t kWeight = 24;
// A four-byte word: byte 0 is the first local bone, byte 1 the second, and bit 16 the
// mirrored-frame flag shown in OneQuadFileFieldByField.
constexpr size_t kIndexWord = 28;
constexpr size_t kUv = 32;

// Copies four weights and four influence slots into a BlendWeight; in these tests -1 marks an
// unused slot. Each slot index names an entry of the bone list passed to the scene's mesh call.
BlendWeight skinRecord(std::array<float, 4> weights, std::array<int, 4> bones)
{
    BlendWeight record;
    std::copy(weights.begin(), weights.end(), record.m_weights);
    std::copy(bones.begin(), bones.end(), record.m_bones);
    return record;
}

// Weight 1 on a single influence slot, with the other three slots set to -1.
BlendWeight singleBone(int bone)
{
    return skinRecord({1, 0, 0, 0}, {bone, -1, -1, -1});
}

// One triangle per bone in a row at depth z, each held fully by its bone (influence b).
TestMesh boneTriangles(Material* material, const std::vector<SceneNode*>& bones, float z)
{
    // For bone b, the triangle's corners are (b,0,z), (b+0.5,0,z) and (b,0,z+0.5), so no two
    // triangles share a vertex. With z = 2, the first triangle's first corner is (0,0,2), the
    // point vertexAt looks for in the merge test.
    TestMesh mesh;
    std::vector<std::vector<int>> triangles;
    for (size_t b = 0; b < bones.size(); ++b)
    {
        const float x = static_cast<float>(b);
        for (const Vector3& p : {Vector3(x, 0, z), Vector3(x + 0.5f, 0, z), Vector3(x, 0, z + 0.5f)})
        {
            mesh.positions.push_back(p);
            mesh.normals.push_back(Vector3(0, 1, 0));
            mesh.skin.push_back(singleBone(static_cast<int>(b)));
        }
        // Triangle b uses vertices 3b to 3b+2, for example 3, 4 and 5 for b = 1.
        const int first = static_cast<int>(3 * b);
        triangles.push_back({first, first + 1, first + 2});
    }
    // A single UV set with the same coordinate on every vertex, so UVs never keep vertices apart.
    mesh.uvSets = {std::vector<Vector2>(mesh.positions.size(), Vector2(0.25f, 0.5f))};
    mesh.groups = {{material, triangles}};
    return mesh;
}

// Allows 1e-5 per element, because the product of a bind matrix and its decoded inverse is not
// exact in floats.
bool isIdentity(const Matrix4& m)
{
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (std::fabs(m.m[r][c] - (r == c ? 1.0f : 0.0f)) > 1e-5f)
                return false;
    return true;
}

// The fixtures name normal maps they do not write: their entries are not what these tests
// check.
ExportErrorList errorsBesideMissingNormalMaps()
{
    ExportErrorList errors;
    for (const std::string& text : getExportErrorList())
    {
        // rfind at position 0 is a prefix test: it drops only the entries that begin with "Normal
        // map ".
        if (text.rfind("Normal map ", 0) != 0)
            errors.push_back(text);
    }
    return errors;
}

bool hasError(const std::string& text)
{
    const ExportErrorList& errors = getExportErrorList();
    // Needs an exact match of the whole entry, not a substring.
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

// A skinned mesh scene in memory: the skeleton beside geom0, so the skeleton search
// finds it at the LOD node's grandparent.
struct SkinnedScene
{
    SkinnedScene()
    {
        // The tree is root -> root_skinnedMesh -> {skeleton, geom0 -> lod0}, so lod0's grandparent
        // is the marker that holds the skeleton.
        marker = scene.transform(scene.root(), "root_skinnedMesh");
        skeleton = scene.transform(marker, "skeleton");
        lod = scene.transform(scene.transform(marker, "geom0"), "lod0");
        // A material that names two textures; the tests expect both of them in the written
        // material record.
        material = scene.material("soldier_skin", true, {"soldier_c.dds", "soldier_n.dds"});
    }

    // count joints side by side under the skeleton node, with the next skeleton indices.
    std::vector<SceneNode*> addBones(int count)
    {
        std::vector<SceneNode*> bones;
        for (int i = 0; i < count; ++i)
        {
            // boneCount keeps counting across calls, so a second call gives bone10 onward after
            // bone0 to bone9. The x position, though, starts again at 0 for each call.
            const std::string name = "bone" + std::to_string(boneCount++);
            bones.push_back(scene.boneJoint(skeleton, name, Vector3(static_cast<float>(i), 1, 0)));
        }
        return bones;
    }

    TestScene scene;
    SceneNode* marker = nullptr;
    SceneNode* skeleton = nullptr;
    SceneNode* lod = nullptr;
    Material* material = nullptr;
    int boneCount = 0;
};

class SkinnedMeshExport : public ::testing::Test
{
protected:
    // kits: a scene folder whose name contains "_kits".
    bool run(bool kits = false)
    {
        // A folder name with "_kits" switches on the merging of meshes into shared skin parts, as
        // MeshesMergeIntoSkinPartsOnlyForKits shows.
        const std::string folder = kits ? "rawdata/soldier_kits" : "rawdata/soldier";
        std::filesystem::create_directories(m_dir.path() / folder);
        // Set before the export, so tests whose export fails can still check that no file exists
        // at this path.
        m_meshFile = m_dir.file(folder + "/meshes/soldier.skinnedmesh");
        return exportScene(m_skin->scene.scene(), m_dir.file(folder + "/soldier.scene"), ProgressCallback(), -1);
    }
    DecodedSkinnedMesh file() const { return decodeSkinnedMesh(testsupport::readFileBytes(m_meshFile)); }
    std::string log() const { return testsupport::readFileText("Log.txt"); }

    testsupport::TempDir m_dir{true};
    // Tests with several cases replace this for each case so bone names and counts start over;
    // run() always exports the current one.
    std::unique_ptr<SkinnedScene> m_skin = std::make_unique<SkinnedScene>();
    std::string m_meshFile;
};

} // namespace

TEST_F(SkinnedMeshExport, OneQuadFileFieldByField)
{
    // Two bones in a chain, turned and moved, so the bind pose is more than a translation.
    const Quaternion turn(0.0f, 0.6f, 0.0f, 0.8f);
    // (0, 0.6, 0, 0.8) has unit length, since 0.36 + 0.64 = 1, so it is a proper rotation about y.
    SceneNode* hip = m_skin->scene.boneJoint(m_skin->skeleton, "hip", Vector3(0, 1, 0), turn);
    SceneNode* knee = m_skin->scene.boneJoint(hip, "knee", Vector3(0, -0.5f, 0.25f), turn);
    TestMesh quad = quadMesh(m_skin->material);
    // The influence slots index the bone list {hip, knee}: corners 0 and 1 follow the knee and
    // corners 2 and 3 follow the hip.
    quad.skin = {singleBone(1), singleBone(1), singleBone(0), singleBone(0)};
    m_skin->scene.mesh(m_skin->lod, "leg", quad, {hip, knee});
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedSkinnedMesh mesh = file();
    EXPECT_EQ(mesh.version, 11u);
    // Stride 52 = 12 position + 12 normal + 4 weight + 4 indices + 8 UV + 12 tangent.
    const std::vector<VertexElement> elements = {
        {0, 0, VertexFloat3, 0, UsagePosition, 0},     {0, 12, VertexFloat3, 0, UsageNormal, 0},
        {0, 24, VertexFloat1, 0, UsageBlendWeight, 0}, {0, 28, VertexColor, 0, UsageBlendIndices, 0},
        {0, 32, VertexFloat2, 0, UsageTexCoord, 0},    {0, 40, VertexFloat3, 0, UsageTangent, 0},
        kVertexDeclarationEnd,
    };
    ASSERT_EQ(mesh.elements.size(), elements.size());
    for (size_t e = 0; e < elements.size(); ++e)
        EXPECT_EQ(std::memcmp(&mesh.elements[e], &elements[e], sizeof(VertexElement)), 0) << e;
    EXPECT_EQ(mesh.stride, 52);
    ASSERT_EQ(mesh.vertexCount(), 4u);
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // The palette lists the knee first: the first corner met is the knee's.
    const uint8_t localBone[4] = {0, 0, 1, 1};
    for (size_t v = 0; v < 4; ++v)
    {
        EXPECT_EQ(mesh.vertexField<Vector3>(v, 0), corners[v]);
        EXPECT_EQ(mesh.vertexField<Vector3>(v, 12), Vector3(0, 1, 0));
        // Only the first bone's weight is stored; with a single bone it is 1.
        EXPECT_EQ(mesh.vertexField<float>(v, kWeight), 1.0f);
        // First bone, second bone 0, mirrored frame (the binormal +z opposes normal x tangent).
        EXPECT_EQ(mesh.vertexField<uint32_t>(v, kIndexWord), localBone[v] | 0x00010000u) << v;
        EXPECT_EQ(mesh.vertexField<Vector2>(v, kUv), uvs[v]);
        EXPECT_EQ(mesh.vertexField<Vector3>(v, 40), Vector3(1, 0, 0));
    }
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.boundsMin, Vector3(0, 0, 0));
    EXPECT_EQ(mesh.boundsMax, Vector3(1, 0, 1));

    ASSERT_EQ(mesh.parts.size(), 1u);
    ASSERT_EQ(mesh.parts[0].size(), 2u);
    EXPECT_EQ(mesh.parts[0][0].skeletonIndex, 1);
    EXPECT_EQ(mesh.parts[0][1].skeletonIndex, 0);
    // Each inverse bind matrix takes its bone's bind pose back to the identity.
    const Matrix4 hipBind = keyMatrix(turn, Vector3(0, 1, 0));
    // The knee's bind pose is its local key multiplied by its parent's bind pose, with the local
    // key on the left.
    const Matrix4 kneeBind = keyMatrix(turn, Vector3(0, -0.5f, 0.25f)) * hipBind;
    EXPECT_TRUE(isIdentity(kneeBind * mesh.parts[0][0].inverseBind));
    EXPECT_TRUE(isIdentity(hipBind * mesh.parts[0][1].inverseBind));
    // This guards against a decoder or export that writes identity matrices, which would pass the
    // two checks above only when the bind pose is the identity.
    EXPECT_FALSE(isIdentity(mesh.parts[0][0].inverseBind));

    ASSERT_EQ(mesh.materials.size(), 1u);
    const DecodedMaterial& material = mesh.materials[0];
    EXPECT_EQ(material.shader, "StaticMesh.fx");
    EXPECT_EQ(material.textures, (std::vector<std::string>{"soldier_c.dds", "soldier_n.dds"}));
    // A single material covers the whole buffer: 4 vertices and 6 indices from 0, with no part
    // range.
    EXPECT_EQ(material.baseVertex, 0);
    EXPECT_EQ(material.startIndex, 0u);
    EXPECT_EQ(material.indexCount, 6u);
    EXPECT_EQ(material.vertexCount, 4u);
    EXPECT_EQ(material.partOffset, 0u);
    EXPECT_EQ(material.partSize, 0u);
    EXPECT_EQ(mesh.trailingBytes, 0u);
    EXPECT_TRUE(errorsBesideMissingNormalMaps().empty()) << getExportErrorList().at(0);
}

TEST_F(SkinnedMeshExport, WithoutUvSetsTheVertexHas44Bytes)
{
    TestMesh quad = quadMesh(m_skin->material);
    quad.uvSets.clear();
    quad.skin.assign(4, singleBone(0));
    m_skin->scene.mesh(m_skin->lod, "quad", quad, m_skin->addBones(1));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);

    const DecodedSkinnedMesh mesh = file();
    // 44 = 52 minus the 8 UV bytes; the tangent moves from offset 40 to 32.
    EXPECT_EQ(mesh.stride, 44);
    ASSERT_EQ(mesh.elements.size(), 6u);
    EXPECT_EQ(mesh.elements[3].usage, UsageBlendIndices);
    EXPECT_EQ(mesh.elements[4].usage, UsageTangent);
    EXPECT_EQ(mesh.elements[4].offset, 32);
    EXPECT_EQ(mesh.trailingBytes, 0u);
}

TEST_F(SkinnedMeshExport, SkeletonIsFoundAboveTheLodNode)
{
    TestMesh quad = quadMesh(m_skin->material);
    quad.skin.assign(4, singleBone(0));
    m_skin->scene.mesh(m_skin->lod, "quad", quad, m_skin->addBones(1));
    ASSERT_TRUE(run()) << getExportErrorList().at(0);
    // The log names lod0 and its grandparent, the marker that holds the skeleton node.
    EXPECT_NE(log().find("Info: Skeleton found, node:lod0 parent:root_skinnedMesh\r\n"), std::string::npos);
}

TEST_F(SkinnedMeshExport, NoSkeletonFailsTheExport)
{
    // A mesh with no skin records and no bones; the search climbs to the scene root without
    // finding a skeleton.
    m_skin->scene.mesh(m_skin->lod, "quad", quadMesh(m_skin->material));
    EXPECT_FALSE(run());
    EXPECT_NE(log().find("Info: Skeleton not found, parentName:" + m_skin->scene.root()->getName() + "\r\n"),
              std::string::npos);
    EXPECT_TRUE(hasError("Skeleton not found, parentName:" + m_skin->scene.root()->getName()));
    // A failed export writes no mesh file.
    EXPECT_FALSE(std::filesystem::exists(m_meshFile));
}

TEST_F(SkinnedMeshExport, RestPoseThatIsNotFiniteFailsTheExport)
{
    TestMesh quad = quadMesh(m_skin->material);
    quad.skin.assign(4, singleBone(0));
    // The NaN in y is counted as one non-finite position key value, and the export stops before
    // writing.
    SceneNode* bone = m_skin->scene.boneJoint(m_skin->skeleton, "hip", Vector3(0, std::nanf(""), 0));
    m_skin->scene.mesh(m_skin->lod, "quad", quad, {bone});
    EXPECT_FALSE(run());
    EXPECT_EQ(getExportErrorList(),
              ExportErrorList{"Joint hip has values that are not finite (NaN or infinite): 1 position key value"});
    EXPECT_FALSE(std::filesystem::exists(m_meshFile));
}

// A rest key of (0, 0, 0, 0) is no rotation: the bone's inverse bind matrix undoes its
// position alone.
TEST_F(SkinnedMeshExport, AZeroRotationKeyIsNoRotation)
{
    TestMesh quad = quadMesh(m_skin->material);
    quad.skin.assign(4, singleBone(0));
    SceneNode* bone = m_skin->scene.boneJoint(m_skin->skeleton, "hip", Vector3(0, 1, 0), Quaternion(0, 0, 0, 0));
    m_skin->scene.mesh(m_skin->lod, "quad", quad, {bone});
    ASSERT_TRUE(run()) << getExportErrorList().at(0);
    const DecodedSkinnedMesh mesh = file();
    ASSERT_EQ(mesh.parts.size(), 1u);
    ASSERT_EQ(mesh.parts[0].size(), 1u);
    Matrix4 expected = Matrix4::identity();
    // The translation lives in the last row, so -1 at [3][1] undoes the bone's position (0, 1, 0)
    // and no rotation remains.
    expected.m[3][1] = -1;
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            EXPECT_EQ(mesh.parts[0][0].inverseBind.m[row][column], expected.m[row][column]) << row << column;
}

TEST_F(SkinnedMeshExport, MeshesMergeIntoSkinPartsOnlyForKits)
{
    struct Case
    {
        const char* what;
        bool kits;
        int firstBones;
        // The second mesh's bones are added after the first's, so their skeleton indices continue
        // from the first mesh's.
        int secondBones;  // all new to the first mesh
        std::vector<size_t> partBones;
    };
    const Case cases[] = {
        {"without _kits each mesh has a part", false, 10, 10, {10, 10}},
        {"kit meshes share a part", true, 10, 10, {20}},
        {"a part may fill up to 26 bones", true, 20, 6, {26}},
        {"a 27th bone starts a new part", true, 20, 7, {20, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, so bone names and skeleton indices start at 0 again.
        m_skin = std::make_unique<SkinnedScene>();
        SkinnedScene& skin = *m_skin;
        const std::vector<SceneNode*> first = skin.addBones(c.firstBones);
        skin.scene.mesh(skin.lod, "vest", boneTriangles(skin.material, first, 0), first);
        const std::vector<SceneNode*> second = skin.addBones(c.secondBones);
        skin.scene.mesh(skin.lod, "helmet", boneTriangles(skin.material, second, 2), second);
        ASSERT_TRUE(run(c.kits)) << getExportErrorList().at(0);

        const DecodedSkinnedMesh mesh = file();
        ASSERT_EQ(mesh.parts.size(), c.partBones.size());
        // Counts across all parts: the palettes, one after another, are expected to list skeleton
        // indices 0, 1, 2, and so on.
        int skeletonIndex = 0;
        for (size_t p = 0; p < mesh.parts.size(); ++p)
        {
            ASSERT_EQ(mesh.parts[p].size(), c.partBones[p]) << p;
            // Each bone in the order the meshes use them, local index = its place.
            for (const SkinBone& bone : mesh.parts[p])
                EXPECT_EQ(bone.skeletonIndex, skeletonIndex++);
        }
        // One draw per part: the parts' vertices follow each other.
        ASSERT_EQ(mesh.materials.size(), c.partBones.size());
        // The last draw ends where the vertex buffer ends, so the parts' vertex ranges leave no
        // gap at the end.
        EXPECT_EQ(mesh.materials.back().baseVertex + static_cast<int32_t>(mesh.materials.back().vertexCount),
                  static_cast<int32_t>(mesh.vertexCount()));
        // The second mesh's first triangle names local bone 0 of its own part, or the
        // bone after the first mesh's in a shared one.
        const uint8_t expected = c.partBones.size() == 2 ? 0 : static_cast<uint8_t>(c.firstBones);
        EXPECT_EQ(mesh.vertexField<uint8_t>(mesh.vertexAt(Vector3(0, 0, 2)), kIndexWord), expected);
    }
}

TEST_F(SkinnedMeshExport, FifthSkinPartFails)
{
    SkinnedScene& skin = *m_skin;
    // Five meshes of one bone each, without _kits, so each asks for its own part; the fifth part
    // goes over the limit.
    for (int m = 0; m < 5; ++m)
    {
        const std::vector<SceneNode*> bones = skin.addBones(1);
        skin.scene.mesh(skin.lod, "piece" + std::to_string(m),
                        boneTriangles(skin.material, bones, static_cast<float>(2 * m)), bones);
    }
    EXPECT_FALSE(run());
    EXPECT_TRUE(hasError("Too many meshes 4, max 4 meshes per skinnedMesh"));
    EXPECT_NE(log().find("Warning: Too many meshes 4, max 4 meshes per skinnedMesh\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_meshFile));
}

TEST_F(SkinnedMeshExport, EachCornerFollowsItsTwoStrongestBones)
{
    SkinnedScene& skin = *m_skin;
    // Influence slot 4 is empty: the scene named a bone it did not hold.
    std::vector<SceneNode*> bones = skin.addBones(6);
    // The slot stays in the list but holds no node, so influences that name index 4 have no bone.
    bones[4] = nullptr;
    TestMesh quad = quadMesh(skin.material);
    quad.skin = {
        skinRecord({0.3f, 0.7f, 0, 0}, {5, 3, -1, -1}),  // the stronger bone first
        singleBone(3),
        skinRecord({0.9f, 0.1f, 0, 0}, {4, 2, -1, -1}),  // the empty slot counts for nothing
        skinRecord({0.5f, 0.5f, 0, 0}, {-1, 9, -1, -1}),  // no bone the mesh holds
    };
    skin.scene.mesh(skin.lod, "arm", quad, bones);
    ASSERT_TRUE(run());
    // The export still succeeds and reports only this one entry, besides the missing normal maps.
    EXPECT_EQ(errorsBesideMissingNormalMaps(), ExportErrorList{"no max weight found, bone0"});

    const DecodedSkinnedMesh mesh = file();
    // Palette in the order the corners meet the bones: bone 3, bone 5, bone 2.
    ASSERT_EQ(mesh.parts.size(), 1u);
    std::vector<int32_t> skeletonIndices;
    for (const SkinBone& bone : mesh.parts[0])
        skeletonIndices.push_back(bone.skeletonIndex);
    // Corner 0 brings bone 3 (weight 0.7) ahead of bone 5, and corner 2 adds bone 2; corner 3's
    // influences name no held bone and add nothing.
    EXPECT_EQ(skeletonIndices, (std::vector<int32_t>{3, 5, 2}));
    struct Expected
    {
        Vector3 position;
        float weight;
        uint8_t first;
        uint8_t second;
    };
    // Corner 0 stores the stronger weight 0.7 with locals 0 and 1. Corner 2's 0.9 is on the empty
    // slot, so bone 2 holds it fully as local 2. Corner 3 falls back to local 0 with weight 1.
    const Expected corners[] = {
        {{0, 0, 0}, 0.7f, 0, 1},
        {{1, 0, 0}, 1.0f, 0, 0},
        {{1, 0, 1}, 1.0f, 2, 0},
        {{0, 0, 1}, 1.0f, 0, 0},
    };
    for (const Expected& corner : corners)
    {
        const size_t v = mesh.vertexAt(corner.position);
        EXPECT_EQ(mesh.vertexField<float>(v, kWeight), corner.weight) << v;
        EXPECT_EQ(mesh.vertexField<uint8_t>(v, kIndexWord), corner.first) << v;
        // The second local bone is 0 whenever the corner has just one bone.
        EXPECT_EQ(mesh.vertexField<uint8_t>(v, kIndexWord + 1), corner.second) << v;
    }
}

TEST_F(SkinnedMeshExport, BadSkinsAreReportedAndWrittenWithBoneZero)
{
    struct Case
    {
        const char* what;
        int bones;  // one triangle per bone
        bool unexportedBone;  // the last bone is a joint without "anim_export"
        bool noSkin;
        // Expected once per mesh, however many corners share the problem.
        std::vector<std::string> errors;  // once per mesh, however many corners share the problem
        // The size of the first palette; the 27-bone case still writes all 27 bones.
        std::vector<size_t> partBones;
    };
    const Case cases[] = {
        {"a bone the skeleton lacks", 2, true, false,
         {"Mesh skinned to no-existing bone:loose   Possibly missing anim_export set to that bone?"},
         {1}},
        {"more than 26 bones in one mesh", 27, false, false,
         {"bone26 Skin containing more than 26 bones. Total:26", "Too many bones used by skin: 27."},
         {27}},
        {"a mesh without skin records", 1, false, true, {"no skinning found for mesh"}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_skin = std::make_unique<SkinnedScene>();
        SkinnedScene& skin = *m_skin;
        std::vector<SceneNode*> bones = skin.addBones(c.bones);
        if (c.unexportedBone)
            bones.back() = skin.scene.joint(skin.scene.root(), "loose");
        TestMesh mesh = boneTriangles(skin.material, bones, 0);
        if (c.noSkin)
            mesh.skin.clear();
        skin.scene.mesh(skin.lod, "body", mesh, bones);
        // These skin problems are reported but do not fail the export.
        ASSERT_TRUE(run());
        EXPECT_EQ(errorsBesideMissingNormalMaps(), c.errors);

        // This local shadows the fixture's file(), hence this->.
        const DecodedSkinnedMesh file = this->file();
        ASSERT_EQ(file.parts.size(), c.partBones.size());
        EXPECT_EQ(file.parts[0].size(), c.partBones[0]);
        // The last triangle's corners name no usable bone: local bone 0 in full.
        const size_t v = file.vertexAt(Vector3(static_cast<float>(c.bones - 1), 0, 0));
        EXPECT_EQ(file.vertexField<float>(v, kWeight), 1.0f);
        // A 16-bit read covers both local bone bytes, so both must be 0.
        EXPECT_EQ(file.vertexField<uint16_t>(v, kIndexWord), 0u);
    }
}

TEST_F(SkinnedMeshExport, KitMergeWithABoneTheSkeletonLacksFails)
{
    SkinnedScene& skin = *m_skin;
    const std::vector<SceneNode*> bones = skin.addBones(2);
    skin.scene.mesh(skin.lod, "vest", boneTriangles(skin.material, bones, 0), bones);
    // A joint without "anim_export" is no bone of the skeleton.
    SceneNode* loose = skin.scene.joint(skin.scene.root(), "loose");
    skin.scene.mesh(skin.lod, "strap", boneTriangles(skin.material, {loose}, 2), {loose});
    // Unlike a single mesh skinned to a missing bone, a kit merge with such a bone fails the whole
    // export.
    EXPECT_FALSE(run(true));
    EXPECT_EQ(getExportErrorList(),
              ExportErrorList{"Mesh skinned to no-existing bone:loose   Possibly missing anim_export set to that bone?"});
}

TEST_F(SkinnedMeshExport, SecondUvSetNeedsMoreThanThreeTextures)
{
    SkinnedScene& skin = *m_skin;
    Material* detailed = skin.scene.material("detailed", true, {"a.dds", "b.dds", "c.dds", "d.dds"});
    for (Material* material : {skin.material, detailed})
    {
        // The detailed quad is placed at x = 2 and gets four textures; both meshes carry two
        // identical UV sets.
        TestMesh quad = quadMesh(material, material == detailed ? 2.0f : 0.0f);
        quad.uvSets.push_back(quad.uvSets[0]);
        quad.skin.assign(4, singleBone(0));
        skin.scene.mesh(skin.lod, material->getName(), quad, skin.addBones(1));
    }
    // The error names only soldier_skin, the two-texture material; the four-texture one raises no
    // UV set error.
    ASSERT_TRUE(run(true));
    EXPECT_EQ(errorsBesideMissingNormalMaps(),
              ExportErrorList{"soldier_skin matGroupIt 0 soldier_skin has unsupported amount of UV sets used 2! Max UV "
                              "count in this version is 1.\nExport of this mesh will be flawed"});
    // Only the first set is stored.
    const DecodedSkinnedMesh mesh = file();
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].textures.size(), 4u);
    // Stride 52 is the one-UV-set layout, so the second set takes no space in the vertex.
    EXPECT_EQ(mesh.stride, 52);
}
