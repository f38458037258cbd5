/*
 * Tests for SceneParse, fed binary scene files built by SceneFileWriter plus material text for
 * MaterialLibrary. They cover splitting node paths, building the node tree from path records, the
 * nodes each record kind produces, joint keys and the anim_export flag, local matrices, mesh
 * conversion (winding, uvs, colors, material groups), material sharing, linking skins to bones,
 * log messages, and rejecting bad input. The parse helper returns parseStream's result, which
 * these tests expect to be 0 on success and -1 on failure. The tree helper prints everything below
 * the scene's root so a whole hierarchy is checked with one string compare.
 */
#include "foundation/InBuffer.h"
#include "foundation/testing/TestSupport.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/MaterialLibrary.h"
#include "scene/PrimitiveBuffer.h"
#include "scene/SceneFileWriter.h"
#include "scene/SceneMesh.h"
#include "scene/SceneParse.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilLocatorNode.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/VertexBuffer.h"

#include <gtest/gtest.h>

namespace
{
// Parses scene bytes with a material text; console output is swallowed.
int parse(SceneParse& reader, const std::vector<uint8_t>& bytes, const std::string& materials = "")
{
    // The library is filled before the stream is parsed, because the parser looks up materials in
    // it.
    MaterialLibrary library;
    testing::internal::CaptureStdout();
    library.parse(materials);
    MemoryInBuffer buffer(bytes, "test.scene");
    InStream stream(&buffer);
    const int result = reader.parseStream(stream, "test.scene", library);
    // The captured output is discarded; capturing only keeps the test log quiet.
    testing::internal::GetCapturedStdout();
    return result;
}

// The tree below the root as "name(Kind)" lines indented by depth.
void describe(const SceneNode* node, int depth, std::string& out)
{
    // Two spaces per depth. The root itself is not printed.
    for (const SceneNode* child : node->getChildren())
    {
        out += std::string(2 * depth, ' ') + child->getName() + "(" + child->getTypeName()->getText() + ")\n";
        describe(child, depth + 1, out);
    }
}

std::string tree(SceneParse& reader)
{
    std::string out;
    describe(reader.getScene().getRoot(), 0, out);
    return out;
}

SceneNode* child(SceneNode* node, size_t i)
{
    // at() throws on a missing index, so a wrong tree fails the test instead of reading out of
    // bounds.
    return node->getChildren().at(i);
}

RMesh triangle()
{
    RMesh mesh;
    mesh.m_verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.m_indices = {0, 1, 2};
    mesh.m_faceMatIds = {0};
    mesh.m_smoothingGroups = {1};
    // The first uv is (0.25, 0.1, 0.7). The parser keeps (0.25, 0.9), flipping v to 1 - v and
    // dropping the third component, as checked below.
    mesh.m_mapChannels.push_back({{{0.25f, 0.1f, 0.7f}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}});
    return mesh;
}

const VertexBuffer& vertices(const SceneMesh* mesh)
{
    return *mesh->getGeometry()->getVertexBuffer();
}
} // namespace

TEST(SceneParse, SplitPath)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> components;
    };
    const Case cases[] = {
        {"a|b|c", {"a", "b", "c"}}, {"a||b", {"a", "", "b"}}, {"|a|b", {"|a|b"}},
        {"a|", {"a", ""}},          {"", {""}},               {"root", {"root"}},
    };
    for (const Case& c : cases)
    {
        // The stale entry shows that splitPath replaces its output rather than appending.
        std::vector<std::string> components = {"stale"};
        SceneParse::splitPath(c.text, components);
        EXPECT_EQ(components, c.components) << c.text;
    }
}

TEST(SceneParse, PathsBuildTheTreeInAnyOrder)
{
    const std::string abcd = "a(UtilTransformNode)\n  b(UtilTransformNode)\n    c(UtilTransformNode)\n  d(UtilTransformNode)\n";
    const std::string adbc = "a(UtilTransformNode)\n  d(UtilTransformNode)\n  b(UtilTransformNode)\n    c(UtilTransformNode)\n";
    struct Case
    {
        std::vector<std::string> paths;
        std::string tree;
    };
    const Case cases[] = {
        {{"a", "a|b", "a|b|c", "a|d"}, abcd},
        {{"a", "a|b|c", "a|d", "a|b"}, adbc}, // children in file order
        {{"a", "a|d", "a|b|c", "a|b", "x|y", "b"}, adbc}, // x|y and b do not extend a
        // Both records of a repeated path are built; the children go under the first.
        {{"a", "a|b", "a|b", "a|b|c", "a|d"},
         "a(UtilTransformNode)\n  b(UtilTransformNode)\n    c(UtilTransformNode)\n  b(UtilTransformNode)\n  d(UtilTransformNode)\n"},
    };
    for (const Case& c : cases)
    {
        SceneFileWriter writer;
        for (const std::string& path : c.paths)
            writer.addTransform(path);
        SceneParse reader;
        ASSERT_EQ(parse(reader, writer.bytes()), 0);
        // paths[1] tells the cases apart in a failure message.
        EXPECT_EQ(tree(reader), c.tree) << c.paths[1];
    }
}

TEST(SceneParse, RecordKindsMakeTheirNodes)
{
    SceneFileWriter writer;
    writer.addMesh(triangle());
    writer.addTransform("root");
    writer.addMeshInstance("root|crate", 0);
    writer.addLocator("root|crate|seat");
    // A mesh instance becomes a transform with a UtilMeshNode child of the same name. An index
    // with no mesh leaves the transform alone.
    writer.addMeshInstance("root|ghost", 7);              // no such mesh: the transform stays
    // Kind 9 is not a known record kind.
    writer.addNode("root|odd", 9, 0, 0, {});             // unknown kind: no node ...
    writer.addTransform("root|odd|lost");                // ... and its subtree has no place
    writer.addJoint("root|bone", {}, false);             // no keys: one zero key, no flag
    SceneParse reader;
    ASSERT_EQ(parse(reader, writer.bytes()), 0);
    EXPECT_EQ(tree(reader), "root(UtilTransformNode)\n"
                            "  crate(UtilTransformNode)\n"
                            "    crate(UtilMeshNode)\n"
                            "    seat(UtilTransformNode)\n"
                            "      seat(UtilLocatorNode)\n"
                            "  ghost(UtilTransformNode)\n"
                            "  bone(UtilJointNode)\n");
    // The scene's root is named after the file name given to parseStream.
    EXPECT_EQ(reader.getScene().getRoot()->getName(), "test.scene");
    // bone is the third child of root, after crate and ghost.
    auto* bone = exactKind<UtilJointNode>(child(child(reader.getScene().getRoot(), 0), 2));
    ASSERT_NE(bone, nullptr);
    ASSERT_EQ(bone->getKeyCount(), 1u);
    EXPECT_EQ(bone->getKeyRotation(0), Quaternion(0, 0, 0, 0));
    EXPECT_EQ(bone->findAttribute("anim_export"), nullptr);
}

TEST(SceneParse, KeysAndTheirAnimExportFlag)
{
    const std::vector<SceneNodeKey> keys = {makeKey({1, 2, 3}), makeKey({4, 5, 6}), makeKey({7, 8, 9})};
    for (bool animated : {true, false})
    {
        SceneFileWriter writer;
        writer.addTransform("root");
        writer.addJoint("root|joint", keys, animated);
        // The fourth argument is the record's animation flag, written to match the joint's.
        writer.addNode("root|moving", SceneNodeRecord::Transform, 0, animated ? 1 : 0,
                       {makeKey({1, 2, 3}, Quaternion(0, 0, 1, 0)), makeKey({0, 0, 0})});
        SceneParse reader;
        ASSERT_EQ(parse(reader, writer.bytes()), 0);
        SceneNode* root = child(reader.getScene().getRoot(), 0);
        auto* joint = exactKind<UtilJointNode>(child(root, 0));
        ASSERT_NE(joint, nullptr);
        // Keys are kept only when the record is animated; otherwise just the first is.
        ASSERT_EQ(joint->getKeyCount(), animated ? 3u : 1u);
        for (size_t k = 0; k < joint->getKeyCount(); ++k)
        {
            // Key times are the key indexes: 0, 1, 2.
            EXPECT_EQ(joint->getKeyTime(k), static_cast<float>(k));
            EXPECT_EQ(joint->getKeyTranslation(k), keys[k].translation);
        }
        // flag starts opposite to the expected value, so getBool must really overwrite it.
        bool flag = !animated;
        ASSERT_NE(joint->findAttribute("anim_export"), nullptr);
        EXPECT_TRUE(joint->findAttribute("anim_export")->getBool(flag));
        EXPECT_EQ(flag, animated);

        // A keyed transform takes its local matrix from key 0: a half turn about z.
        auto* moving = exactKind<UtilTransformNode>(child(root, 1));
        ASSERT_NE(moving, nullptr);
        const Matrix& local = moving->getLocalMatrix();
        EXPECT_EQ(local.getTranslation(), Vector3(1, 2, 3));
        EXPECT_EQ(local.getRow(0), Vector3(-1, 0, 0));
        EXPECT_EQ(local.getRow(1), Vector3(0, -1, 0));
        EXPECT_EQ(local.getRow(2), Vector3(0, 0, 1));
    }
}

TEST(SceneParse, StaticTransformIsTheLocalMatrix)
{
    SceneFileWriter writer;
    const Matrix m(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 2), Vector3(5, 6, 7));
    writer.addTransform("root", m);
    SceneParse reader;
    ASSERT_EQ(parse(reader, writer.bytes()), 0);
    auto* root = exactKind<UtilTransformNode>(child(reader.getScene().getRoot(), 0));
    ASSERT_NE(root, nullptr);
    // A record without keys keeps its matrix exactly.
    EXPECT_EQ(root->getLocalMatrix(), m);
    ASSERT_EQ(root->getKeyCount(), 1u); // the zero key of a record without keys
}

TEST(SceneParse, MeshDataWindingUvsAndGroups)
{
    RMesh strip;
    strip.m_verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    // Twelve indexes make four faces. The parser reverses each face's winding, so (0,1,2) becomes
    // (2,1,0) and (4,5,3) becomes (3,5,4).
    strip.m_indices = {0, 1, 2, 1, 3, 2, 1, 4, 3, 4, 5, 3};
    strip.m_faceMatIds = {5, 5, 2, 5};
    strip.m_smoothingGroups = {1, 1, 1, 1};
    strip.m_mapChannels.push_back({{{0.25f, 0.1f, 0.7f}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                                   strip.m_indices});
    strip.m_vertsC = std::vector<Color4>(6, Color4{0.1f, 0.2f, 0.3f, 0.4f});
    SceneFileWriter writer;
    writer.addMesh(strip);
    writer.addMeshInstance("m", 0);
    SceneParse reader;
    // Each "<meshN>" section lists material ids with their names for that mesh.
    ASSERT_EQ(parse(reader, writer.bytes(), "<mesh0>\nMAT 5 five\nMAT 2 two\n"), 0);
    auto* meshNode = exactKind<UtilMeshNode>(child(child(reader.getScene().getRoot(), 0), 0));
    ASSERT_NE(meshNode, nullptr);
    const SceneMesh* mesh = meshNode->getMesh();
    // Meshes are named "mesh" plus their index in the file, and their buffers append
    // "PrimitiveBuffer" or "VertexBuffer" to that name.
    EXPECT_EQ(mesh->getName(), "mesh0");
    const PrimitiveBuffer& primitives = *mesh->getGeometry()->getPrimitiveBuffer();
    EXPECT_EQ(primitives.getName(), "mesh0PrimitiveBuffer");
    ASSERT_EQ(primitives.getPrimitiveCount(), 4u);
    EXPECT_EQ(primitives.getTriangle(0), (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(primitives.getTriangle(3), (std::array<int, 3>{3, 5, 4}));

    const VertexBuffer& vb = vertices(mesh);
    EXPECT_EQ(vb.getName(), "mesh0VertexBuffer");
    ASSERT_EQ(vb.getVertexCount(), 6u);
    EXPECT_EQ(vb.getUv(0, vb.getVertex(0).getUv(0)), Vector2(0.25f, 0.9f));
    // Colors follow the vertices, so vertex 5 uses color 5. With no skin, the blend-weight index
    // is -1.
    EXPECT_EQ(vb.getVertex(5).getColor(), 5);
    EXPECT_EQ(vb.getVertex(5).getBlendWeight(), -1);
    EXPECT_EQ(vb.getColor(5), (Color4{0.1f, 0.2f, 0.3f, 0.4f}));

    ASSERT_EQ(mesh->getPrimitiveGroupCount(), 2u);
    // Faces are grouped by material id in first-seen order: id 5 takes faces 0, 1 and 3, and id 2
    // takes face 2.
    EXPECT_EQ(mesh->getPrimitiveGroup(0).getPrimitives(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(mesh->getPrimitiveGroup(1).getPrimitives(), (std::vector<int>{2}));
    EXPECT_EQ(mesh->getPrimitiveGroup(0).getMaterial()->getName(), "five");
    EXPECT_EQ(mesh->getPrimitiveGroup(1).getMaterial()->getName(), "two");
}

TEST(SceneParse, MaterialsComeFromTheFileAndAreShared)
{
    SceneFileWriter writer;
    writer.addMesh(triangle());
    RMesh second = triangle();
    second.m_faceMatIds = {4}; // object mesh1 has no material 4
    // Meshes 0 and 1 use id 0. Mesh 2 is the copy whose only face uses id 4.
    writer.addMesh(triangle());
    writer.addMesh(second);
    writer.addTransform("root");
    writer.addMeshInstance("root|a", 0);
    writer.addMeshInstance("root|b", 1);
    writer.addMeshInstance("root|c", 2);
    MaterialFileWriter materials;
    const MaterialSpec wood{0, "Wood", "StaticMesh.fx", "Base", {"wood_c.dds", "wood_n.dds"}};
    // "MESH1" still finds mesh1, so object names match regardless of case. mesh2 lists only id 0,
    // so its id-4 face gets no material.
    materials.object("mesh0").material(wood).object("MESH1").material(wood).object("mesh2").material(wood);
    SceneParse reader;
    ASSERT_EQ(parse(reader, writer.bytes(), materials.text()), 0);
    SceneNode* root = child(reader.getScene().getRoot(), 0);
    auto meshOf = [&](size_t i) { return exactKind<UtilMeshNode>(child(child(root, i), 0))->getMesh(); };
    Material* material = meshOf(0)->getPrimitiveGroup(0).getMaterial();
    ASSERT_NE(material, nullptr);
    // The same spec under two objects yields one shared Material object.
    EXPECT_EQ(meshOf(1)->getPrimitiveGroup(0).getMaterial(), material);
    EXPECT_EQ(meshOf(2)->getPrimitiveGroup(0).getMaterial(), nullptr);
    EXPECT_TRUE(material->isFromMaterialFile());
    // One reference from each of the two groups that use it.
    EXPECT_EQ(material->getRefCount(), 2);

    struct Expected
    {
        const char* name;
        AttributeValue value;
    };
    const Expected attributes[] = {
        {"kelo_FxFileName", AttributeValue("StaticMesh.fx")},
        {"kelo_TechniqueName", AttributeValue("Base")},
        {"kelo_NumFxTextures", AttributeValue(int32_t(2))},
        {"kelo_FxTexture0", AttributeValue("wood_c.dds")},
        {"kelo_FxTexture1", AttributeValue("wood_n.dds")},
    };
    for (const Expected& e : attributes)
    {
        ASSERT_NE(material->findAttribute(e.name), nullptr) << e.name;
        EXPECT_EQ(*material->findAttribute(e.name), e.value) << e.name;
    }
}

TEST(SceneParse, SkinsLinkToTheirBonesInFileOrder)
{
    RMesh skin = triangle();
    // Skin records are matched to vertices by position, not by order. The first record sits at
    // (0,1,0), which is vertex 2, and the second at (0,0,0), which is vertex 0.
    skin.m_skinWeights = {{{0, 1, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}}, {{0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}};
    // "ROOT|Hip" still finds root|hip, so influence names match regardless of case.
    skin.m_influenceNames = {"ROOT|Hip", "root|nothing", "root|hip|knee"};
    SceneFileWriter writer;
    writer.addMesh(skin);
    writer.addTransform("root");
    writer.addMeshInstance("root|body", 0);
    writer.addJoint("root|hip", {makeKey({0, 1, 0})}, false);
    writer.addJoint("root|hip|knee", {makeKey({0, -1, 0})}, false);
    SceneParse reader;
    ASSERT_EQ(parse(reader, writer.bytes()), 0);
    SceneNode* root = child(reader.getScene().getRoot(), 0);
    auto* body = exactKind<UtilMeshNode>(child(child(root, 0), 0));
    ASSERT_NE(body, nullptr);
    // The missing bone keeps its slot, empty, so bone index 2 still names the knee.
    ASSERT_EQ(body->getInfluenceObjectCount(), 3u);
    // Bone 0 is hip, which is root's second child after the body transform.
    EXPECT_EQ(body->getInfluenceObject(0), child(root, 1));
    EXPECT_EQ(body->getInfluenceObject(1), nullptr);
    EXPECT_EQ(body->getInfluenceObject(2), child(child(root, 1), 0));

    // Vertex 1 (1, 0, 0) has no skin record: a zero-weight one keeps the indices aligned.
    const VertexBuffer& vb = vertices(body->getMesh());
    // One blend weight per vertex.
    ASSERT_EQ(vb.getBlendWeightCount(), 3u);
    // Vertex 0's record names bones {0,1,0,0}, so m_bones[1] is 1.
    EXPECT_EQ(vb.getBlendWeight(vb.getVertex(0).getBlendWeight()).m_bones[1], 1);
    EXPECT_EQ(vb.getBlendWeight(vb.getVertex(1).getBlendWeight()).m_weights[0], 0.0f);
    EXPECT_EQ(vb.getBlendWeight(vb.getVertex(2).getBlendWeight()).m_weights[1], 0.5f);
}

// The log grows with the meshes, not with their vertices or influences.
TEST(SceneParse, MissingWeightsAndBonesAreLoggedOncePerMesh)
{
    testsupport::TempDir dir(true); // for Log.txt
    RMesh skin = makeGridMesh(10, 10, 1.0f);
    // Only one vertex has a skin record, and all 50 influence names are missing.
    skin.m_skinWeights = {{skin.m_verts[0], {1, 0, 0, 0}, {0, 0, 0, 0}}};
    for (int b = 0; b < 50; ++b)
        skin.m_influenceNames.push_back("root|missing" + std::to_string(b));
    SceneFileWriter writer;
    writer.addMesh(skin);
    writer.addTransform("root");
    writer.addMeshInstance("root|body", 0);
    SceneParse reader;
    ASSERT_EQ(parse(reader, writer.bytes()), 0);
    const std::string log = testsupport::readFileText("Log.txt");
    // Counts every occurrence of a text in the log, stepping one character past each match.
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Missing vertex blend weight: "), 1u);
    // Every vertex except the one with a record is missing its weight, which is 120 here.
    EXPECT_EQ(count("Warning: mesh0 misses the blend weights of 120 vertices\r\n"), 1u);
    EXPECT_EQ(count("BONE NOT FOUND!"), 1u);
    EXPECT_EQ(count("Warning: Mesh node body misses 50 of its bones\r\n"), 1u);
}

TEST(SceneParse, BadInputFailsWithTheOffset)
{
    testsupport::TempDir dir(true); // for Log.txt
    SceneFileWriter good;
    good.addMesh(triangle());
    good.addTransform("root");
    good.addMeshInstance("root|m", 0);
    const std::vector<uint8_t> bytes = good.bytes();

    // Every truncated prefix fails cleanly.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        SceneParse reader;
        EXPECT_EQ(parse(reader, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)), -1) << size;
    }

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Patches four bytes at offset in a copy of the good file, in host byte order.
    auto withInt = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> copy = bytes;
        std::memcpy(copy.data() + offset, &value, sizeof(value));
        return copy;
    };
    SceneFileWriter badVersion;
    badVersion.addMesh(triangle(), 16);
    RMesh outOfRange = triangle();
    outOfRange.m_indices[2] = 3;
    SceneFileWriter badIndex;
    badIndex.addMesh(outOfRange);
    SceneFileWriter longPath;
    longPath.addTransform(std::string(1500, 'p'));
    // Per the expected messages, offset 0 holds the mesh count and offset 8 holds the first mesh's
    // vertex count. 1000 vertices need 12000 bytes, 12 each, and 2147483647 × 12 = 25769803764 is
    // reported in full without 32-bit overflow. The 1500-character path is reported as pathLen
    // 1501 in a warning, and that case has no error text of its own.
    const Case cases[] = {
        {"negative mesh count", withInt(0, -1), "numMeshes is negative (-1) at byte offset 0"},
        {"vertex count past the end", withInt(8, 1000), "numVerts 1000 needs 12000 bytes but only"},
        {"huge count", withInt(8, 0x7fffffff), "numVerts 2147483647 needs 25769803764 bytes"},
        {"version", badVersion.bytes(), "mesh record version 16 is not 17 at byte offset 8"},
        {"index", badIndex.bytes(), "mesh0 (its record starts at byte offset 4) is unusable: face corner 2 uses position 3 of 3"},
        {"path longer than 1500", longPath.bytes(), ""},
    };
    for (const Case& c : cases)
    {
        SceneParse reader;
        EXPECT_EQ(parse(reader, c.bytes), -1) << c.what;
    }
    const std::string log = testsupport::readFileText("Log.txt");
    for (const Case& c : cases)
    {
        // Each error line starts with the file name given to parseStream. The path case is checked
        // through its warning instead.
        if (*c.error)
            EXPECT_NE(log.find(std::string("Error: Scene file test.scene: ") + c.error), std::string::npos)
                << c.what << "\n" << log;
        else
            EXPECT_NE(log.find("Warning: NodePath length is greator than maximum allowed! pathLen: 1501 max:1500"),
                      std::string::npos)
                << log;
    }
}
