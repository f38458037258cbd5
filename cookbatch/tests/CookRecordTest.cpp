/*
 * Tests how writeCookRecord turns what scenecook read and wrote into the record at dependencyPath.
 * The record's one target is the stamp, and scenecook comes first among its prerequisites. Inputs
 * follow, then outputs. A path a depfile cannot carry, such as one holding |, is replaced by a
 * numbered link under the work folder's links/, numbered by its place in the list. isUpToDate then
 * reads that record. writeCookRecord fails when an output scenecook claims is missing.
 */
#include "cookbatch/CookRecord.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFileText;

TEST(CookRecord, NamesEveryFileReadAndWrittenLinkingThoseADepfileCannotName)
{
    TempDir dir;
    const fs::path tree = dir.path() / "tree";
    const BatchLayout layout{tree, dir.path() / "build", dir.path() / "scenecook"};
    // The work folder spells | as %7C.
    const BatchScene scene{tree / "odd|dir/x.scene", tree / "odd|dir/x.material", "odd|dir/x.scene",
                           layout.buildDirectory / "scenes/odd%7Cdir/x.scene", ""};
    const fs::path mesh = tree / "odd|dir/meshes/x.staticmesh";
    const fs::path texture = tree / "textures/rock $1.dds";
    for (const fs::path& file : {scene.scene, scene.material, mesh, texture, layout.sceneCook,
                                 scene.workDirectory / "uvs.tga"})
    {
        fs::create_directories(file.parent_path());
        writeFileText(file.string(), "x");
    }
    // scenecook names its debug image relative to the folder it ran in.
    const DepFile cooked{{mesh.string(), "uvs.tga"}, {scene.scene.string(), scene.material.string(), texture.string()}};
    std::string problem;
    ASSERT_TRUE(writeCookRecord(scene, layout, cooked, problem)) << problem;

    DepFile record;
    ASSERT_TRUE(readDepFile(testsupport::readFileText(dependencyPath(scene).string()), record, problem)) << problem;
    EXPECT_EQ(record.targets, std::vector<std::string>{"scenes/odd%7Cdir/x.scene/cooked.stamp"});
    // Positions: 0 is scenecook, 1 the scene and 2 the material (both hold | and are linked), 3
    // the texture (kept as is, since its space and $ are carried), 4 the mesh (linked), 5 uvs.tga
    // made absolute.
    const std::vector<std::string> expected = {layout.sceneCook.string(),
                                               "scenes/odd%7Cdir/x.scene/links/1",
                                               "scenes/odd%7Cdir/x.scene/links/2",
                                               texture.string(),
                                               "scenes/odd%7Cdir/x.scene/links/4",
                                               (scene.workDirectory / "uvs.tga").string()};
    EXPECT_EQ(record.prerequisites, expected);
    for (const auto& [link, target] : {std::pair{1, scene.scene}, {2, scene.material}, {4, mesh}})
        EXPECT_EQ(fs::read_symlink(scene.workDirectory / "links" / std::to_string(link)), target) << link;

    writeFileText(stampPath(scene).string(), "cooked");
    EXPECT_TRUE(isUpToDate(scene, layout));
    fs::remove(mesh);
    // Removing the mesh leaves links/4 dangling, so the scene is stale.
    EXPECT_FALSE(isUpToDate(scene, layout)) << "a linked output went missing";

    EXPECT_FALSE(writeCookRecord(scene, layout, cooked, problem));
    // Writing the record again fails and names the missing output.
    EXPECT_EQ(problem, mesh.string() + ": scenecook wrote it, but it is not there");
}
