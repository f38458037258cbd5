#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// The sample soldier of the run command, exported by scenecook as the command runs it:
// its skinned mesh, its script, and its normal map converted to object space.
TEST(SampleSoldierExport, WritesItsSkinnedMeshScriptAndObjectSpaceMap)
{
    testsupport::TempDir dir;
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    const std::string soldier = dir.file("rawdata/soldier/");

    const testsupport::ProgramResult run = testsupport::runProgram("scenecook", {soldier + "soldier.scene"}, soldier);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Skeleton found, node:lod0 parent:root_skinnedMesh"), std::string::npos);
    for (const char* file : {"meshes/soldier.skinnedmesh", "Textures/soldier_n_os.dds", "Textures/soldier_n_beforeOL.dds"})
        EXPECT_TRUE(std::filesystem::exists(soldier + file)) << file;
    EXPECT_FALSE(std::filesystem::exists(soldier + "soldier.errors.txt"));
    const std::string script = testsupport::readFileText(soldier + "soldier.con");
    EXPECT_EQ(script.rfind("GeometryTemplate.create SkinnedMesh soldier\r\n", 0), 0u) << script;
    // The mesh file names the converted map.
    EXPECT_EQ(testsupport::readFileText(soldier + "soldier.nfo"),
              "soldier/meshes/soldier.skinnedmesh\r\nsoldier/soldier.con\r\ntextures/soldier_c.dds\r\n"
              "textures/soldier_n_os.dds\r\n");
}
