/*
 * Tests how scenes are found, named and judged stale. findScenes walks the tree in name order and
 * skips the build folder. A scene it cannot cook is still listed, with a refusal text, and adds
 * nothing to problems. workFolderName turns each scene's name into a folder under the build
 * folder. isUpToDate needs a stamp and a depfile, and every file the depfile names must exist and
 * be no newer than the stamp, including files reached through links.
 */
#include "cookbatch/BatchScene.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFileText;

TEST(BatchScene, FindsSceneFilesInNameOrderPassingOverTheBuildFolder)
{
    TempDir tree;
    for (const char* dir : {"b", "a/deep", "cookbuild/scenes", "c"})
        fs::create_directories(tree.path() / dir);
    // The upper-case .SCENE still counts, notes.txt does not, and old.scene lies in the build
    // folder and is passed over. The names with a line break and a backslash are found, but each
    // is refused.
    for (const char* file : {"b/two.scene", "a/deep/one.SCENE", "a/notes.txt", "cookbuild/scenes/old.scene",
                             "a/line\nbreak.scene", "c/back\\slash.scene"})
        writeFileText((tree.path() / file).string(), "x");
    // scenecook reads 500 characters of a path: longer ones are refused.
    fs::path deep = tree.path() / "d";
    // Adds 100-character folders until the path reaches 500 characters, so the scene's full path
    // is longer than scenecook can read.
    while (deep.string().size() < 500)
        deep /= std::string(100, 'n');
    fs::create_directories(deep);
    writeFileText((deep / "long.scene").string(), "x");

    const BatchLayout layout{tree.path(), tree.path() / "cookbuild", "/bin/scenecook"};
    std::vector<std::string> problems;
    const std::vector<BatchScene> scenes = findScenes(layout, problems);
    EXPECT_TRUE(problems.empty());
    // Name order: "a/deep" sorts before "a/line\nbreak" because 'd' < 'l', then b, c, and the long
    // path under d, giving 5 scenes.
    ASSERT_EQ(scenes.size(), 5u);
    EXPECT_EQ(scenes[0].name, "a/deep/one.SCENE");
    // The material sits beside the scene with the extension swapped. The work folder is the build
    // folder's scenes/ plus the scene's whole relative name, extension included.
    EXPECT_EQ(scenes[0].material, tree.path() / "a/deep/one.material");
    EXPECT_EQ(scenes[0].workDirectory, tree.path() / "cookbuild/scenes/a/deep/one.SCENE");
    EXPECT_EQ(scenes[0].refusal, "");
    EXPECT_NE(scenes[1].refusal.find("line break"), std::string::npos) << scenes[1].name;
    EXPECT_EQ(scenes[2].name, "b/two.scene");
    EXPECT_NE(scenes[3].refusal.find("backslash"), std::string::npos) << scenes[3].name;
    EXPECT_NE(scenes[4].refusal.find("500 characters"), std::string::npos) << scenes[4].name;
}

// Slashes, spaces, UTF-8 bytes and a leading dash stay as they are. Each other listed character
// becomes % and two upper-case hex digits, so ' becomes %27. % itself becomes %25, so an escaped
// quote cannot be mistaken for a literal "%27" in a name.
TEST(BatchScene, WorkFoldersSpellWhatNinjaCannotCarryAsHex)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a/b c/x.scene", "a/b c/x.scene"},
        {"it's $x;.scene", "it%27s %24x%3B.scene"},
        {"a|b\\c\"d#e:f%g.scene", "a%7Cb%5Cc%22d%23e%3Af%25g.scene"},
        {"-lead/caf\xc3\xa9.scene", "-lead/caf\xc3\xa9.scene"},
        {"line\nbreak", "line%0Abreak"},
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(workFolderName(name), folder) << name;
}

TEST(BatchScene, UpToDateOnlyWhileEveryRecordedFileIsThereAndNotNewerThanTheStamp)
{
    TempDir dir;
    const BatchLayout layout{dir.path(), dir.path() / "build", dir.path() / "scenecook"};
    // The fields are scene, material, relative name, work folder and an empty refusal.
    const BatchScene scene{dir.path() / "x.scene", dir.path() / "x.material", "x.scene", dir.path() / "build/x", ""};
    const fs::path output = dir.path() / "meshes/x.staticmesh";
    fs::create_directories(output.parent_path());
    fs::create_directories(scene.workDirectory / "links");
    const fs::path odd = dir.path() / "it's.dds";
    for (const fs::path& file : {scene.scene, layout.sceneCook, output, odd})
        writeFileText(file.string(), "x");
    // The input whose name holds a quote is reached only through links/0, which the depfile names
    // in its place.
    fs::create_symlink(odd, scene.workDirectory / "links/0");
    EXPECT_FALSE(isUpToDate(scene, layout)) << "no stamp";

    writeFileText(stampPath(scene).string(), "cooked");
    EXPECT_FALSE(isUpToDate(scene, layout)) << "no depfile";
    // "x/links/0" and "x/cooked.stamp" are relative to the build folder, where the work folder
    // build/x lies.
    writeFileText(dependencyPath(scene).string(), "x/cooked.stamp: " + layout.sceneCook.string() + " " +
                                                      scene.scene.string() + " x/links/0 " + output.string() + "\n");
    const fs::file_time_type stamp = fs::last_write_time(stampPath(scene));
    for (const fs::path& file : {layout.sceneCook, scene.scene, odd, output})
        fs::last_write_time(file, stamp - std::chrono::seconds(1));
    EXPECT_TRUE(isUpToDate(scene, layout));
    // Making each file in turn one second newer than the stamp makes the scene stale. This
    // includes the linked file, so the link's target time counts. The file is then set back.
    for (const fs::path& file : {layout.sceneCook, scene.scene, odd, output})
    {
        fs::last_write_time(file, stamp + std::chrono::seconds(1));
        EXPECT_FALSE(isUpToDate(scene, layout)) << file;
        fs::last_write_time(file, stamp - std::chrono::seconds(1));
    }
    fs::remove(output);
    EXPECT_FALSE(isUpToDate(scene, layout)) << "an output went missing";
    writeFileText(output.string(), "x");
    fs::last_write_time(output, stamp - std::chrono::seconds(1));
    // Leaves links/0 pointing at nothing, which must count as stale.
    fs::remove(odd);
    EXPECT_FALSE(isUpToDate(scene, layout)) << "a linked input went missing";
}
