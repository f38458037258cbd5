/*
 * Runs the two command-line programs end to end. samplescenes writes the sample scene tree into a
 * temporary folder, then scenecook exports the soldier scene and must finish with its skinned
 * mesh, its manifest and no error file.
 */
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// The sample soldier of the run command, exported by scenecook as the command runs it.
TEST(SampleSoldierExport, WritesItsSkinnedMeshAndManifest)
{
    testsupport::TempDir dir;
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    const std::string soldier = dir.file("rawdata/soldier/");

    const testsupport::ProgramResult run = testsupport::runProgram("scenecook", {soldier + "soldier.scene"}, soldier);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Skeleton found, node:lod0 parent:root_skinnedMesh"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(soldier + "meshes/soldier.skinnedmesh"));
    EXPECT_FALSE(std::filesystem::exists(soldier + "soldier.errors.txt"));
    const std::string manifest = testsupport::readFileText(soldier + "soldier.nfo");
    // rfind with position 0 tests that the manifest starts with the mesh path and its CR LF.
    EXPECT_EQ(manifest.rfind("soldier/meshes/soldier.skinnedmesh\r\n", 0), 0u) << manifest;
}
