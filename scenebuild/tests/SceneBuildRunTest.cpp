/*
 * Runs the scenebuild program as a separate process and checks its exit codes, messages and output
 * files. Several tests also run scenecook on the results to show the written scenes cook. Bad
 * arguments exit 1 with a pointer to --help. Output names gain .scene and a .material beside them.
 * A tree that scenecook cannot cook is reported with a warning, but the run still exits 0.
 */
#include "foundation/testing/TestSupport.h"
#include "scenebuild/tests/TestScenes.h"

#include <gtest/gtest.h>

TEST(SceneBuildRun, HelpAndBadArguments)
{
    const testsupport::ProgramResult help = testsupport::runProgram("scenebuild", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // --help prints usage on stdout and exits 0.
    EXPECT_NE(help.output.find("usage: scenebuild INPUT OUTPUT"), std::string::npos);
    struct Case
    {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Every case must exit 1, print its message on stderr and add the --help hint.
    const Case cases[] = {
        {{}, "expected INPUT and OUTPUT"},
        {{"only.gltf"}, "expected INPUT and OUTPUT"},
        {{"a.gltf", "b.scene", "--up", "x"}, "bad value for --up: \"x\""},
        {{"a.gltf", "b.scene", "--scale", "0"}, "bad value for --scale"},
        {{"a.gltf", "b.scene", "--as=prop"}, "bad value for --as: \"prop\""},
        {{"a.gltf", "b.scene", "--fps"}, "--fps needs a value"},
        {{"a.gltf", "b.scene", "--verbose", "yes"}, "unknown option --verbose"},
        {{"a.gltf", "b.scene", "--animation", "walk", "--all-animations"}, "exclude each other"},
    };
    for (const Case& c : cases)
    {
        const testsupport::ProgramResult run = testsupport::runProgram("scenebuild", c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("Try 'scenebuild --help'"), std::string::npos) << run.errors;
    }
}

TEST(SceneBuildRun, OutputNamesGetTheirExtensionAndNeverOverwriteOneAnother)
{
    testsupport::TempDir root;
    const std::filesystem::path work = root.path() / "work";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(root.path() / "dir");
    const std::string input = (root.path() / "box.gltf").string();
    testsupport::writeFileText(input, boxScene().json());
    struct Case
    {
        std::string output;
        std::string scene;    // written, relative to root ("" when refused)
        std::string material;
    };
    // Outputs are relative to work. "out" gains .scene, an existing .SCENE extension is kept in
    // its own case, and ".." is resolved. A name ending in .material is refused, as are an empty
    // name and one ending in a separator. Refused names have an empty scene field.
    const Case cases[] = {
        {"out", "work/out.scene", "work/out.material"},
        {"../dir/prop", "dir/prop.scene", "dir/prop.material"},
        {"crate.SCENE", "work/crate.SCENE", "work/crate.material"},
        {"v1.2/../named", "work/named.scene", "work/named.material"},
        {"out.material", "", ""},
        {"", "", ""},
        {"../dir/", "", ""},
    };
    // v1.2 must exist so that "v1.2/../named" resolves. Its dot is not taken as an extension: the
    // output still becomes named.scene.
    std::filesystem::create_directories(work / "v1.2");
    for (const Case& c : cases)
    {
        const testsupport::ProgramResult run = testsupport::runProgram("scenebuild", {input, c.output}, work.string());
        if (c.scene.empty())
        {
            EXPECT_EQ(run.exitCode, 1) << c.output;
            // An empty name appears in the message as "".
            EXPECT_NE(run.errors.find((c.output.empty() ? "\"\"" : c.output) + ": not a scene file name"), std::string::npos)
                << run.errors;
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << c.output << "\n" << run.errors;
        EXPECT_EQ(testsupport::readFileBytes((root.path() / c.scene).string()).at(0), 1) << c.output; // one mesh
        // The material file begins with the block of the first mesh.
        EXPECT_EQ(testsupport::readFileText((root.path() / c.material).string()).rfind("<mesh0>", 0), 0u) << c.output;
    }
    // The refused names leave no stray files behind.
    EXPECT_FALSE(std::filesystem::exists(work / "..material"));
    EXPECT_FALSE(std::filesystem::exists(work / "out.material.scene"));

    // A file that cannot be written is named as the user gave it.
    const testsupport::ProgramResult blocked =
        testsupport::runProgram("scenebuild", {input, "missing/out.scene"}, work.string());
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.errors.find("scenebuild: missing/out.scene: cannot be written"), std::string::npos) << blocked.errors;
}

TEST(SceneBuildRun, SampleCrateConvertsAndCooksIntoAStaticMesh)
{
    // scenecook wants its scenes below a "rawdata" folder.
    testsupport::TempDir root;
    const std::filesystem::path sceneDir = root.path() / "rawdata" / "objcrate";
    std::filesystem::create_directories(sceneDir);
    const auto file = [&](const std::string& name) { return (sceneDir / name).string(); };
    // --under places the OBJ's meshes below the given node path, the marker-geom-LOD chain a
    // static mesh needs to cook.
    const testsupport::ProgramResult convert =
        testsupport::runProgram("scenebuild", {std::string(SCENEBUILD_SAMPLES_DIR) + "/crate.obj",
                                               file("crate.scene"), "--under", "root_staticMesh|geom0|lod0"});
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    const std::string materials = testsupport::readFileText(file("crate.material"));
    // The material names and textures come from the OBJ's material library in the samples folder.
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
    // A failed conversion writes no scene.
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
    // Each case names a marker, the scene's base name and the file the cook must produce for that
    // kind.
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

TEST(SceneBuildRun, ConventionalNamesLayOutIntoLodsAndCollisionAndCook)
{
    // A prop as artists name it for other engines: a group with two LODs, the collision
    // mesh beside the group.
    GltfBuilder gltf;
    const int wood = gltf.addMaterial("wood");
    const int mesh = gltf.addMesh(boxPrimitives(wood, wood));
    const int lod0 = gltf.addNode("SM_Crate_LOD0", {}, mesh);
    // The second LOD shares the mesh. The group and the UCX_ collision node are both raised by one
    // unit, and the collision node sits beside the group, not inside it.
    const int lod1 = gltf.addNode("SM_Crate_LOD1", {}, mesh, -1, {0, 0, 0}, {0, 0, 0, 1});
    const int group = gltf.addNode("SM_Crate", {lod0, lod1}, -1, -1, {0, 1, 0});
    gltf.setSceneNodes({group, gltf.addNode("UCX_SM_Crate", {}, mesh, -1, {0, 1, 0})});
    testsupport::TempDir root;
    const std::filesystem::path dir = root.path() / "rawdata" / "crate";
    std::filesystem::create_directories(dir);
    testsupport::writeFileText((dir / "crate.gltf").string(), gltf.json());

    const testsupport::ProgramResult convert = testsupport::runProgram(
        "scenebuild", {(dir / "crate.gltf").string(), "crate", "--layout", "auto", "--print-tree"}, dir.string());
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    EXPECT_EQ(convert.output, "crate.scene:\n"
                              "root_staticMesh (transform)\n"
                              "  geom0 (transform)\n"
                              "    lod0 (transform)\n"
                              "      SM_Crate_LOD0 (mesh)\n"
                              "        nonvis (transform)\n"
                              "          col0 (transform)\n"
                              "            UCX_SM_Crate (mesh)\n"
                              "    lod1 (transform)\n"
                              "      SM_Crate_LOD1 (mesh)\n");
    // The mapped tree cooks as it is, so no warning is printed.
    EXPECT_EQ(convert.errors, "");
    const testsupport::ProgramResult cook = testsupport::runProgram("scenecook", {(dir / "crate.scene").string()}, dir.string());
    EXPECT_EQ(cook.exitCode, 0) << cook.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "meshes" / "crate.staticmesh")) << cook.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "meshes" / "crate.collisionmesh")) << cook.output;
}

TEST(SceneBuildRun, ATreeScenecookCannotCookIsNamedBeforeWriting)
{
    testsupport::TempDir dir;
    GltfBuilder gltf;
    GltfPrimitive triangle;
    triangle.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    const int mesh = gltf.addMesh({triangle});
    struct Case
    {
        std::vector<int> tops;
        const char* warning;
    };
    // Four trees, each missing a different part that scenecook needs: no marker, no geom0, no
    // lod0, and a col0 that is not under nonvis.
    const int plain = gltf.addNode("prop", {}, mesh);
    const int noGeom = gltf.addNode("root_staticMesh", {gltf.addNode("part", {}, mesh)});
    const int noLod = gltf.addNode("root_bundledMesh", {gltf.addNode("geom0", {gltf.addNode("part", {}, mesh)})});
    const int openCollision = gltf.addNode(
        "root_staticMesh", {gltf.addNode("geom0", {gltf.addNode("lod0", {gltf.addNode("col0", {gltf.addNode("hull", {}, mesh)})})})});
    const Case cases[] = {
        {{plain}, "no marker: no node is named root_ followed by staticMesh"},
        {{noGeom}, "no geom0 below \"root_staticMesh\""},
        {{noLod}, "no lod0 below \"root_bundledMesh|geom0\""},
        {{openCollision}, "collision node \"root_staticMesh|geom0|lod0|col0\" is not below a nonvis node"},
    };
    for (const Case& c : cases)
    {
        gltf.setSceneNodes(c.tops);
        testsupport::writeFileText(dir.file("in.gltf"), gltf.json());
        const testsupport::ProgramResult run = testsupport::runProgram("scenebuild", {dir.file("in.gltf"), dir.file("out")});
        // These problems are only warnings: the scene is still written and the run exits 0.
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.errors.find("scenebuild: warning: " + dir.file("out.scene") + " will not cook: " + c.warning),
                  std::string::npos)
            << run.errors;
    }
}
