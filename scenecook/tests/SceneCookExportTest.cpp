/*
 * Runs scenecook on scenes built with SceneFileWriter and checks what each export leaves beside
 * the scene. writeScene writes a scene together with the material file named after it, because a
 * run without one stops at an assertion. skeletonScene builds a pelvis and spine joint under a
 * chosen root node, and that node's name decides whether a skeleton or an animation file is
 * written. Failing runs are checked for exit code 255, the printed error list and the errors file.
 */
#include "foundation/testing/TestSupport.h"
#include "scene/MaterialLibrary.h"
#include "scene/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

void writeScene(const SceneFileWriter& scene, const std::string& path)
{
    ASSERT_TRUE(scene.write(path));
    ASSERT_TRUE(MaterialFileWriter().write(materialFileName(path)));
}

SceneFileWriter skeletonScene(const std::string& marker)
{
    SceneFileWriter scene;
    scene.addTransform(marker);
    scene.addJoint(marker + "|pelvis", {makeKey(Vector3(0, 1, 0)), makeKey(Vector3(0, 1.1f, 0))}, true);
    scene.addJoint(marker + "|pelvis|spine", {makeKey(Vector3(0, 0.2f, 0)), makeKey(Vector3(0, 0.2f, 0))}, true);
    return scene;
}

} // namespace

TEST(SceneCookExport, SkeletonAndAnimationScenesWriteTheirFiles)
{
    testsupport::TempDir dir;
    writeScene(skeletonScene("root_skeleton"), dir.file("biped.scene"));
    writeScene(skeletonScene("root_animation"), dir.file("walk.scene"));

    const testsupport::ProgramResult skeleton =
        testsupport::runProgram("scenecook", {dir.file("biped.scene")}, dir.path().string());
    // The size check below adds up to 8 + 39 + 38 = 85 bytes: 2 + 7 + 2 + 28 for pelvis and 2 + 6
    // + 2 + 28 for spine.
    EXPECT_EQ(skeleton.exitCode, 0) << skeleton.output;
    // Header, then pelvis and spine: name length, name and zero, parent, 7 floats.
    EXPECT_EQ(testsupport::readFileBytes(dir.file("biped.ske")).size(), 8u + (2 + 7 + 2 + 28) + (2 + 6 + 2 + 28));

    const testsupport::ProgramResult animation =
        testsupport::runProgram("scenecook", {dir.file("walk.scene")}, dir.path().string());
    EXPECT_EQ(animation.exitCode, 0) << animation.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("walk.kaf")));

    // Neither of these exports writes an nfo manifest, an errors file or a meshes directory.
    for (const char* absent : {"biped.nfo", "walk.nfo", "biped.errors.txt", "walk.errors.txt", "meshes"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(absent))) << absent;
}

TEST(SceneCookExport, FailedExportExitsNonZeroAndListsItsErrors)
{
    testsupport::TempDir dir;
    SceneFileWriter unmarked;
    // A root named without a root_ marker gives no export type, which is the single error checked
    // below.
    unmarked.addTransform("biped");
    writeScene(unmarked, dir.file("biped.scene"));

    const testsupport::ProgramResult failed =
        testsupport::runProgram("scenecook", {dir.file("biped.scene")}, dir.path().string());
    EXPECT_EQ(failed.exitCode, 255);
    const std::string text = "export type not found, possible missing root_XXXXXXXX node in Maya scene";
    // The error list, then the last line, which names the first error.
    const std::string tail = "Export errors (1), also in " + dir.file("biped.errors.txt") + ":\n" + text +
                             "\nscenecook: failed after ";
    EXPECT_NE(failed.output.find(tail), std::string::npos) << failed.output;
    // The output ends with the summary line, whose text after its last colon is the first error.
    EXPECT_TRUE(failed.output.ends_with(": " + text + "\n")) << failed.output;
    EXPECT_EQ(testsupport::readFileText(dir.file("biped.errors.txt")), text + "\r\n");

    // Once the scene exports, the old list goes away with it.
    writeScene(skeletonScene("root_skeleton"), dir.file("biped.scene"));
    const testsupport::ProgramResult fixed =
        testsupport::runProgram("scenecook", {dir.file("biped.scene")}, dir.path().string());
    EXPECT_EQ(fixed.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("biped.errors.txt")));
    EXPECT_EQ(fixed.output.find("Export errors"), std::string::npos);
}

TEST(SceneCookExport, ASceneThatFailsToParseLeavesItsReasonBesideIt)
{
    testsupport::TempDir dir;
    SceneFileWriter longPath;
    longPath.addTransform(std::string(1501, 'p'));
    // Four 0xff bytes read as a mesh count of -1 at offset 0, and the 1501-character name is one
    // byte over the 1500-byte path limit.
    const struct
    {
        std::vector<uint8_t> bytes;
        std::string error;
    } cases[] = {
        {{0xff, 0xff, 0xff, 0xff}, "numMeshes is negative (-1) at byte offset 0"},
        {longPath.bytes(), "a node path is longer than 1500 bytes"},
    };
    for (const auto& c : cases)
    {
        testsupport::writeFileBytes(dir.file("broken.scene"), c.bytes);
        // The material file is written anew each round, so only the scene bytes can make the run
        // fail.
        ASSERT_TRUE(MaterialFileWriter().write(dir.file("broken.material")));
        const testsupport::ProgramResult run =
            testsupport::runProgram("scenecook", {dir.file("broken.scene")}, dir.path().string());
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(testsupport::readFileText(dir.file("broken.errors.txt")),
                  "Scene file " + dir.file("broken.scene") + ": " + c.error + "\r\n");
    }
}
