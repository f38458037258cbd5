#include "foundation/testing/TestSupport.h"
#include "scenebuild/tests/TestScenes.h"

#include <gtest/gtest.h>

TEST(SceneBuildRun, HelpAndBadArguments)
{
    const testsupport::ProgramResult help = testsupport::runProgram("scenebuild", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: scenebuild INPUT OUTPUT.scene"), std::string::npos);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"only.gltf"}, {"a.gltf", "b.scene", "--up", "x"},
                                               {"a.gltf", "b.scene", "--scale", "0"}, {"a.gltf", "b.scene", "--fps"}})
    {
        const testsupport::ProgramResult run = testsupport::runProgram("scenebuild", arguments);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("usage:"), std::string::npos);
    }
}

TEST(SceneBuildRun, SampleCrateConvertsAndCooksIntoAStaticMesh)
{
    // scenecook wants its scenes below a "rawdata" folder.
    testsupport::TempDir root;
    const std::filesystem::path sceneDir = root.path() / "rawdata" / "objcrate";
    std::filesystem::create_directories(sceneDir);
    const auto file = [&](const std::string& name) { return (sceneDir / name).string(); };
    const testsupport::ProgramResult convert =
        testsupport::runProgram("scenebuild", {std::string(SCENEBUILD_SAMPLES_DIR) + "/crate.obj",
                                               file("crate.scene"), "--under", "root_staticMesh|geom0|lod0"});
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    const std::string materials = testsupport::readFileText(file("crate.material"));
    EXPECT_NE(materials.find("MAT 0 \"crate_wood\""), std::string::npos) << materials;
    EXPECT_NE(materials.find("Texture \"textures/metal_c.dds\""), std::string::npos) << materials;

    const testsupport::ProgramResult cook =
        testsupport::runProgram("scenecook", {file("crate.scene")}, sceneDir.string());
    EXPECT_EQ(cook.exitCode, 0) << cook.output;
    EXPECT_TRUE(std::filesystem::exists(file("meshes/crate.staticmesh"))) << cook.output;
}

TEST(SceneBuildRun, BrokenInputExitsOneNamingTheFile)
{
    testsupport::TempDir dir;
    testsupport::writeFileText(dir.file("empty.gltf"), "");
    const testsupport::ProgramResult run =
        testsupport::runProgram("scenebuild", {dir.file("empty.gltf"), dir.file("out.scene")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(dir.file("empty.gltf")), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.scene")));
}

TEST(SceneBuildRun, CharacterConvertsAndCooksIntoSkinnedMeshSkeletonAndAnimation)
{
    testsupport::TempDir root;
    const std::filesystem::path sceneDir = root.path() / "rawdata" / "legs";
    std::filesystem::create_directories(sceneDir);
    const auto file = [&](const std::string& name) { return (sceneDir / name).string(); };
    struct Case
    {
        const char* marker;
        const char* scene;
        const char* cooked;
    };
    const Case cases[] = {{"root_skinnedMesh", "legs", "meshes/legs.skinnedmesh"},
                          {"root_skeleton", "legs_skeleton", "legs_skeleton.ske"},
                          {"root_animation", "walk", "walk.kaf"}};
    for (const Case& c : cases)
    {
        const std::string source = file(std::string(c.scene) + ".gltf");
        testsupport::writeFileText(source, characterScene(c.marker).json());
        const testsupport::ProgramResult convert =
            testsupport::runProgram("scenebuild", {source, file(std::string(c.scene) + ".scene")});
        ASSERT_EQ(convert.exitCode, 0) << convert.errors;
        const testsupport::ProgramResult cook =
            testsupport::runProgram("scenecook", {file(std::string(c.scene) + ".scene")}, sceneDir.string());
        EXPECT_EQ(cook.exitCode, 0) << c.marker << "\n" << cook.output;
        EXPECT_TRUE(std::filesystem::exists(file(c.cooked))) << c.marker << "\n" << cook.output;
    }
}
