/*
 * Calls buildScene in-process on glTF, GLB, OBJ, Collada and FBX inputs, then reads the written
 * scene back with SceneParse and readMeshes. The checks cover node trees, vertex data, material
 * files, joint keys and skin weights. prepared applies the reader's vertex unification and normal
 * pass, so normals and uvs can be compared corner by corner. loadedTree turns a parsed scene into
 * indented name(Kind) lines for whole-tree comparison. Failure tests check that the error names
 * the input and that no output appears, or that an existing one is left as it was. The scene frame
 * mirrors z relative to every source.
 */
#include "foundation/InBuffer.h"
#include "foundation/testing/TestSupport.h"
#include "scene/MaterialLibrary.h"
#include "scene/RMeshUtil.h"
#include "scene/RecordReader.h"
#include "scene/SceneParse.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scenebuild/SceneBuild.h"
#include "scenebuild/tests/TestScenes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The mesh as the scene reader prepares it: unified vertices, normals from smoothing.
RMesh prepared(RMesh mesh)
{
    // The mesh is taken by value, so the caller's raw copy stays unchanged. RMeshUtil prints as it
    // works, and that output is captured and dropped.
    testing::internal::CaptureStdout();
    RMeshUtil util;
    util.removeUnreferencedVertices(mesh);
    util.calcNormals(mesh);
    testing::internal::GetCapturedStdout();
    return mesh;
}

// Writes only node's descendants, two spaces per level, so the root itself never appears.
void describe(const SceneNode* node, int depth, std::string& out)
{
    for (const SceneNode* child : node->getChildren())
    {
        out += std::string(2 * depth, ' ') + child->getName() + "(" + child->getTypeName()->getText() + ")\n";
        describe(child, depth + 1, out);
    }
}

// The scene as the reader builds it, as indented "name(Kind)" lines.
std::string loadedTree(const std::string& scenePath, SceneParse& reader)
{
    testing::internal::CaptureStdout();
    // A parse failure is recorded, and the tree is still described so the comparison shows what
    // was read.
    EXPECT_EQ(reader.parseFile(scenePath), 0);
    testing::internal::GetCapturedStdout();
    std::string out;
    describe(reader.getScene().getRoot(), 0, out);
    return out;
}

// Compares per axis, not by distance, so each coordinate may differ by up to the tolerance.
bool near(const Vector3& a, const Vector3& b, float tolerance = 1e-5f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// The outcome of one buildScene call: success, the error text, and any warnings.
struct Build
{
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
};

Build build(const std::string& input, const std::string& output, const SceneBuildOptions& options = {})
{
    Build result;
    result.ok = buildScene(input, output, options, result.error, result.warnings);
    return result;
}
} // namespace

TEST(SceneBuild, GltfBoxReloadsWithItsTrianglesUvsColoursMaterialsAndHardEdges)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("box.gltf"), boxScene().json());
    const Build run = build(dir.file("box.gltf"), dir.file("box.scene"));
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_TRUE(run.warnings.empty());

    SceneParse reader;
    EXPECT_EQ(loadedTree(dir.file("box.scene"), reader),
              "root_staticMesh(UtilTransformNode)\n"
              "  geom0(UtilTransformNode)\n"
              "    lod0(UtilTransformNode)\n"
              "      box(UtilTransformNode)\n"
              "        box(UtilMeshNode)\n");
    // The material file uses CRLF line ends and one block per mesh. Materials are numbered in
    // source order with the default FX and technique. A Texture line appears only for a material
    // that has one.
    EXPECT_EQ(testsupport::readFileText(dir.file("box.material")),
              "<mesh0>\r\nMAT 0 \"wood\"\r\nFX \"StaticMesh.fx\"\r\nTechnique \"Base\"\r\nTexture \"wood_c.png\"\r\n\r\n"
              "MAT 1 \"metal\"\r\nFX \"StaticMesh.fx\"\r\nTechnique \"Base\"\r\n\r\n");

    const std::vector<RMesh> meshes = readMeshes(dir.file("box.scene"));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].m_verts.size(), 8u); // corners shared: the smoothing groups split them
    // The first primitive's six triangles use material 0 and the second's use material 1.
    EXPECT_EQ(meshes[0].m_faceMatIds, std::vector<int32_t>({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
    const RMesh mesh = prepared(meshes[0]);
    // After preparing, the box has 24 vertices: 6 sides of 4 corners each, because the hard edges
    // give every cube corner a separate vertex on each of its three sides.
    EXPECT_EQ(mesh.m_verts.size(), 24u);
    ASSERT_EQ(mesh.m_mapChannels.size(), 2u);
    ASSERT_EQ(mesh.m_indices.size(), 36u);
    // Every corner's normal is its side's outward normal (z mirrored into the scene's frame).
    const std::vector<GltfPrimitive> source = boxPrimitives(0, 1);
    // The 36 corners are the two primitives' 18 indices each. corner / 18 picks the primitive, and
    // corner % 18 picks the index within it.
    for (size_t corner = 0; corner < 36; ++corner)
    {
        const GltfPrimitive& p = source[corner / 18];
        const size_t v = p.indices[corner % 18];
        const int32_t index = mesh.m_indices[corner];
        EXPECT_TRUE(near(mesh.m_verts[index], Vector3(p.positions[v][0], p.positions[v][1], -p.positions[v][2])));
        EXPECT_TRUE(near(mesh.m_vertsN[index], Vector3(p.normals[v][0], p.normals[v][1], -p.normals[v][2])))
            << "corner " << corner;
        // The reader flips v once more, so the game sees the source's uvs.
        const Vector3& uv = mesh.m_mapChannels[0].m_mapVerts[index];
        EXPECT_TRUE(near(Vector3(uv.x, 1 - uv.y, 0), Vector3(p.uvs[v][0], p.uvs[v][1], 0))) << "corner " << corner;
        // The second set where the primitive has one, zero elsewhere.
        const Vector3& uv2 = mesh.m_mapChannels[1].m_mapVerts[index];
        // A missing second uv set is stored as (0, 0), which the 1 - v check sees as (0, 1).
        const Vector3 expected2 = p.uvs2.empty() ? Vector3(0, 1, 0) : Vector3(p.uvs2[v][0], p.uvs2[v][1], 0);
        EXPECT_TRUE(near(Vector3(uv2.x, 1 - uv2.y, 0), expected2)) << "corner " << corner;
    }
    // Colours by position; the one corner only the uncoloured primitive uses is white.
    ASSERT_EQ(mesh.m_vertsC.size(), mesh.m_verts.size());
    for (size_t i = 0; i < mesh.m_verts.size(); ++i)
    {
        const Vector3 at(mesh.m_verts[i].x, mesh.m_verts[i].y, -mesh.m_verts[i].z);
        const bool uncoloured = near(at, Vector3(-1, -1, -1));
        // Colour maps position from [-1, 1] into [0, 1]. For example, the corner (1, -1, 1)
        // expects (1, 0, 1, 1).
        const Color4 expected = uncoloured ? Color4{1, 1, 1, 1} : Color4{(at.x + 1) / 2, (at.y + 1) / 2, (at.z + 1) / 2, 1};
        EXPECT_EQ(mesh.m_vertsC[i], expected) << "vertex " << i;
    }
}

TEST(SceneBuild, GlbConvertsLikeTheGltf)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("box.gltf"), boxScene().json());
    testsupport::writeFileBytes(dir.file("box.glb"), boxScene().glb());
    const Build gltf = build(dir.file("box.gltf"), dir.file("a.scene"));
    ASSERT_TRUE(gltf.ok) << gltf.error;
    const Build run = build(dir.file("box.glb"), dir.file("b.scene"));
    ASSERT_TRUE(run.ok) << run.error;
    // The GLB holds the same document as the glTF, so both outputs must be byte-identical.
    EXPECT_EQ(testsupport::readFileBytes(dir.file("a.scene")), testsupport::readFileBytes(dir.file("b.scene")));
    EXPECT_EQ(testsupport::readFileText(dir.file("a.material")), testsupport::readFileText(dir.file("b.material")));
}

TEST(SceneBuild, BrokenInputsFailNamingTheFileAndWriteNothing)
{
    testsupport::TempDir dir;
    std::vector<uint8_t> truncated = boxScene().glb();
    // Cutting the binary in half leaves its declared chunks incomplete.
    truncated.resize(truncated.size() / 2);
    struct Case
    {
        const char* file;
        std::vector<uint8_t> bytes;
    };
    const std::string missingBuffer = boxScene().json("missing.bin");
    // The importer would crash on this one: it is stopped before.
    const std::string noBindMatrices = characterScene("root_skinnedMesh", false).json();
    const Case cases[] = {
        {"empty.gltf", {}},
        {"empty.obj", {}},
        {"truncated.glb", truncated},
        {"missing_buffer.gltf", std::vector<uint8_t>(missingBuffer.begin(), missingBuffer.end())},
        {"no_bind_matrices.GLTF", std::vector<uint8_t>(noBindMatrices.begin(), noBindMatrices.end())},
    };
    // An existing output lets the loop prove that a failed build leaves it unchanged and creates
    // no material file.
    testsupport::writeFileText(dir.file("out.scene"), "old scene");
    for (const Case& c : cases)
    {
        testsupport::writeFileBytes(dir.file(c.file), c.bytes);
        const Build run = build(dir.file(c.file), dir.file("out.scene"));
        EXPECT_FALSE(run.ok) << c.file;
        EXPECT_NE(run.error.find(dir.file(c.file)), std::string::npos) << run.error;
        EXPECT_EQ(testsupport::readFileText(dir.file("out.scene")), "old scene") << c.file;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.material"))) << c.file;
    }
    // A missing input fails too, and its name appears in the error.
    const Build absent = build(dir.file("absent.gltf"), dir.file("out.scene"));
    EXPECT_FALSE(absent.ok);
    EXPECT_NE(absent.error.find("absent.gltf"), std::string::npos);
}

TEST(SceneBuild, ObjHardAndSoftEdgesReloadWithTheSourceNormals)
{
    // A tent roof of two triangles smooth along its ridge A-B, and a wall triangle meeting
    // the left slope at A and L along a hard edge.
    const Vector3 a(0, 1, 0), b(0, 1, 1), l(-1, 0, 0.5f), r(1, 0, 0.5f), w(-1, 1, -1);
    // The face normal is the normalised cross product of two edges, so it follows the
    // counterclockwise order p, q, s.
    auto flat = [](const Vector3& p, const Vector3& q, const Vector3& s) {
        Vector3 n = (q - p).cross(s - p);
        n.normalize();
        return n;
    };
    const Vector3 left = flat(a, l, b), right = flat(a, b, r), wall = flat(a, w, l);
    // The ridge normal is the normalised sum of the two slope normals, shared by both roof
    // triangles at A and B.
    Vector3 ridge = left + right;
    ridge.normalize();
    const std::vector<Vector3> positions = {a, b, l, r, w};
    const std::vector<Vector3> normals = {ridge, left, right, wall};
    // Faces as (position, normal) per corner, 1-based as OBJ counts.
    const int faces[3][3][2] = {{{1, 1}, {3, 2}, {2, 1}}, {{1, 1}, {2, 1}, {4, 3}}, {{1, 4}, {5, 4}, {3, 4}}};
    std::string obj = "o tent\n";
    for (const Vector3& p : positions)
        obj += "v " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    for (const Vector3& n : normals)
        obj += "vn " + std::to_string(n.x) + " " + std::to_string(n.y) + " " + std::to_string(n.z) + "\n";
    for (const auto& face : faces)
    {
        obj += "f";
        for (const auto& corner : face)
            obj += " " + std::to_string(corner[0]) + "//" + std::to_string(corner[1]);
        obj += "\n";
    }
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("tent.obj"), obj);
    SceneBuildOptions options;
    options.under = "root_staticMesh|geom0|lod0";
    const Build run = build(dir.file("tent.obj"), dir.file("tent.scene"), options);
    ASSERT_TRUE(run.ok) << run.error;

    SceneParse reader;
    EXPECT_EQ(loadedTree(dir.file("tent.scene"), reader),
              "root_staticMesh(UtilTransformNode)\n"
              "  geom0(UtilTransformNode)\n"
              "    lod0(UtilTransformNode)\n"
              "      tent(UtilTransformNode)\n"
              "        tent(UtilMeshNode)\n");
    const std::vector<RMesh> meshes = readMeshes(dir.file("tent.scene"));
    ASSERT_EQ(meshes.size(), 1u);
    // Before preparing, the mesh still holds exactly the five source positions.
    EXPECT_EQ(meshes[0].m_verts.size(), 5u);
    const std::vector<uint32_t>& groups = meshes[0].m_smoothingGroups;
    ASSERT_EQ(groups.size(), 3u);
    // Both roof triangles share a smoothing group. The wall shares no bit with it, which makes A-L
    // a hard edge.
    EXPECT_EQ(groups[0], groups[1]);
    EXPECT_EQ(groups[0] & groups[2], 0u);
    const RMesh mesh = prepared(meshes[0]);
    ASSERT_EQ(mesh.m_indices.size(), 9u);
    for (int corner = 0; corner < 9; ++corner)
    {
        const Vector3& n = normals[faces[corner / 3][corner % 3][1] - 1];
        // Each prepared corner must carry the normal the OBJ gave it, with z mirrored.
        EXPECT_TRUE(near(mesh.m_vertsN[mesh.m_indices[corner]], Vector3(n.x, n.y, -n.z), 1e-4f)) << "corner " << corner;
    }
}

TEST(SceneBuild, ColladaQuadReloadsWithItsTrianglesAndMarkerNodes)
{
    // A y-up quad of two triangles under the marker, geom and LOD nodes.
    const std::string collada = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="quad-mesh" name="quad">
      <mesh>
        <source id="quad-positions">
          <float_array id="quad-positions-array" count="12">0 0 0 1 0 0 1 0 1 0 0 1</float_array>
          <technique_common>
            <accessor source="#quad-positions-array" count="4" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="quad-vertices"><input semantic="POSITION" source="#quad-positions"/></vertices>
        <triangles count="2">
          <input semantic="VERTEX" source="#quad-vertices" offset="0"/>
          <p>0 2 1 0 3 2</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="root_staticMesh" name="root_staticMesh">
        <node id="geom0" name="geom0">
          <node id="lod0" name="lod0">
            <node id="quad" name="quad"><instance_geometry url="#quad-mesh"/></node>
          </node>
        </node>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("quad.dae"), collada);
    const Build run = build(dir.file("quad.dae"), dir.file("quad.scene"));
    ASSERT_TRUE(run.ok) << run.error;

    SceneParse reader;
    const std::string tree = loadedTree(dir.file("quad.scene"), reader);
    // Only the tree's beginning is fixed. The mesh node's name below lod0 is not checked.
    EXPECT_EQ(tree.rfind("root_staticMesh(UtilTransformNode)\n  geom0(UtilTransformNode)\n    lod0(UtilTransformNode)\n", 0),
              0u)
        << tree;
    EXPECT_NE(tree.find("(UtilMeshNode)"), std::string::npos) << tree;
    const std::vector<RMesh> meshes = readMeshes(dir.file("quad.scene"));
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].m_verts.size(), 4u);
    EXPECT_EQ(meshes[0].m_smoothingGroups.size(), 2u);
    for (const Vector3& p : meshes[0].m_verts)
        EXPECT_TRUE(p.y == 0 && p.x >= 0 && p.x <= 1 && p.z <= 0 && p.z >= -1) << "z mirrored into the reader's space";
}

namespace
{
// Follows childIndices from node one level at a time. at() throws on a bad index, and the result
// is null when the node reached is not a Node.
template <typename Node>
Node* nodeAt(SceneNode* node, std::initializer_list<size_t> childIndices)
{
    for (size_t i : childIndices)
        node = node->getChildren().at(i);
    return dynamic_cast<Node*>(node);
}

// True only when anim_export exists, holds a bool, and that bool is true.
bool animExport(const AttributeSet& node)
{
    AttributeValue value(false);
    bool flag = false;
    return node.getAttribute("anim_export", value) && value.getBool(flag) && flag;
}
} // namespace

TEST(SceneBuild, SkinnedCharacterKeepsJointsKeysAndSkinRecords)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("legs.gltf"), characterScene("root_skinnedMesh").json());
    SceneBuildOptions options;
    // 10 frames a second, so the one-second walk samples into 11 keys below.
    options.framesPerSecond = 10;
    const Build run = build(dir.file("legs.gltf"), dir.file("legs.scene"), options);
    ASSERT_TRUE(run.ok) << run.error;

    SceneParse reader;
    EXPECT_EQ(loadedTree(dir.file("legs.scene"), reader),
              "root_skinnedMesh(UtilTransformNode)\n"
              "  skeleton(UtilTransformNode)\n"
              "    hip(UtilJointNode)\n"
              "      knee(UtilJointNode)\n"
              "  geom0(UtilTransformNode)\n"
              "    lod0(UtilTransformNode)\n"
              "      legs(UtilTransformNode)\n"
              "        legs(UtilMeshNode)\n");
    SceneNode* root = reader.getScene().getRoot();
    // {0, 0, 0} is root_skinnedMesh, then its skeleton node, then hip. The knee is one level below
    // the hip.
    auto* hip = nodeAt<UtilJointNode>(root, {0, 0, 0});
    auto* knee = nodeAt<UtilJointNode>(root, {0, 0, 0, 0});
    ASSERT_TRUE(hip && knee);
    // A skinned scene's joints stand in the skin's bind pose, their one key.
    EXPECT_EQ(knee->getKeyCount(), 1u);
    EXPECT_EQ(hip->getKeyCount(), 1u);
    EXPECT_TRUE(animExport(*hip));
    EXPECT_TRUE(animExport(*knee));
    // Translations are relative to the parent: the hip stands one unit up, and the knee half a
    // unit below the hip.
    EXPECT_TRUE(near(hip->getKeyTranslation(0), Vector3(0, 1, 0)));
    EXPECT_TRUE(near(knee->getKeyTranslation(0), Vector3(0, -0.5f, 0)));

    // The animation's keys: one second at 10 frames a second; the last bends the knee,
    // whose row-vector matrix takes its y axis to the source's z, mirrored.
    testsupport::writeFileText(dir.file("walk.gltf"), characterScene("root_animation").json());
    ASSERT_TRUE(build(dir.file("walk.gltf"), dir.file("walk.scene"), options).ok);
    SceneParse animationReader;
    loadedTree(dir.file("walk.scene"), animationReader);
    knee = nodeAt<UtilJointNode>(animationReader.getScene().getRoot(), {0, 0, 0, 0});
    ASSERT_TRUE(knee);
    // One second at 10 frames a second, counting both ends, gives 10 + 1 keys.
    EXPECT_EQ(knee->getKeyCount(), 11u);
    Matrix bent;
    bent.rot = knee->getKeyRotation(10).toMatrix3();
    EXPECT_TRUE(near(bent.transformDirection(Vector3(0, 1, 0)), Vector3(0, 0, -1), 1e-4f));
    EXPECT_TRUE(near(knee->getKeyTranslation(10), Vector3(0, -0.5f, 0)));

    // The path runs marker, geom0, lod0, the legs transform, then the legs mesh node.
    auto* legs = nodeAt<UtilMeshNode>(root, {0, 1, 0, 0, 0});
    ASSERT_TRUE(legs);
    ASSERT_EQ(legs->getInfluenceObjectCount(), 2u);
    const std::vector<RMesh> meshes = readMeshes(dir.file("legs.scene"));
    ASSERT_EQ(meshes.size(), 1u);
    const RMesh& mesh = meshes[0];
    ASSERT_EQ(mesh.m_influenceNames.size(), 2u);
    // The order of influence names is not fixed, so the hip's index is looked up first.
    const int32_t hipBone = mesh.m_influenceNames[0] == "root_skinnedMesh|skeleton|hip" ? 0 : 1;
    EXPECT_EQ(mesh.m_influenceNames[hipBone], "root_skinnedMesh|skeleton|hip");
    EXPECT_EQ(mesh.m_influenceNames[1 - hipBone], "root_skinnedMesh|skeleton|hip|knee");
    ASSERT_EQ(mesh.m_skinWeights.size(), 4u);
    for (size_t v = 0; v < 4; ++v)
    {
        const RSkinWeight* skin = mesh.findSkinWeight(v);
        ASSERT_TRUE(skin);
        // Vertices above 0.75 follow the hip alone. The rest mix knee 0.75 with hip 0.25, and the
        // knee, as the larger weight, is listed first.
        if (mesh.m_verts[v].y > 0.75f)
        {
            EXPECT_EQ(skin->bones[0], hipBone);
            EXPECT_FLOAT_EQ(skin->weights[0], 1.0f);
        }
        else
        {
            EXPECT_EQ(skin->bones[0], 1 - hipBone);
            EXPECT_EQ(skin->bones[1], hipBone);
            EXPECT_FLOAT_EQ(skin->weights[0], 0.75f);
            EXPECT_FLOAT_EQ(skin->weights[1], 0.25f);
        }
    }
}

TEST(SceneBuild, OnlyAnimatedJointsLeavesRestingJointsOutOfAnimationExport)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("walk.gltf"), characterScene("root_animation").json());
    SceneBuildOptions options;
    options.onlyAnimatedJoints = true;
    const Build run = build(dir.file("walk.gltf"), dir.file("walk.scene"), options);
    ASSERT_TRUE(run.ok) << run.error;
    SceneParse reader;
    loadedTree(dir.file("walk.scene"), reader);
    SceneNode* root = reader.getScene().getRoot();
    // The skin's bones are the joints; the node grouping them is not one.
    EXPECT_FALSE(nodeAt<UtilJointNode>(root, {0, 0}));
    auto* hip = nodeAt<UtilJointNode>(root, {0, 0, 0});
    auto* knee = nodeAt<UtilJointNode>(root, {0, 0, 0, 0});
    ASSERT_TRUE(hip && knee);
    // The hip does not move in the walk, so it loses anim_export and keeps a single key. The knee
    // moves, so it is sampled over one second at the default 30 frames a second: 30 + 1 keys.
    EXPECT_FALSE(animExport(*hip));
    EXPECT_EQ(hip->getKeyCount(), 1u);
    EXPECT_TRUE(animExport(*knee));
    EXPECT_EQ(knee->getKeyCount(), 31u);
}

TEST(SceneBuild, AnimationTooLongToSampleFailsWithoutWriting)
{
    testsupport::TempDir dir;
    // 5000 seconds at 30 frames a second.
    GltfBuilder longFirst;
    // Two keys at 0 and 5000 seconds: 150000 frames at 30 a second, which the build refuses as too
    // long.
    longFirst.addRotationAnimation("forever", longFirst.addNode("bone"), {0, 5000}, {{0, 0, 0, 1}, {0, 0, 0, 1}});
    // Node 0 is the bone, made the marker's only child.
    longFirst.setSceneNodes({longFirst.addNode("root_animation", {0})});
    testsupport::writeFileText(dir.file("long.gltf"), longFirst.json());
    const Build run = build(dir.file("long.gltf"), dir.file("long.scene"));
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.error.find("too long"), std::string::npos) << run.error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("long.scene")));
}

TEST(SceneBuild, SidecarNamesFxAndTechniquePerMaterial)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("box.gltf"), boxScene().json());
    // Each sidecar line gives a name, an FX and a technique. Lines starting with # and blank lines
    // are skipped, and quotes let a field hold spaces.
    testsupport::writeFileText(dir.file("box.shading"), "# name fx technique\n\nmetal \"Metal Shader.fx\" Shiny\n");
    SceneBuildOptions options;
    options.materialsFile = dir.file("box.shading");
    // fx is the default for materials the sidecar does not name, so wood gets Crate.fx with the
    // Base technique.
    options.fx = "Crate.fx";
    const Build run = build(dir.file("box.gltf"), dir.file("box.scene"), options);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(testsupport::readFileText(dir.file("box.material")),
              "<mesh0>\r\nMAT 0 \"wood\"\r\nFX \"Crate.fx\"\r\nTechnique \"Base\"\r\nTexture \"wood_c.png\"\r\n\r\n"
              "MAT 1 \"metal\"\r\nFX \"Metal Shader.fx\"\r\nTechnique \"Shiny\"\r\n\r\n");

    // The first broken line lacks its technique, and the second has an unclosed quote.
    for (const char* broken : {"metal Metal.fx\n", "metal \"Metal.fx Shiny\n"})
    {
        testsupport::writeFileText(dir.file("bad.shading"), std::string("wood a.fx b\n") + broken);
        options.materialsFile = dir.file("bad.shading");
        const Build failed = build(dir.file("box.gltf"), dir.file("other.scene"), options);
        EXPECT_FALSE(failed.ok);
        EXPECT_NE(failed.error.find(dir.file("bad.shading") + ": line 2"), std::string::npos) << failed.error;
        EXPECT_FALSE(std::filesystem::exists(dir.file("other.scene")));
    }
}

TEST(SceneBuild, NamesStayUniqueAndOneTopNodeIsKept)
{
    GltfBuilder gltf;
    GltfPrimitive triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    const int mesh = gltf.addMesh({triangle});
    const int first = gltf.addNode("part", {}, mesh);
    // "part" and "Part" differ only in case, yet the second becomes Part_2. '|' separates node
    // paths, so "a|b" becomes "a_b".
    const int second = gltf.addNode("Part", {}, mesh);
    const int barred = gltf.addNode("a|b", {}, mesh);
    const int marker = gltf.addNode("root_staticMesh", {first, second, barred});
    // The camera node has no mesh and is left out with a warning. The marker is the one top node
    // kept.
    gltf.setSceneNodes({gltf.addNode("camera"), marker});
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("parts.gltf"), gltf.json());
    const Build run = build(dir.file("parts.gltf"), dir.file("parts.scene"));
    ASSERT_TRUE(run.ok) << run.error;
    ASSERT_EQ(run.warnings.size(), 2u);
    EXPECT_NE(run.warnings[0].find("\"camera\" left out"), std::string::npos) << run.warnings[0];
    // The parts sit directly under the marker, so the scene is still written but warned about as
    // uncookable.
    EXPECT_NE(run.warnings[1].find("will not cook: no geom0"), std::string::npos) << run.warnings[1];
    SceneParse reader;
    EXPECT_EQ(loadedTree(dir.file("parts.scene"), reader),
              "root_staticMesh(UtilTransformNode)\n"
              "  part(UtilTransformNode)\n"
              "    part(UtilMeshNode)\n"
              "  Part_2(UtilTransformNode)\n"
              "    Part_2(UtilMeshNode)\n"
              "  a_b(UtilTransformNode)\n"
              "    a_b(UtilMeshNode)\n");
}

namespace
{
// Wraps the given library nodes and visual-scene nodes in a y-up Collada document in metres.
std::string colladaDocument(const std::string& libraryNodes, const std::string& sceneNodes)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_nodes>)" + libraryNodes + R"(</library_nodes>
  <library_visual_scenes><visual_scene id="scene">)" + sceneNodes + R"(</visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// Nodes n0 to n(length - 1), each the only child of the one before. For example, a length of 3
// gives n0, n1, n2 in a line.
std::string gltfChain(size_t length)
{
    std::string nodes;
    for (size_t i = 0; i < length; ++i)
        nodes += (i ? "," : "") + std::string("{\"name\":\"n") + std::to_string(i) + "\"" +
                 (i + 1 < length ? ",\"children\":[" + std::to_string(i + 1) + "]" : "") + "}";
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes + "]}";
}
} // namespace

TEST(SceneBuild, HostileInputsAreRefusedWithoutReadingOutsideTheInputsFolder)
{
    testsupport::TempDir root;
    const std::filesystem::path dir = root.path() / "in";
    std::filesystem::create_directories(dir);
    // A valid buffer outside the input's folder: converting with it would succeed.
    const std::string outside = (root.path() / "outside.bin").string();
    const std::string escaping = boxScene().json("../outside.bin");
    nlohmann::json withBuffer = nlohmann::json::parse(boxScene().json());
    // outside.bin and outside.mtl exist, so each refusal comes from the path check, not from a
    // missing file.
    testsupport::writeFileText(outside, "");
    std::string nested = "<node id=\"deep\">";
    // One node wrapping 10000 nested nodes, far past the 256-level limit the message names.
    for (int i = 0; i < 10000; ++i)
        nested += "<node>";
    for (int i = 0; i < 10000; ++i)
        nested += "</node>";
    nested += "</node>";
    std::vector<uint8_t> hugeChunk = boxScene().glb();
    // Bytes 12 to 15 of a GLB hold the first chunk's length, little-endian. 0x80000000 is
    // 2147483648, the size the message quotes.
    hugeChunk[12] = 0;
    hugeChunk[13] = 0;
    hugeChunk[14] = 0;
    hugeChunk[15] = 0x80; // a JSON chunk of 2 GB
    nlohmann::json claims = withBuffer;
    // The buffer claims more bytes than its embedded data URI holds.
    claims["buffers"][0]["byteLength"] = 2000000000u;
    nlohmann::json image = withBuffer;
    // "textures/../../" climbs two levels from in, ending in root.
    image["images"][0]["uri"] = "textures/../../outside.png";
    nlohmann::json cycle = nlohmann::json::parse(gltfChain(3));
    // Pointing n2's child back to n0 closes the chain into a cycle.
    cycle["nodes"][2]["children"] = {0};
    struct Case
    {
        const char* file;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"cycle.dae",
         colladaDocument(R"(<node id="a"><instance_node url="#b"/></node><node id="b"><instance_node url="#a"/></node>)",
                         R"(<node id="top"><instance_node url="#a"/></node>)"),
         "instances itself through instance_node"},
        {"self.dae", colladaDocument("", R"(<node id="top"><instance_node url="#top"/></node>)"), "a cycle"},
        {"nested.dae", colladaDocument("", nested), "more than 256 deep"},
        {"chain.gltf", gltfChain(100000), "nest more than 256 deep"},
        {"cycle.gltf", cycle.dump(), "form a cycle"},
        {"huge_chunk.glb", std::string(hugeChunk.begin(), hugeChunk.end()), "claims 2147483648 bytes"},
        {"escaping.gltf", escaping, "buffer 0 URI \"../outside.bin\" leaves the input's folder"},
        {"absolute.gltf", boxScene().json(outside), "is not a path relative to the input's folder"},
        {"scheme.gltf", boxScene().json("file://" + outside), "is not a path relative"},
        {"image.gltf", image.dump(), "image 0 URI \"textures/../../outside.png\" leaves the input's folder"},
        {"claims.gltf", claims.dump(), "buffer 0 claims 2000000000 bytes, its data URI holds"},
        {"escaping.obj", "mtllib ../outside.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "outside the input's folder"},
    };
    testsupport::writeFileText((root.path() / "outside.mtl").string(), "newmtl stolen\n");
    for (const Case& c : cases)
    {
        const std::string input = (dir / c.file).string();
        testsupport::writeFileText(input, c.text);
        const Build run = build(input, (dir / "out.scene").string());
        EXPECT_FALSE(run.ok) << c.file;
        // Every error must start with the input path and ": ".
        EXPECT_EQ(run.error.rfind(input + ": ", 0), 0u) << run.error;
        EXPECT_NE(run.error.find(c.message), std::string::npos) << c.file << ": " << run.error;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.scene")) << c.file;
    }
}

namespace
{
// A wall 1 m wide and 2 m high, in centimetres with z up, its node raised by 50 cm.
std::string wallCollada()
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="centimeter" meter="0.01"/><up_axis>Z_UP</up_axis></asset>
  <library_geometries>
    <geometry id="wall-mesh" name="wall">
      <mesh>
        <source id="wall-positions">
          <float_array id="wall-positions-array" count="12">0 0 0 100 0 0 100 0 200 0 0 200</float_array>
          <technique_common>
            <accessor source="#wall-positions-array" count="4" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="wall-vertices"><input semantic="POSITION" source="#wall-positions"/></vertices>
        <triangles count="2">
          <input semantic="VERTEX" source="#wall-vertices" offset="0"/>
          <p>0 1 2 0 2 3</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="wall" name="wall">
        <translate sid="location">0 0 50</translate>
        <instance_geometry url="#wall-mesh"/>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

} // namespace

TEST(SceneBuild, ColladaUnitAndUpAxisGoIntoTheGeometryAndTransforms)
{
    const std::string collada = wallCollada();
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("wall.dae"), collada);
    SceneBuildOptions options;
    options.kind = SceneKind::StaticMesh;
    const Build run = build(dir.file("wall.dae"), dir.file("wall.scene"), options);
    ASSERT_TRUE(run.ok) << run.error;

    SceneParse reader;
    EXPECT_EQ(loadedTree(dir.file("wall.scene"), reader),
              "root_staticMesh(UtilTransformNode)\n"
              "  geom0(UtilTransformNode)\n"
              "    lod0(UtilTransformNode)\n"
              "      wall(UtilTransformNode)\n"
              "        wall(UtilMeshNode)\n");
    auto* wall = nodeAt<UtilTransformNode>(reader.getScene().getRoot(), {0, 0, 0, 0});
    ASSERT_TRUE(wall);
    // The 50 cm raise along z-up becomes 0.5 along y.
    EXPECT_TRUE(near(wall->getLocalMatrix().t, Vector3(0, 0.5f, 0))) << wall->getLocalMatrix().t.y;
    const std::vector<RMesh> meshes = readMeshes(dir.file("wall.scene"));
    ASSERT_EQ(meshes.size(), 1u);
    // The source is in centimetres with z up. For example, (100, 0, 200) becomes (1, 2, 0): scaled
    // by 0.01, with z up turned into y, and the source y of 0 becomes the mirrored z of 0.
    std::vector<Vector3> expected = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 2, 0), Vector3(0, 2, 0)};
    ASSERT_EQ(meshes[0].m_verts.size(), 4u);
    for (size_t v = 0; v < 4; ++v)
        EXPECT_TRUE(near(meshes[0].m_verts[v], expected[v])) << v;
}

TEST(SceneBuild, FbxFrameRateUnitAndUpAxisComeFromTheFile)
{
    // An ASCII FBX file as exporters write it: 24 frames a second (time mode "cinema"),
    // centimetres, z up, one bone moving 10 cm along x and 20 cm up within one second
    // (46186158000 FBX ticks).
    const std::string fbx = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
	Creator: "exporter"
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "",2
		P: "UpAxisSign", "int", "Integer", "",1
		P: "FrontAxis", "int", "Integer", "",1
		P: "FrontAxisSign", "int", "Integer", "",-1
		P: "CoordAxis", "int", "Integer", "",0
		P: "CoordAxisSign", "int", "Integer", "",1
		P: "UnitScaleFactor", "double", "Number", "",1
		P: "TimeMode", "enum", "", "",11
	}
}
Objects:  {
	Model: 1000, "Model::bone", "LimbNode" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",0,0,0
		}
	}
	AnimationStack: 2000, "AnimStack::take", "" {
		Properties70:  {
			P: "LocalStop", "KTime", "Time", "",46186158000
		}
	}
	AnimationLayer: 2001, "AnimLayer::BaseLayer", "" {
	}
	AnimationCurveNode: 2002, "AnimCurveNode::T", "" {
		Properties70:  {
			P: "d|X", "Number", "", "A",0
			P: "d|Y", "Number", "", "A",0
			P: "d|Z", "Number", "", "A",0
		}
	}
	AnimationCurve: 2003, "AnimCurve::", "" {
		Default: 0
		KeyVer: 4009
		KeyTime: *2 {
			a: 0,46186158000
		}
		KeyValueFloat: *2 {
			a: 0,10
		}
	}
	AnimationCurve: 2004, "AnimCurve::", "" {
		Default: 0
		KeyVer: 4009
		KeyTime: *2 {
			a: 0,46186158000
		}
		KeyValueFloat: *2 {
			a: 0,20
		}
	}
}
Connections:  {
	C: "OO",1000,0
	C: "OO",2001,2000
	C: "OO",2002,2001
	C: "OP",2002,1000, "Lcl Translation"
	C: "OP",2003,2002, "d|X"
	C: "OP",2004,2002, "d|Z"
}
)";
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("move.fbx"), fbx);
    SceneBuildOptions options;
    options.kind = SceneKind::Animation;
    const Build run = build(dir.file("move.fbx"), dir.file("move.scene"), options);
    ASSERT_TRUE(run.ok) << run.error;
    SceneParse reader;
    EXPECT_EQ(loadedTree(dir.file("move.scene"), reader),
              "root_animation(UtilTransformNode)\n"
              "  bone(UtilJointNode)\n");
    auto* bone = nodeAt<UtilJointNode>(reader.getScene().getRoot(), {0, 0});
    ASSERT_TRUE(bone);
    // One second at 24 frames a second, counting both ends, gives 25 keys.
    EXPECT_EQ(bone->getKeyCount(), 25u);
    EXPECT_TRUE(near(bone->getKeyTranslation(0), Vector3(0, 0, 0)));
    // Key 12 is halfway through the second. The x curve gives 5 cm, or 0.05, and the z-up curve
    // gives 10 cm, which lands on y as 0.1.
    EXPECT_TRUE(near(bone->getKeyTranslation(12), Vector3(0.05f, 0.1f, 0), 1e-4f));
    EXPECT_TRUE(near(bone->getKeyTranslation(24), Vector3(0.1f, 0.2f, 0), 1e-4f)) << bone->getKeyTranslation(24).y;
}

namespace
{
// Text as a tool saves it in UTF-16 with a byte-order mark.
std::string utf16(const std::string& text, bool bigEndian)
{
    // Writes the byte-order mark, then each byte as a 16-bit unit with a zero high byte in the
    // chosen order. This holds only for single-byte characters.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text)
    {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}
} // namespace

TEST(SceneBuild, Utf16ColladaAndObjConvertLikeTheirUtf8Twins)
{
    testsupport::TempDir dir;
    const std::string obj = testsupport::readFileText(std::string(SCENEBUILD_SAMPLES_DIR) + "/crate.obj");
    const std::string mtl = testsupport::readFileText(std::string(SCENEBUILD_SAMPLES_DIR) + "/crate.mtl");
    SceneBuildOptions options;
    options.kind = SceneKind::StaticMesh;
    for (bool bigEndian : {false, true})
    {
        struct Case
        {
            std::string name;
            std::string text;
            std::string companion; // the material library beside an OBJ
        };
        const Case cases[] = {{"wall.dae", wallCollada(), ""}, {"crate.obj", obj, mtl}};
        for (const Case& c : cases)
        {
            const std::string plain = dir.file("utf8_" + c.name), wide = dir.file("utf16_" + c.name);
            testsupport::writeFileText(plain, c.text);
            testsupport::writeFileText(wide, utf16(c.text, bigEndian));
            // The UTF-8 material library is written first. For the Collada case it is an empty
            // file that goes unused.
            testsupport::writeFileText(dir.file("crate.mtl"), c.companion);
            const Build twin = build(plain, dir.file("utf8.scene"), options);
            // The library is rewritten in UTF-16 only after the UTF-8 build, so each build reads
            // the same text in its own encoding.
            if (!c.companion.empty())
                testsupport::writeFileText(dir.file("crate.mtl"), utf16(c.companion, bigEndian));
            const Build run = build(wide, dir.file("utf16.scene"), options);
            ASSERT_TRUE(twin.ok) << twin.error;
            ASSERT_TRUE(run.ok) << c.name << ": " << run.error;
            EXPECT_EQ(testsupport::readFileBytes(dir.file("utf16.scene")), testsupport::readFileBytes(dir.file("utf8.scene")))
                << c.name;
            EXPECT_EQ(testsupport::readFileText(dir.file("utf16.material")), testsupport::readFileText(dir.file("utf8.material")))
                << c.name;
            // For the OBJ, the material names must actually come from the UTF-16 library.
            if (!c.companion.empty())
                EXPECT_NE(testsupport::readFileText(dir.file("utf16.material")).find("crate_wood"), std::string::npos);
        }
    }
}
