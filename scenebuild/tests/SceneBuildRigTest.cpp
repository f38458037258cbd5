/*
 * Runs the scene builder on the rig that RigScene describes, both as the scenebuild and scenecook
 * programs and through buildScene directly, and checks the cooked results against the source's own
 * pose. readSkeleton and firstFrame decode the cooked skeleton and a clip's first frame into one
 * key matrix per bone. worlds composes those keys, parents first, into world matrices. The first
 * and last tests skin vertices with the posed world times the inverse bind world and compare them
 * with RigScene::deformedAtStart or globalAtStart, mirroring z between the source frame and the
 * scene frame. The other tests compare joint keys across glTF, Collada and FBX, and check how
 * clips are picked by name.
 */
#include "export/animation/AnimationFile.h"
#include "foundation/testing/TestSupport.h"
#include "scene/AttributeSet.h"
#include "scene/SceneParse.h"
#include "scene/UtilJointNode.h"
#include "scenebuild/SceneBuild.h"
#include "scenebuild/tests/RigScene.h"
#include "scenebuild/tests/TestScenes.h"

#include <assimp/types.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// One bone as readSkeleton decodes it. parent is an index into the same vector, or -1 for a root.
struct SkeletonBoneRecord
{
    std::string name;
    int parent;
    Matrix key; // key 0 as the game builds it
};

// Builds a rotation-plus-translation matrix from one key. Skeleton keys, clip keys and scene joint
// keys all pass through it, so all three are compared in the same form.
Matrix keyMatrix(const Quaternion& rotation, const Vector3& position)
{
    Matrix m;
    m.rot = rotation.toMatrix3();
    m.t = position;
    return m;
}

// Decodes a skeleton file field by field.
std::vector<SkeletonBoneRecord> readSkeleton(const std::string& path)
{
    // The whole file is read up front, and at is a byte cursor into it.
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(path);
    size_t at = 0;
    // Copies size bytes at the cursor into out. A read past the end records a failure and leaves
    // out untouched, but the cursor still moves, so the final size check fails as well.
    auto take = [&](void* out, size_t size) {
        EXPECT_LE(at + size, bytes.size());
        if (at + size <= bytes.size())
            std::memcpy(out, bytes.data() + at, size);
        at += size;
    };
    // Layout: a 4-byte version, which must be 2, and a 4-byte bone count. Then, per bone: a 2-byte
    // name length, the name, a 2-byte parent, four rotation floats and three position floats.
    uint32_t version = 0, count = 0;
    take(&version, 4);
    take(&count, 4);
    EXPECT_EQ(version, 2u);
    std::vector<SkeletonBoneRecord> bones;
    // The at < bytes.size() check stops a count that is too large from looping on after the data
    // runs out.
    for (uint32_t b = 0; b < count && at < bytes.size(); ++b)
    {
        uint16_t length = 0, parent = 0;
        take(&length, 2);
        // The stored length includes one trailing byte that is not kept in the name. A zero length
        // gives an empty name.
        std::string name(reinterpret_cast<const char*>(bytes.data() + at), length ? length - 1 : 0);
        at += length;
        take(&parent, 2);
        float q[4], p[3];
        take(q, 16);
        take(p, 12);
        // A parent of 0xFFFF marks a root and becomes -1.
        bones.push_back({name, parent == 0xFFFF ? -1 : parent, keyMatrix(Quaternion(q[0], q[1], q[2], q[3]), Vector3(p[0], p[1], p[2]))});
    }
    // Every byte must be used: trailing data or a short file fails here.
    EXPECT_EQ(at, bytes.size());
    return bones;
}

// The first frame's key of every bone in an animation file, by skeleton index.
std::map<int, Matrix> firstFrame(const std::string& path)
{
    AnimationFile file;
    std::string error;
    EXPECT_EQ(readAnimationFile(testsupport::readFileBytes(path), file, error), AnimationReadResult::Ok) << error;
    // Positions are fixed-point, scaled by 2^precision - 1. For example, precision 10 gives 1023,
    // so a stored 512 reads back as about 0.5. Rotation components are scaled by 32767, so a
    // stored 32767 reads back as 1.
    const float positionScale = static_cast<float>((1 << file.precision) - 1);
    std::map<int, Matrix> keys;
    for (const AnimationBone& bone : file.bones)
    {
        float values[kAnimationComponentCount];
        // Only the first value of each component's first track is read. at() throws, rather than
        // reading past the end, if a bone has an empty track.
        for (int c = 0; c < kAnimationComponentCount; ++c)
            values[c] = bone.components[c].at(0).values.at(0) / (c < kAnimationRotationComponentCount ? 32767.0f : positionScale);
        // The first four components form the quaternion and the next three the position. The
        // result is keyed by bone.id, the bone's index in the skeleton.
        keys[bone.id] = keyMatrix(Quaternion(values[0], values[1], values[2], values[3]), Vector3(values[4], values[5], values[6]));
    }
    return keys;
}

// Each bone's world matrix from its own and its ancestors' keys (parents come first).
std::vector<Matrix> worlds(const std::vector<SkeletonBoneRecord>& bones, const std::vector<Matrix>& keys)
{
    std::vector<Matrix> result;
    // result[parent] must already exist, so the vector must list each parent before its children.
    // The parent's world matrix is composed with the bone's own key.
    for (size_t b = 0; b < bones.size(); ++b)
        result.push_back(bones[b].parent < 0 ? keys[b] : result[bones[b].parent] * keys[b]);
    return result;
}

// Collects, depth first and in child order, the names of UtilJointNode descendants that carry an
// anim_export attribute. Only the attribute's presence counts here, not its value (compare
// animExport in SceneBuildTest).
void collectBones(const SceneNode* node, std::vector<std::string>& names)
{
    for (const SceneNode* child : node->getChildren())
    {
        // A placeholder that getAttribute writes into. Its value is not read.
        AttributeValue value(false);
        const auto* attributes = dynamic_cast<const AttributeSet*>(child);
        if (std::string(child->getTypeName()->getText()) == "UtilJointNode" && attributes &&
            attributes->getAttribute("anim_export", value))
            names.push_back(child->getName());
        collectBones(child, names);
    }
}

// Keeps the part after the last '|' of a node path, so "root_skinnedMesh|skeleton|hip" gives
// "hip". A path without '|' comes back whole, because rfind returns npos and npos + 1 wraps to 0.
std::string lastComponent(const std::string& path)
{
    return path.substr(path.rfind('|') + 1);
}
} // namespace

TEST(SceneBuildRig, SkinnedMeshSkeletonAndEveryClipCookWithOneBoneListAndDeformAsTheSource)
{
    testsupport::TempDir root;
    // scenecook expects its scenes below a folder named rawdata.
    const std::filesystem::path dir = root.path() / "rawdata" / "rig";
    std::filesystem::create_directories(dir);
    const auto file = [&](const std::string& name) { return (dir / name).string(); };
    const RigScene rig = rigScene();
    testsupport::writeFileText(file("rig.gltf"), rig.gltf().json());

    // Three conversions of one source. The skinned mesh goes to rig.scene and the skeleton to
    // rig_skeleton.scene. --all-animations writes one rig_<clip>.scene per clip, which is why the
    // cook loop names rig_walk and rig_wave.
    const std::vector<std::vector<std::string>> conversions = {
        {file("rig.gltf"), file("rig"), "--as", "skinnedMesh"},
        {file("rig.gltf"), file("rig_skeleton.scene"), "--as", "skeleton"},
        {file("rig.gltf"), file("rig"), "--as", "animation", "--all-animations"}};
    for (const std::vector<std::string>& arguments : conversions)
    {
        const testsupport::ProgramResult run = testsupport::runProgram("scenebuild", arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }
    for (const char* scene : {"rig.scene", "rig_skeleton.scene", "rig_walk.scene", "rig_wave.scene"})
    {
        const testsupport::ProgramResult cook = testsupport::runProgram("scenecook", {file(scene)}, dir.string());
        ASSERT_EQ(cook.exitCode, 0) << scene << "\n" << cook.output;
    }
    ASSERT_TRUE(std::filesystem::exists(file("meshes/rig.skinnedmesh")));

    // One bone list: the skin's bones and the one between them, not the armature object,
    // the mesh node or the socket below the last bone.
    const std::vector<SkeletonBoneRecord> skeleton = readSkeleton(file("rig_skeleton.ske"));
    std::vector<std::string> skeletonNames;
    for (const SkeletonBoneRecord& bone : skeleton)
        skeletonNames.push_back(bone.name);
    EXPECT_EQ(skeletonNames, std::vector<std::string>({"hip", "spine", "head"}));
    SceneParse skinnedScene;
    // The scene reader prints while it parses. Capturing stdout keeps the test log quiet, and the
    // captured text is thrown away.
    testing::internal::CaptureStdout();
    ASSERT_EQ(skinnedScene.parseFile(file("rig.scene")), 0);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> skinnedBones;
    collectBones(skinnedScene.getScene().getRoot(), skinnedBones);
    // The joints the skinned scene exports must be the skeleton's bones, in the same order.
    EXPECT_EQ(skinnedBones, skeletonNames);

    // The skinned vertices at the first frame of each clip, deformed by the inverse bind
    // matrices the cook builds from the skeleton's first key and the clip's first keys,
    // land where the source puts them.
    std::vector<Matrix> bindKeys;
    for (const SkeletonBoneRecord& bone : skeleton)
        bindKeys.push_back(bone.key);
    // Bind-pose world matrices, built from key 0 of each skeleton bone.
    const std::vector<Matrix> bind = worlds(skeleton, bindKeys);
    const std::vector<RMesh> meshes = readMeshes(file("rig.scene"));
    ASSERT_EQ(meshes.size(), 1u);
    const RMesh& mesh = meshes[0];
    ASSERT_EQ(mesh.m_verts.size(), rig.positions.size());
    const float tolerance = 1e-4f * 2.5f; // the model is about 2.5 units tall
    for (const std::string clip : {"walk", "wave"})
    {
        const std::map<int, Matrix> keys = firstFrame(file("rig_" + clip + ".kaf"));
        // Every skeleton bone needs a track in each clip. keys.at below throws if a skeleton index
        // is missing.
        ASSERT_EQ(keys.size(), skeleton.size()) << clip;
        std::vector<Matrix> frameKeys;
        for (size_t b = 0; b < skeleton.size(); ++b)
            frameKeys.push_back(keys.at(static_cast<int>(b)));
        const std::vector<Matrix> posed = worlds(skeleton, frameKeys);
        const std::vector<aiVector3D> expected = rig.deformedAtStart(clip);
        for (size_t v = 0; v < rig.positions.size(); ++v)
        {
            // The scene's frame mirrors z.
            const Vector3 source(rig.positions[v][0], rig.positions[v][1], -rig.positions[v][2]);
            size_t index = 0;
            // The cooked mesh may store vertices in another order, so each source vertex is found
            // by position within 1e-5. Two source vertices at one position would both match the
            // first one.
            while (index < mesh.m_verts.size() && (mesh.m_verts[index] - source).length() > 1e-5f)
                ++index;
            ASSERT_LT(index, mesh.m_verts.size()) << "vertex " << v << " is not where the skin bound it";
            const RSkinWeight* skin = mesh.findSkinWeight(index);
            ASSERT_TRUE(skin);
            Vector3 deformed;
            // A vertex has up to four influences. They are read until the first zero weight.
            for (int k = 0; k < 4 && skin->weights[k] > 0; ++k)
            {
                // Influence names are full node paths, so they are matched to skeleton bones by
                // their last component.
                const std::string bone = lastComponent(mesh.m_influenceNames.at(skin->bones[k]));
                const size_t b = std::find(skeletonNames.begin(), skeletonNames.end(), bone) - skeletonNames.begin();
                ASSERT_LT(b, skeleton.size()) << bone;
                // Linear blend skinning: each influence carries the bind-pose vertex from its
                // bone's bind world to its posed world, scaled by that influence's weight, and the
                // results are summed.
                deformed = deformed + (posed[b] * bind[b].inverse()).transformPoint(mesh.m_verts[index]) * skin->weights[k];
            }
            const Vector3 want(expected[v].x, expected[v].y, -expected[v].z);
            EXPECT_LE((deformed - want).length(), tolerance)
                << clip << " vertex " << v << ": (" << deformed.x << ", " << deformed.y << ", " << deformed.z
                << ") instead of (" << want.x << ", " << want.y << ", " << want.z << ")";
        }
    }
}

namespace
{
struct JointKey
{
    std::string name;
    Quaternion rotation;
    Vector3 translation;
};

// Lists every UtilJointNode below node with its key 0, depth first, so parents come before
// children. The tests compare these lists by position.
void collectKeys(const SceneNode* node, std::vector<JointKey>& keys)
{
    for (const SceneNode* child : node->getChildren())
    {
        if (const auto* joint = dynamic_cast<const UtilJointNode*>(child))
            keys.push_back({joint->getName(), joint->getKeyRotation(0), joint->getKeyTranslation(0)});
        collectKeys(child, keys);
    }
}
} // namespace

TEST(SceneBuildRig, TheSameRigFromColladaAndFbxGivesTheSameBonesInTheSameBindPose)
{
    testsupport::TempDir dir;
    const RigScene rig = rigScene();
    testsupport::writeFileText(dir.file("rig.gltf"), rig.gltf().json());
    testsupport::writeFileText(dir.file("rig.dae"), rig.collada());
    testsupport::writeFileText(dir.file("rig.fbx"), rig.fbx());
    std::vector<std::vector<JointKey>> keys;
    for (const char* source : {"rig.gltf", "rig.dae", "rig.fbx"})
    {
        SceneBuildOptions options;
        options.kind = SceneKind::SkinnedMesh;
        std::string error;
        std::vector<std::string> warnings;
        // Each source becomes a skinned-mesh scene beside it, named <source>.scene.
        ASSERT_TRUE(buildScene(dir.file(source), dir.file(source) + ".scene", options, error, warnings)) << error;
        SceneParse reader;
        testing::internal::CaptureStdout();
        ASSERT_EQ(reader.parseFile(dir.file(source) + ".scene"), 0);
        testing::internal::GetCapturedStdout();
        keys.emplace_back();
        collectKeys(reader.getScene().getRoot(), keys.back());
    }
    // The glTF build is the reference, and it must yield the three bones hip, spine and head.
    ASSERT_EQ(keys[0].size(), 3u);
    for (size_t other : {1, 2})
    {
        ASSERT_EQ(keys[other].size(), keys[0].size()) << other;
        for (size_t j = 0; j < keys[0].size(); ++j)
        {
            EXPECT_EQ(keys[other][j].name, keys[0][j].name);
            EXPECT_LE((keys[other][j].translation - keys[0][j].translation).length(), 1e-4f) << other << " " << keys[0][j].name;
            // q and -q are one rotation.
            const Quaternion& a = keys[0][j].rotation;
            const Quaternion& b = keys[other][j].rotation;
            // For unit quaternions, |a·b| is 1 exactly when they are the same rotation up to sign.
            // For example, q·(-q) = -1, and the absolute value turns that into 1.
            EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-4f) << other << " " << keys[0][j].name;
        }
    }
}

TEST(SceneBuildRig, ClipsArePickedByNameAndTheOnesLeftOutAreNamed)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("rig.gltf"), rigScene().gltf().json());
    SceneBuildOptions all;
    all.kind = SceneKind::Animation;
    all.allAnimations = true;
    std::string error;
    std::vector<std::string> warnings, written;
    // With allAnimations, the output base "all" becomes all_<clip>.scene for each clip, listed in
    // the file's clip order.
    ASSERT_TRUE(buildScene(dir.file("rig.gltf"), dir.file("all"), all, error, warnings, &written)) << error;
    EXPECT_EQ(written, std::vector<std::string>({dir.file("all_walk.scene"), dir.file("all_wave.scene")}));
    EXPECT_TRUE(warnings.empty());

    struct Case
    {
        const char* animation;
        const char* sameAs;  // the scene of all that it equals ("" when it fails)
        const char* message; // a warning, or the error
    };
    // With no name, the first clip is built and the others are named in a warning. An existing
    // name builds only that clip, with no warning. An unknown name fails, and the error lists the
    // clips the file holds.
    const Case cases[] = {
        {"", "all_walk.scene", "animations left out: \"wave\" (use --animation NAME or --all-animations)"},
        {"wave", "all_wave.scene", ""},
        {"run", "", "no animation named \"run\" (the file holds \"walk\", \"wave\")"},
    };
    for (const Case& c : cases)
    {
        SceneBuildOptions options;
        options.kind = SceneKind::Animation;
        options.animation = c.animation;
        error.clear();
        warnings.clear();
        const bool ok = buildScene(dir.file("rig.gltf"), dir.file("one.scene"), options, error, warnings);
        // A non-empty sameAs marks a case that must succeed.
        EXPECT_EQ(ok, *c.sameAs != 0) << c.animation << ": " << error;
        if (!ok)
        {
            EXPECT_EQ(error, dir.file("rig.gltf") + ": " + c.message);
            continue;
        }
        // Success must give the same bytes as the matching output of the all-clips build.
        EXPECT_EQ(testsupport::readFileBytes(dir.file("one.scene")), testsupport::readFileBytes(dir.file(c.sameAs))) << c.animation;
        EXPECT_EQ(warnings, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.animation;
    }
}

TEST(SceneBuildRig, AMeshRidingOnAJointIsBoundToItWholeInTheBindPose)
{
    // A helmet without skin below the head: it must follow the head in every clip.
    const RigScene rig = rigScene();
    GltfBuilder gltf = rig.gltf();
    GltfPrimitive triangle;
    triangle.positions = {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}};
    triangle.indices = {0, 1, 2};
    const aiVector3D offset(0, 0.1f, 0);
    // The helmet is a triangle translated by offset and has no skin of its own.
    const int helmet = gltf.addNode("helmet", {}, gltf.addMesh({triangle}), -1, {offset.x, offset.y, offset.z});
    nlohmann::json document = nlohmann::json::parse(gltf.json());
    // Makes the helmet a child of the head node by editing the emitted JSON.
    for (nlohmann::json& node : document["nodes"])
    {
        if (node["name"] == "head")
            node["children"].push_back(helmet);
    }
    testsupport::TempDir root;
    const std::filesystem::path dir = root.path() / "rawdata" / "rig";
    std::filesystem::create_directories(dir);
    const auto file = [&](const std::string& name) { return (dir / name).string(); };
    testsupport::writeFileText(file("rig.gltf"), document.dump());
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {file("rig.gltf"), file("rig"), "--as", "skinnedMesh"},
             {file("rig.gltf"), file("rig_skeleton"), "--as", "skeleton"},
             {file("rig.gltf"), file("rig_wave"), "--as", "animation", "--animation", "wave"}})
    {
        const testsupport::ProgramResult run = testsupport::runProgram("scenebuild", arguments);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // Naming the clip with --animation means no clip is reported as left out.
        EXPECT_EQ(run.errors.find("left out"), std::string::npos) << run.errors;
    }
    // Only the mesh and the skeleton are cooked. The clip is read below as a scene.
    for (const char* scene : {"rig.scene", "rig_skeleton.scene"})
    {
        const testsupport::ProgramResult cook = testsupport::runProgram("scenecook", {file(scene)}, dir.string());
        ASSERT_EQ(cook.exitCode, 0) << scene << "\n" << cook.output;
    }
    const std::vector<SkeletonBoneRecord> skeleton = readSkeleton(file("rig_skeleton.ske"));
    ASSERT_FALSE(skeleton.empty());
    // head comes last in the skeleton's order, so back() of the world list is the head.
    ASSERT_EQ(skeleton.back().name, "head");
    std::vector<Matrix> bindKeys;
    for (const SkeletonBoneRecord& bone : skeleton)
        bindKeys.push_back(bone.key);
    const Matrix headBind = worlds(skeleton, bindKeys).back();

    // The clip's first keys, composed as the game composes them.
    SceneParse animation;
    testing::internal::CaptureStdout();
    ASSERT_EQ(animation.parseFile(file("rig_wave.scene")), 0);
    testing::internal::GetCapturedStdout();
    std::vector<JointKey> keys;
    collectKeys(animation.getScene().getRoot(), keys);
    ASSERT_EQ(keys.size(), skeleton.size());
    std::vector<Matrix> frameKeys;
    for (const JointKey& key : keys)
        frameKeys.push_back(keyMatrix(key.rotation, key.translation));
    const Matrix headPosed = worlds(skeleton, frameKeys).back();

    const std::vector<RMesh> meshes = readMeshes(file("rig.scene"));
    // The scene holds the strip and the helmet. The helmet is the one with three vertices.
    ASSERT_EQ(meshes.size(), 2u);
    const RMesh& mesh = meshes[0].m_verts.size() == 3 ? meshes[0] : meshes[1];
    ASSERT_EQ(mesh.m_verts.size(), 3u);
    // A single influence, the head, binds the helmet rigidly with weight 1.
    ASSERT_EQ(mesh.m_influenceNames.size(), 1u);
    EXPECT_EQ(lastComponent(mesh.m_influenceNames[0]), "head");
    // Where the source puts the helmet: the head's world matrix at wave's first key, times the
    // helmet's local translation.
    const aiMatrix4x4 source = rig.globalAtStart("wave", "head") * aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), offset);
    for (size_t v = 0; v < 3; ++v)
    {
        const RSkinWeight* skin = mesh.findSkinWeight(v);
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->bones[0], 0);
        EXPECT_FLOAT_EQ(skin->weights[0], 1.0f);
        // Moves the bind-pose vertex from the head's bind world to its posed world.
        const Vector3 deformed = (headPosed * headBind.inverse()).transformPoint(mesh.m_verts[v]);
        const aiVector3D at = source * aiVector3D(triangle.positions[v][0], triangle.positions[v][1], triangle.positions[v][2]);
        EXPECT_LE((deformed - Vector3(at.x, at.y, -at.z)).length(), 1e-4f) << "vertex " << v;
    }
}
