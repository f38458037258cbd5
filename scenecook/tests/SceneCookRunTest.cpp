/*
 * Runs scenecook on scenes that parse and on ones that cannot be read, checking the printed text,
 * the exit code, Log.txt and the errors file. The first test builds a mesh instance and a joint
 * under a static-mesh root and compares the printed dump of the node tree. The others cut a scene
 * short, leave its files missing, or put a directory, a pipe or a device where a file should be.
 */
#include "foundation/testing/TestSupport.h"
#include "scene/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace
{
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t start = text.find(from);
    // The end marker is searched for only from the start marker on, so a marker earlier in the
    // text is not matched.
    const size_t end = text.find(to, start);
    // When either marker is missing, the result is empty and the comparison fails instead of
    // throwing.
    return start == std::string::npos || end == std::string::npos ? "" : text.substr(start, end - start + to.size());
}
} // namespace

TEST(SceneCookRun, PrintsTheSceneDump)
{
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    RMesh box = makeBoxMesh(Vector3(), Vector3(1, 1, 1), 0);
    // Copying the first map channel gives the mesh a second UV set, so the dump shows 2 sets with
    // 24 UVs each.
    box.m_mapChannels.push_back(box.m_mapChannels[0]);
    SceneFileWriter scene;
    scene.addMesh(box);
    scene.addTransform("root_staticMesh");
    scene.addMeshInstance("root_staticMesh|box", 0);
    scene.addJoint("root_staticMesh|bone", {makeKey({0, 0, 0})}, false);
    ASSERT_TRUE(scene.write(dir.file("level.scene")));
    MaterialFileWriter materials;
    // The material is given for "mesh0", the one mesh added, and its name Crate shows up as 0_mat
    // in the dump.
    materials.object("mesh0").material({0, "Crate", "StaticMesh.fx", "Base", {"crate.dds"}});
    ASSERT_TRUE(materials.write(dir.file("level.material")));

    // The backslashes become forward slashes but the path is not resolved, so the banner and the
    // root node both show sub/../level.scene.
    const testsupport::ProgramResult run =
        testsupport::runProgram("scenecook", {"sub\\..\\level.scene"}, dir.path().string());
    // The scene has no geom node, so the export after the dump fails the run.
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_NE(run.output.find("There is seems to no geom nodes, aborting"), std::string::npos);
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "parseGSceneFile() sub/../level.scene");
    EXPECT_NE(run.output.find("Done ParseFile()\n"), std::string::npos);
    EXPECT_EQ(between(run.output, " --------- SCENE DATA", " --------- ------- ----------- \n"),
              " --------- SCENE DATA ----------- \n"
              "(RootNode) sub/../level.scene\n"
              "  (UtilTransformNode) root_staticMesh\n"
              "    (UtilTransformNode) box\n"
              "      (UtilMeshNode) box\n"
              "   getVertexCount: 24\n"
              "   getNormalCount: 24\n"
              "   getPositionCount: 24\n"
              "   getUvSetCount: 2\n"
              "    0_getUvCount: 24\n"
              "    1_getUvCount: 24\n"
              "      0_mat: Crate\n"
              "    (UtilJointNode) bone\n"
              " --------- ------- ----------- \n");
}

TEST(SceneCookRun, UnreadableScenesAbort)
{
    testsupport::TempDir dir;
    SceneFileWriter scene;
    scene.addMesh(makeBoxMesh(Vector3(), Vector3(1, 1, 1)));
    scene.addTransform("root");
    std::vector<uint8_t> bytes = scene.bytes();
    // Dropping the last 10 bytes cuts the transform record, so the parse wants 48 bytes and finds
    // only 38.
    bytes.resize(bytes.size() - 10);
    testsupport::writeFileBytes(dir.file("cut.scene"), bytes);
    // An empty material file exists so that the cut scene, not the material assertion, stops the
    // run.
    testsupport::writeFileText(dir.file("cut.material"), "");

    const testsupport::ProgramResult cut = testsupport::runProgram("scenecook", {"cut.scene"}, dir.path().string());
    EXPECT_EQ(cut.exitCode, 255);
    EXPECT_NE(cut.output.find("Abort! There was an error parsing the scene file!\n"), std::string::npos);
    // A scene that failed to parse is never dumped.
    EXPECT_EQ(cut.output.find("SCENE DATA"), std::string::npos);
    const std::string log = testsupport::readFileText(dir.file("Log.txt"));
    EXPECT_NE(log.find("Error: Scene file cut.scene: the data ends inside staticTransform (48 bytes wanted, 38 left)"
                       " at byte offset "),
              std::string::npos)
        << log;

    // A missing material file trips the file-opening assertion.
    const testsupport::ProgramResult missing =
        testsupport::runProgram("scenecook", {"none.scene"}, dir.path().string());
    EXPECT_EQ(missing.exitCode, 255);
    EXPECT_NE(missing.output.find("Assert: m_file != 0 : "), std::string::npos) << missing.output;
    EXPECT_EQ(missing.output.find("SCENE DATA"), std::string::npos);
}

// A directory, a pipe or a device in place of the scene or its material file is an
// unreadable scene: the run fails with the reason beside the scene, and never hangs,
// allocates without bound or crashes.
TEST(SceneCookRun, InputsThatAreNoFilesFailLikeUnreadableScenes)
{
    testsupport::TempDir dir;
    SceneFileWriter good;
    good.addTransform("root");
    const struct
    {
        const char* name;
        std::string reason;
    } cases[] = {
        {"folder", "folder.scene is a directory, not a file"},
        {"pipe", "pipe.scene is not a regular file"},
        {"zero", "zero.scene is not a regular file"},
        {"material", "material.material is a directory, not a file"},
    };
    std::filesystem::create_directory(dir.file("folder.scene"));
    // A named pipe blocks a plain open for reading until a writer appears, so this case shows that
    // the run does not hang.
    ASSERT_EQ(mkfifo(dir.file("pipe.scene").c_str(), 0600), 0);
    // /dev/zero returns zero bytes without end, so a read of it must be stopped by the type check.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.scene"));
    // material.scene is a valid scene, so this case fails only because its material path is a
    // directory.
    ASSERT_TRUE(good.write(dir.file("material.scene")));
    std::filesystem::create_directory(dir.file("material.material"));
    // The three bad scenes get empty material files so that the scene path itself is what fails.
    for (const char* material : {"folder", "pipe", "zero"})
        testsupport::writeFileText(dir.file(std::string(material) + ".material"), "");

    for (const auto& c : cases)
    {
        const std::string scene = std::string(c.name) + ".scene";
        const testsupport::ProgramResult run = testsupport::runProgram("scenecook", {scene}, dir.path().string());
        EXPECT_EQ(run.exitCode, 255) << c.name;
        EXPECT_NE(run.output.find("Abort! There was an error parsing the scene file!\n"), std::string::npos)
            << c.name << run.output;
        const std::string errors = testsupport::readFileText(dir.file(std::string(c.name) + ".errors.txt"));
        EXPECT_NE(errors.find(c.reason), std::string::npos) << c.name << ": " << errors;
    }
}
