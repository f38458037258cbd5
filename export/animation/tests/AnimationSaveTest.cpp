#include "export/animation/AnimationExporter.h"
#include "export/animation/AnimationFile.h"
#include "export/context/ExportErrorList.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/LoadedScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace
{

std::vector<SceneNodeKey> keys(int count, const Vector3& position, const Quaternion& rotation = Quaternion())
{
    return std::vector<SceneNodeKey>(static_cast<size_t>(count), makeKey(position, rotation));
}

// Builds the skeleton of the scene and saves its animation; the decoded file, or a
// failed test when there is none.
AnimationFile saveAndRead(const SceneFileWriter& scene, const std::string& scenePath)
{
    const auto reader = loadScene(scene, scenePath);
    clearExportErrorList();
    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());
    EXPECT_TRUE(exporter.saveAnimation(scenePath));
    AnimationFile file;
    std::string error;
    const std::string kafPath = scenePath.substr(0, scenePath.rfind('.')) + ".kaf";
    EXPECT_EQ(readAnimationFile(testsupport::readFileBytes(kafPath), file, error), AnimationReadResult::Ok) << error;
    return file;
}

// The value of component k of bone b at frame f.
int16_t storedValue(const AnimationFile& file, size_t b, int k, uint32_t f)
{
    for (const AnimationRun& run : file.bones.at(b).components[k])
    {
        if (f < run.frameCount)
            return run.constant ? run.values[0] : run.values[f];
        f -= run.frameCount;
    }
    ADD_FAILURE() << "frame past the runs";
    return 0;
}

} // namespace

TEST(AnimationSave, WritesTheFileByteForByte)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    scene.addJoint("root_animation|pelvis", keys(6, Vector3(0.5f, -0.25f, 0)), true);
    const AnimationFile decoded = saveAndRead(scene, dir.file("walk.scene"));

    // Position range 0.5: precision 15, both scales 32767. Every component is one
    // constant run of 6 frames (0x86, 2 words); -0.25 is stored as -8191 (0xE001).
    const std::vector<uint8_t> expected = {
        4, 0, 0, 0,   // version
        1, 0,         // bones
        0, 0,         // bone 0
        6, 0, 0, 0,   // frames
        15,           // precision
        14, 0,        // bone word count: 7 components of 2 words
        2, 0, 0x86, 2, 0, 0,           // rotation x
        2, 0, 0x86, 2, 0, 0,           // rotation y
        2, 0, 0x86, 2, 0, 0,           // rotation z
        2, 0, 0x86, 2, 0xFF, 0x7F,     // rotation w: 32767
        2, 0, 0x86, 2, 0xFF, 0x3F,     // position x: 16383
        2, 0, 0x86, 2, 0x01, 0xE0,     // position y: -8191
        2, 0, 0x86, 2, 0, 0,           // position z
    };
    EXPECT_EQ(testsupport::readFileBytes(dir.file("walk.kaf")), expected);
    EXPECT_EQ(decoded.bones.size(), 1u);
}

TEST(AnimationSave, BoneIdentifiersAreSkeletonIndexes)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    std::string path = "root_animation";
    for (int i = 0; i < 10; ++i)
    {
        path += "|bone" + std::to_string(i);
        const bool exported = i == 2 || i == 5 || i == 7;
        scene.addJoint(path, keys(4, Vector3(0, static_cast<float>(i), 0)), exported);
    }
    const AnimationFile file = saveAndRead(scene, dir.file("chain.scene"));
    // The frame count is the first bone's key count: bone0 is not animated, one key.
    EXPECT_EQ(file.frameCount, 1u);
    ASSERT_EQ(file.bones.size(), 3u);
    EXPECT_EQ(file.bones[0].id, 2);
    EXPECT_EQ(file.bones[1].id, 5);
    EXPECT_EQ(file.bones[2].id, 7);
    // Range 7: precision 12, position scale 4095.
    EXPECT_EQ(file.precision, 12);
    EXPECT_EQ(storedValue(file, 2, 5, 0), 7 * 4095);
}

TEST(AnimationSave, MeshBonesAreStoredInTheAnchorsSpace)
{
    testsupport::TempDir dir(true);
    const float h = 0.70710677f;  // a quarter turn about z
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    scene.addJoint("root_animation|right_ullna", keys(2, Vector3(1, 0, 0), Quaternion(0, 0, h, h)), true);
    scene.addNode("root_animation|mesh1", SceneNodeRecord::Transform, 0, SceneNodeRecord::AnimatedFlag,
                  keys(2, Vector3(1, -2.5f, 0)));
    const AnimationFile file = saveAndRead(scene, dir.file("arm.scene"));

    // Bone 0 the anchor, bone 1 mesh1; mesh2 to mesh16 were not found and are not
    // exported. World (1, -2.5, 0) is (2.5, 0, 0) in the turned anchor's space, turned
    // back by a quarter turn. Range 2.5: precision 13, scale 8191.
    ASSERT_EQ(file.bones.size(), 2u);
    EXPECT_EQ(file.bones[1].id, 1);
    EXPECT_EQ(file.precision, 13);
    const int16_t expectedMesh[7] = {0, 0, -23169, 23169, 20477, 0, 0};
    const int16_t expectedAnchor[7] = {0, 0, 23169, 23169, 8191, 0, 0};
    for (int k = 0; k < 7; ++k)
    {
        for (uint32_t f = 0; f < 2; ++f)
        {
            EXPECT_EQ(storedValue(file, 1, k, f), expectedMesh[k]) << "component " << k << " frame " << f;
            EXPECT_EQ(storedValue(file, 0, k, f), expectedAnchor[k]) << "component " << k << " frame " << f;
        }
    }
}

// An anchor keyed with (0, 0, 0, 0), which means no rotation: the mesh bone after it is
// stored in the space of an unturned anchor, not as NaN.
TEST(AnimationSave, AZeroRotationKeyIsNoRotation)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    scene.addJoint("root_animation|right_ullna", keys(2, Vector3(1, 0, 0), Quaternion(0, 0, 0, 0)), true);
    scene.addNode("root_animation|mesh1", SceneNodeRecord::Transform, 0, SceneNodeRecord::AnimatedFlag,
                  keys(2, Vector3(1, -2.5f, 0)));
    const AnimationFile file = saveAndRead(scene, dir.file("arm.scene"));

    // mesh1 sits at (0, -2.5, 0) from the anchor, unturned: range 2.5, precision 13.
    ASSERT_EQ(file.bones.size(), 2u);
    EXPECT_EQ(file.precision, 13);
    const int16_t expectedMesh[7] = {0, 0, 0, 32767, 0, storedValue(file, 1, 5, 0), 0};
    EXPECT_LT(expectedMesh[5], -20000);
    for (int k = 0; k < 7; ++k)
        for (uint32_t f = 0; f < 2; ++f)
            EXPECT_EQ(storedValue(file, 1, k, f), expectedMesh[k]) << "component " << k << " frame " << f;
}

TEST(AnimationSave, NodesThatRunOutOfKeysGiveTheDummyKeyAndAnErrorText)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    scene.addJoint("root_animation|right_ullna", keys(3, Vector3(0, 0, 0)), true);
    scene.addJoint("root_animation|right_ullna|arm", keys(1, Vector3(0.5f, 0, 0), Quaternion(0, 0, 0.6f, 0.8f)), true);
    // One key; the long name goes into the error texts whole.
    const std::string meshName = "mesh1_" + std::string(600, 'x');
    scene.addTransform("root_animation|" + meshName);
    const AnimationFile file = saveAndRead(scene, dir.file("short.scene"));

    ASSERT_EQ(file.bones.size(), 3u);  // right_ullna, arm, mesh1
    EXPECT_EQ(file.frameCount, 3u);
    // arm: its own key, then the identity rotation at the origin.
    const int16_t armZ[3] = {19660, 0, 0};
    const int16_t armW[3] = {26213, 32767, 32767};
    const int16_t armX[3] = {16383, 0, 0};
    for (uint32_t f = 0; f < 3; ++f)
    {
        EXPECT_EQ(storedValue(file, 1, 2, f), armZ[f]);
        EXPECT_EQ(storedValue(file, 1, 3, f), armW[f]);
        EXPECT_EQ(storedValue(file, 1, 4, f), armX[f]);
        EXPECT_EQ(storedValue(file, 2, 3, f), 32767);
    }
    // One text per bone, not per frame.
    const std::string tail = " has 1 keys, the animation 3 frames (the key count of the first bone); its last 2 "
                             "frames hold the dummy key";
    EXPECT_EQ(getExportErrorList(), ExportErrorList({"(ERROR) too few keyframes: Joint arm" + tail,
                                                     "(ERROR) too few keyframes: Transform node " + meshName + tail}));
}

// 200 joints, the first with 9,000 keys: each of the others is reported once, however
// many frames it lacks, and one with more keys than the first loses them with a Warning.
TEST(AnimationSave, KeyCountsAreReportedOncePerBone)
{
    testsupport::TempDir dir(true);
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    std::string path = "root_animation|j0";
    scene.addJoint(path, keys(9000, Vector3(0, 1, 0)), true);
    for (int j = 1; j < 200; ++j)
    {
        path += "|j" + std::to_string(j);
        scene.addJoint(path, keys(j == 199 ? 9500 : 1, Vector3(0, 1, 0)), true);
    }
    const AnimationFile file = saveAndRead(scene, dir.file("long.scene"));
    EXPECT_EQ(file.frameCount, 9000u);
    ASSERT_EQ(getExportErrorList().size(), 198u);
    EXPECT_EQ(getExportErrorList()[0], "(ERROR) too few keyframes: Joint j1 has 1 keys, the animation 9000 frames (the "
                                       "key count of the first bone); its last 8999 frames hold the dummy key");
    const std::string log = testsupport::readFileText("Log.txt");
    size_t warnings = 0;
    for (size_t at = log.find(": Warning: "); at != std::string::npos; at = log.find(": Warning: ", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 199u);
    EXPECT_NE(log.find("Warning: Joint j199 has 9500 keys, the animation 9000 frames (the key count of the first "
                       "bone); its last 500 keys are dropped\r\n"),
              std::string::npos);
}

// Only the keys the file takes count: a NaN after the last frame is dropped with its key.
TEST(AnimationSave, NonFiniteKeysFailTheBoneByName)
{
    testsupport::TempDir dir(true);
    testsupport::writeFileText(dir.file("bad.kaf"), "previous");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    std::vector<SceneNodeKey> pelvis = keys(3, Vector3(0, 1, 0));
    pelvis[1] = makeKey(Vector3(inf, 0, 0), Quaternion(nan, 0, 0, nan));
    scene.addJoint("root_animation|pelvis", pelvis, true);
    std::vector<SceneNodeKey> spine = keys(4, Vector3(0, 1, 0));
    spine[3] = makeKey(Vector3(nan, nan, nan));
    scene.addJoint("root_animation|pelvis|spine", spine, true);
    const auto reader = loadScene(scene, dir.file("bad.scene"));
    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());
    clearExportErrorList();

    EXPECT_FALSE(exporter.saveAnimation(dir.file("bad.scene")));
    EXPECT_EQ(getExportErrorList(), ExportErrorList{"Joint pelvis has values that are not finite (NaN or infinite): "
                                                    "2 rotation key values, 1 position key value"});
    EXPECT_EQ(testsupport::readFileText(dir.file("bad.kaf")), "previous");
}

TEST(AnimationSave, RefusesWhatTheFormatCannotHold)
{
    testsupport::TempDir dir(true);
    testsupport::writeFileText(dir.file("far.kaf"), "previous");
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    scene.addJoint("root_animation|pelvis", keys(2, Vector3(0, 40000, 0)), true);
    const auto reader = loadScene(scene, dir.file("far.scene"));
    AnimationExporter exporter;
    exporter.buildSkeleton(reader->getScene().getRoot());
    clearExportErrorList();

    EXPECT_FALSE(exporter.saveAnimation(dir.file("far.scene")));
    EXPECT_EQ(testsupport::readFileText(dir.file("far.kaf")), "previous");
    ASSERT_EQ(getExportErrorList().size(), 1u);
    EXPECT_NE(getExportErrorList()[0].find("far.kaf not written: position range 40000"), std::string::npos)
        << getExportErrorList()[0];

    // 10,000 frames that all differ need more words per bone than its 16-bit count holds.
    SceneFileWriter restless;
    restless.addTransform("root_animation");
    std::vector<SceneNodeKey> track;
    for (int f = 0; f < 10000; ++f)
    {
        const float v = static_cast<float>(f % 2 ? f : -f) / 10000.0f;
        track.push_back(makeKey(Vector3(v, -v, v), Quaternion(v, -v, v, 1.0f - v)));
    }
    restless.addJoint("root_animation|pelvis", track, true);
    const auto restlessReader = loadScene(restless, dir.file("restless.scene"));
    AnimationExporter restlessExporter;
    restlessExporter.buildSkeleton(restlessReader->getScene().getRoot());
    clearExportErrorList();
    EXPECT_FALSE(restlessExporter.saveAnimation(dir.file("restless.scene")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("restless.kaf")));
    ASSERT_EQ(getExportErrorList().size(), 1u);
    EXPECT_NE(getExportErrorList()[0].find("16-bit bone word count"), std::string::npos) << getExportErrorList()[0];

    clearExportErrorList();
    AnimationExporter empty;
    EXPECT_FALSE(empty.saveAnimation(dir.file("none.scene")));
    EXPECT_FALSE(exporter.saveAnimation(dir.file("noextension")));
    EXPECT_EQ(getExportErrorList(),
              ExportErrorList({"animation for " + dir.file("none.scene") + " not written: no joint carries \"anim_export\"",
                               "animation for " + dir.file("noextension") +
                                   " not written: the file name has no extension"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.kaf")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("noextension.kaf")));
}
