/*
 * Checks the crate sample end to end. samplescenes writes the sample tree into a temporary
 * directory, and scenecook runs on crate.scene with the crate folder as its working directory. The
 * test then checks the files under meshes/ and that no errors file exists, and compares the .con
 * script and the .nfo manifest byte for byte.
 */
#include "foundation/testing/TestSupport.h"
#include "platform/os/UserIdentity.h"

#include <gtest/gtest.h>

#include <filesystem>

// The sample crate of the run command, exported by scenecook as the command runs it:
// beside the scene, with the scene's full path.
TEST(SampleCrateExport, WritesItsMeshCollisionMeshSampleFilesScriptAndManifest)
{
    testsupport::TempDir dir;
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    const std::string crate = dir.file("rawdata/crate/");

    // The scene is passed by its full path, and the third argument sets the working directory to
    // the crate folder.
    const testsupport::ProgramResult run = testsupport::runProgram("scenecook", {crate + "crate.scene"}, crate);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* file : {"crate.staticmesh", "crate.collisionmesh", "crate.samp", "crate.samp_01"})
        EXPECT_TRUE(std::filesystem::exists(crate + "meshes/" + file)) << file;
    EXPECT_FALSE(std::filesystem::exists(crate + "crate.errors.txt"));
    // Lines end in CRLF. The creator line is built from the local computer and user names, so the
    // expected text matches whichever machine runs the test.
    EXPECT_EQ(testsupport::readFileText(crate + "crate.con"),
              "GeometryTemplate.create StaticMesh crate\r\n"
              "CollisionManager.createTemplate crate\r\n"
              "\r\n"
              "ObjectTemplate.create SimpleObject crate\r\n"
              "ObjectTemplate.saveInSeparateFile 1\r\n"
              "ObjectTemplate.creator " + localComputerName() + ":" + loginUserName() + "\r\n"
              "ObjectTemplate.collisionMesh crate\r\n"
              "ObjectTemplate.mapMaterial 0 crate_collision 0\r\n"
              "ObjectTemplate.hasCollisionPhysics 1\r\n"
              "ObjectTemplate.physicsType 3\r\n"
              "ObjectTemplate.geometry crate\r\n"
              "\r\n"
              "include crate.tweak\r\n");
    // The expected manifest lists paths relative to the folder above crate, in alphabetical order,
    // textures included.
    EXPECT_EQ(testsupport::readFileText(crate + "crate.nfo"),
              "crate/crate.con\r\ncrate/meshes/crate.collisionmesh\r\ncrate/meshes/crate.samp\r\n"
              "crate/meshes/crate.samp_01\r\ncrate/meshes/crate.staticmesh\r\ntextures/crate_c.dds\r\n"
              "textures/crate_n.dds\r\ntextures/metal_c.dds\r\ntextures/metal_n.dds\r\n");
}
