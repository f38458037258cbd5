#include "export/mesh/tests/StaticMeshFileDecoder.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// The sample jeep of the run command, exported by scenecook as the command runs it.
TEST(SampleJeepExport, WritesItsBundledMeshCollisionMeshScriptAndManifest)
{
    testsupport::TempDir dir;
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    const std::string jeep = dir.file("rawdata/jeep/");

    const testsupport::ProgramResult run = testsupport::runProgram("scenecook", {jeep + "jeep.scene"}, jeep);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(jeep + "jeep.errors.txt"));
    const DecodedStaticMesh f = decodeBundledMesh(testsupport::readFileBytes(jeep + "meshes/jeep.bundledmesh"));
    EXPECT_EQ(f.version, 10u);
    ASSERT_EQ(f.lods.size(), 2u);
    // The chassis with its four wheels (the driver's seat is a locator), then the chassis alone.
    EXPECT_EQ(f.lods[0].partCount, 5u);
    EXPECT_EQ(f.lods[1].partCount, 1u);
    EXPECT_EQ(f.shadowBlockOffset, f.size);
    // The chassis and its wheels collide; each wheel is a geometry and collision part.
    const std::vector<uint8_t> collision = testsupport::readFileBytes(jeep + "meshes/jeep.collisionmesh");
    ASSERT_GE(collision.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(collision.begin(), collision.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 10, 0, 0, 0}));
    const std::string script = testsupport::readFileText(jeep + "jeep.con");
    EXPECT_NE(script.find("ObjectTemplate.collisionMesh jeep\r\n"), std::string::npos);
    EXPECT_NE(script.find("ObjectTemplate.create SimpleObject wheel_rr\r\nObjectTemplate.collisionPart 4\r\n"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("ObjectTemplate.geometryPart 4\r\n"), std::string::npos);
    EXPECT_EQ(testsupport::readFileText(jeep + "jeep.nfo"),
              "jeep/jeep.con\r\njeep/meshes/jeep.bundledmesh\r\njeep/meshes/jeep.collisionmesh\r\n"
              "textures/jeep_c.dds\r\ntextures/tyre_c.dds\r\n");
}
