/*
 * Checks the skeleton exporter: the .ske bytes, which scene joints become bones and in what order,
 * and the mesh bones hung under an anchor joint. It also covers kit bones moved to the end with
 * their parents remapped, the name search for mesh nodes, and the empty and extensionless cases.
 * Expected files are assembled with put and putBone in the layout readSkeletonRecords parses. That
 * layout is a uint32 version 2 and a uint32 bone count, then per bone a zero-terminated name after
 * its uint16 length, a uint16 parent index and seven floats.
 */
#include "export/animation/AnimationExporter.h"
#include "foundation/testing/TestSupport.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/testing/LoadedScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{

// A unit quaternion, since 0.36 + 0.64 = 1.
const Quaternion kTurn(0.0f, 0.6f, 0.0f, 0.8f);

template <typename T>
void put(std::vector<uint8_t>& bytes, T value)
{
    // The value's bytes are copied in host order.
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void putBone(std::vector<uint8_t>& bytes, const std::string& name, uint16_t parent, const Quaternion& rotation,
             const Vector3& position)
{
    // The length counts the terminating zero, so "pelvis" is stored as 7.
    put(bytes, static_cast<uint16_t>(name.size() + 1));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    put(bytes, parent);
    for (float value : {rotation.x, rotation.y, rotation.z, rotation.w, position.x, position.y, position.z})
        put(bytes, value);
}

struct SkeletonRecord
{
    std::string name;
    uint16_t parent;
};

// Names and parents of a skeleton file's bones.
std::vector<SkeletonRecord> readSkeletonRecords(const std::string& path)
{
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(path);
    testsupport::ByteReader in(bytes);
    EXPECT_EQ(in.read<uint32_t>(), 2u);
    // The bone count follows the version.
    std::vector<SkeletonRecord> records(in.read<uint32_t>());
    for (SkeletonRecord& record : records)
    {
        const uint16_t length = in.read<uint16_t>();
        record.name = in.readString(length);
        EXPECT_EQ(record.name.back(), '\0');
        record.name.pop_back();
        record.parent = in.read<uint16_t>();
        // Skips the rotation and position: 7 floats of 4 bytes.
        in.readString(28);
    }
    // No bytes may follow the last bone.
    EXPECT_EQ(in.remaining(), 0u);
    return records;
}

} // namespace

TEST(SkeletonExport, WritesBonesWithNamesParentsAndKeyZero)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_skeleton");
    scene.addJoint("root_skeleton|pelvis", {makeKey(Vector3(0, 1, 0), kTurn)}, false);
    scene.addJoint("root_skeleton|pelvis|spine",
                   {makeKey(Vector3(0, 0.25f, -1)), makeKey(Vector3(5, 5, 5), kTurn)}, true);
    const auto reader = loadScene(scene, dir.file("biped.scene"));
    // A joint without "anim_export" between the two makes no bone: spine hangs from pelvis.
    SceneNode* pelvis = reader->getScene().getRoot()->getChildren()[0]->getChildren()[0];
    UtilJointNode* twist = new UtilJointNode();
    twist->setName("twist");
    reader->getScene().insertBelow(twist, pelvis);
    twist->release();

    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());
    ASSERT_TRUE(exporter.exportSkeletonToFile(dir.file("biped.scene")));

    std::vector<uint8_t> expected;
    put(expected, uint32_t(2));
    put(expected, uint32_t(2));
    // A root bone's parent is 0xFFFF, and spine's parent is pelvis at index 0.
    putBone(expected, "pelvis", 0xFFFF, kTurn, Vector3(0, 1, 0));
    putBone(expected, "spine", 0, Quaternion(), Vector3(0, 0.25f, -1));
    EXPECT_EQ(testsupport::readFileBytes(dir.file("biped.ske")), expected);
    // animExport follows the last flag given to addJoint.
    EXPECT_FALSE(exporter.getBone(0).animExport);
    EXPECT_TRUE(exporter.getBone(1).animExport);
}

TEST(SkeletonExport, AnchorGetsSixteenMeshBones)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_skeleton");
    scene.addJoint("root_skeleton|spine", {makeKey(Vector3(0, 1, 0))}, true);
    scene.addJoint("root_skeleton|spine|right_ullna", {makeKey(Vector3(0, 1, 0))}, true);
    scene.addTransform("root_skeleton|gun");
    scene.addTransform("root_skeleton|gun|mesh10");  // found for mesh10 only, not for mesh1
    scene.addTransform("root_skeleton|gun|Mesh1_sight");
    scene.addTransform("root_skeleton|gun|MESH3");
    scene.addJoint("root_skeleton|gun|mesh4", {makeKey(Vector3(0, 0, 0))}, false);  // a joint: a kit bone
    const auto reader = loadScene(scene, dir.file("gun.scene"));

    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());
    ASSERT_TRUE(exporter.exportSkeletonToFile(dir.file("gun.scene")));

    // With a kit bone present only 8 mesh bones are made; check that case apart below.
    const std::vector<SkeletonRecord> records = readSkeletonRecords(dir.file("gun.ske"));
    // Two joints, 8 mesh bones from index 2, and the kit bone last.
    ASSERT_EQ(records.size(), 2u + 8u + 1u);
    const char* names[] = {"Mesh1_sight", "mesh1", "MESH3", "mesh2", "mesh3", "mesh4", "mesh5", "mesh6"};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(records[2 + i].name, names[i]);
        // Mesh bones hang from the anchor right_ullna at index 1. Only the slots named after scene
        // nodes, Mesh1_sight and MESH3, carry animExport.
        EXPECT_EQ(records[2 + i].parent, 1);
        EXPECT_EQ(exporter.getBone(2 + i).isMeshBone, true);
        EXPECT_EQ(exporter.getBone(2 + i).animExport, i == 0 || i == 2);
    }
    EXPECT_EQ(records[10].name, "mesh4");
    // mesh4 is a joint under the gun transform, which makes no bone, so the kit bone has no
    // parent.
    EXPECT_EQ(records[10].parent, 0xFFFF);

    // Without the kit bone: 16 mesh bones, and mesh10 is found for the tenth.
    SceneFileWriter noKit;
    noKit.addTransform("root_skeleton");
    noKit.addJoint("root_skeleton|right_ullna", {makeKey(Vector3(0, 1, 0))}, true);
    noKit.addTransform("root_skeleton|mesh10");
    noKit.addTransform("root_skeleton|Mesh1_sight");
    const auto noKitReader = loadScene(noKit, dir.file("nokit.scene"));
    exporter.buildSkeleton(noKitReader->getScene().getRoot());
    // The anchor sits at 0 with 16 mesh bones after it. Mesh1_sight fills slot 1 at index 1, and
    // mesh10 fills slot 10 at index 10.
    ASSERT_EQ(exporter.getBoneCount(), 17u);
    EXPECT_EQ(exporter.getBone(1).node->getName(), "Mesh1_sight");
    EXPECT_EQ(exporter.getBone(10).node->getName(), "mesh10");
    for (size_t i = 1; i <= 16; ++i)
        EXPECT_EQ(exporter.getBone(i).parentIndex, 0);
}

TEST(SkeletonExport, KitBonesGoLastWithTheirParentsRemapped)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_skeleton");
    scene.addJoint("root_skeleton|spine", {makeKey(Vector3())}, true);                     // 0
    scene.addJoint("root_skeleton|spine|torus", {makeKey(Vector3())}, true);               // 1, the anchor
    scene.addJoint("root_skeleton|spine|mesh_kit", {makeKey(Vector3())}, true);            // kit 0
    scene.addJoint("root_skeleton|spine|mesh_kit|mesh_kit2", {makeKey(Vector3())}, true);  // kit 1
    scene.addJoint("root_skeleton|spine|mesh_kit|hand", {makeKey(Vector3())}, true);       // 2, under kit 0
    // A kit bone that is also named like an anchor does not serve as the anchor.
    scene.addJoint("root_skeleton|spine|mesh_right_ullna", {makeKey(Vector3())}, true);    // kit 2
    const auto reader = loadScene(scene, dir.file("kit.scene"));

    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());

    // 3 ordinary bones, 8 mesh bones under the anchor, then the kit bones from 11.
    ASSERT_EQ(exporter.getBoneCount(), 14u);
    const struct
    {
        size_t bone;
        const char* name;
        int parent;
    } expected[] = {
        {0, "spine", -1},      {1, "torus", 0},      {2, "hand", 11},      {11, "mesh_kit", 0},
        {12, "mesh_kit2", 11}, {13, "mesh_right_ullna", 0},
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ(exporter.getBone(e.bone).node->getName(), e.name);
        // hand hangs from kit 0, so its parent becomes 11 once the kit bones move last. Kit bones
        // directly under spine keep parent 0.
        EXPECT_EQ(exporter.getBone(e.bone).parentIndex, e.parent) << e.name;
    }
    for (size_t i = 3; i < 11; ++i)
        EXPECT_EQ(exporter.getBone(i).parentIndex, 1);
    // mesh_right_ullna still reports isAnchor, yet the mesh bones at 3 to 10 hang from torus.
    EXPECT_TRUE(exporter.getBone(13).isAnchor);
}

TEST(SkeletonExport, FindTransformNodeStopsBeforeDigits)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("top");
    scene.addTransform("top|mesh12");
    scene.addJoint("top|Mesh2", {makeKey(Vector3())}, false);
    scene.addTransform("top|MESH1x");
    scene.addTransform("top|mesh2_sight");
    const auto reader = loadScene(scene, dir.file("find.scene"));
    SceneNode* root = reader->getScene().getRoot();

    const struct
    {
        const char* wanted;
        const char* found;  // null: nothing
    } cases[] = {{"mesh1", "MESH1x"}, {"mesh12", "mesh12"}, {"mesh2", "mesh2_sight"}, {"mesh3", nullptr}};
    // Matching ignores case and rejects a match followed by a digit, so mesh1 skips mesh12 and
    // finds MESH1x. The joint Mesh2 is passed over for the transform mesh2_sight.
    for (const auto& c : cases)
    {
        SceneNode* node = findTransformNode(root, c.wanted);
        EXPECT_EQ(node ? node->getName() : std::string("none"), c.found ? c.found : "none") << c.wanted;
    }
    // A null root finds nothing.
    EXPECT_EQ(findTransformNode(nullptr, "mesh1"), nullptr);
}

TEST(SkeletonExport, EmptySkeletonAndPathsWithoutExtension)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_skeleton");
    scene.addTransform("root_skeleton|pelvis");
    const auto reader = loadScene(scene, dir.file("empty.scene"));
    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());
    EXPECT_TRUE(exporter.isEmpty());
    ASSERT_TRUE(exporter.exportSkeletonToFile(dir.file("empty.scene")));
    // An empty skeleton is just the version 2 and a bone count of 0.
    EXPECT_EQ(testsupport::readFileBytes(dir.file("empty.ske")), std::vector<uint8_t>({2, 0, 0, 0, 0, 0, 0, 0}));
    // Log.txt gets no "skeletonBuilt" line for an empty skeleton.
    EXPECT_EQ(testsupport::readFileText("Log.txt").find("skeletonBuilt"), std::string::npos);

    // The dot in the directory v1.2 is not taken as an extension: v1.2/scene is refused, and no
    // v1.ske appears beside the directory.
    std::filesystem::create_directory(dir.file("v1.2"));
    EXPECT_FALSE(exporter.exportSkeletonToFile(dir.file("noextension")));
    EXPECT_FALSE(exporter.exportSkeletonToFile(dir.file("v1.2/scene")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("v1.ske")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("noextension.ske")));
}
