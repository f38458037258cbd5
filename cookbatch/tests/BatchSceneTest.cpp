#include "cookbatch/BatchScene.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFileText;

TEST(BatchScene, FindsSceneFilesInNameOrderPassingOverTheBuildFolder)
{
    TempDir tree;
    for (const char* dir : {"b", "a/deep", "cookbuild/scenes"})
        fs::create_directories(tree.path() / dir);
    for (const char* file : {"b/two.scene", "a/deep/one.SCENE", "a/notes.txt", "cookbuild/scenes/old.scene",
                             "a/line\nbreak.scene"})
        writeFileText((tree.path() / file).string(), "x");

    const BatchLayout layout{tree.path(), tree.path() / "cookbuild", "/bin/scenecook"};
    std::vector<std::string> problems;
    const std::vector<BatchScene> scenes = findScenes(layout, problems);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].name, "a/deep/one.SCENE");
    EXPECT_EQ(scenes[0].material, tree.path() / "a/deep/one.material");
    EXPECT_EQ(scenes[0].workDirectory, tree.path() / "cookbuild/scenes/a/deep/one.SCENE");
    EXPECT_EQ(scenes[1].name, "b/two.scene");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("line break"), std::string::npos) << problems[0];
}

TEST(BatchScene, UpToDateOnlyWithAStampNewerThanSceneMaterialAndSceneCook)
{
    TempDir tree;
    const BatchLayout layout{tree.path(), tree.path() / "build", tree.path() / "scenecook"};
    const BatchScene scene{tree.path() / "x.scene", tree.path() / "x.material", "x.scene", tree.path() / "build/x"};
    for (const fs::path& file : {scene.scene, scene.material, layout.sceneCook})
        writeFileText(file.string(), "x");
    EXPECT_FALSE(isUpToDate(scene, layout.sceneCook)) << "no stamp";

    fs::create_directories(scene.workDirectory);
    writeFileText(stampPath(scene).string(), "cooked");
    const fs::file_time_type stamp = fs::last_write_time(stampPath(scene));
    EXPECT_TRUE(isUpToDate(scene, layout.sceneCook));
    for (const fs::path& input : {scene.scene, scene.material, layout.sceneCook})
    {
        fs::last_write_time(input, stamp + std::chrono::seconds(1));
        EXPECT_FALSE(isUpToDate(scene, layout.sceneCook)) << input;
        fs::last_write_time(input, stamp - std::chrono::seconds(1));
    }
}
