/*
 * Checks that a static mesh export that fails partway leaves the output of an earlier successful
 * export exactly as it was, down to the bytes of the sample files and the debug images. A fixture
 * creates the rawdata/objects tree in a temporary directory. The test runs one good export and
 * takes a snapshot of every file, then runs each failing scene and compares a new snapshot against
 * the first.
 */
#include "export/mesh/ExportErrorList.h"
#include "export/mesh/MeshExporter.h"
#include "export/mesh/tests/MeshTestScene.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace
{

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

// Every file under the directory with its bytes, but the log, which tells of every run.
Snapshot snapshot(const std::filesystem::path& directory)
{
    // std::map keeps the files sorted by relative path, so names() gives a stable string, and ==
    // compares both the names and the bytes.
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        // The log is left out because each run adds to it, which would make every snapshot differ.
        if (entry.is_regular_file() && name != "Log.txt")
            files[name] = testsupport::readFileBytes(entry.path().string());
    }
    return files;
}

std::string names(const Snapshot& files)
{
    std::string text;
    // Each name is followed by a space, so the expected list ends with a trailing space.
    for (const auto& [name, bytes] : files)
        text += name + " ";
    return text;
}

// Exports under rawdata/objects/crate.scene, with the working directory (where the
// debug images go) above it.
class ExportStaging : public ::testing::Test
{
protected:
    // The scene's directory must exist before the export writes beside it.
    ExportStaging() { std::filesystem::create_directories(m_dir.path() / "rawdata" / "objects"); }

    std::string scenePath() const { return m_dir.file("rawdata/objects/crate.scene"); }
    bool run(TestScene& scene) { return exportScene(scene.scene(), scenePath(), ProgressCallback(), -1); }

    testsupport::TempDir m_dir{true};
};

// geom0 with two lightmapped LODs; lod1 is built by the given function.
void buildStaticMesh(TestScene& scene, const std::function<void(TestScene&, SceneNode*)>& lod1)
{
    SceneNode* geom0 = scene.transform(scene.transform(scene.root(), "root_staticMesh"), "geom0");
    scene.transform(geom0, "geom0_LightmapSize_64");
    scene.mesh(scene.transform(geom0, "lod0"), "quad", quadMesh(scene.material("rock"), 0, 0, 2));
    lod1(scene, scene.transform(geom0, "lod1"));
}

} // namespace

TEST_F(ExportStaging, AFailedStaticMeshExportLeavesTheEarlierSetAsItWas)
{
    TestScene good;
    buildStaticMesh(good,
                    [](TestScene& scene, SceneNode* lod) { scene.mesh(lod, "quad", quadMesh(scene.material("rock"))); });
    // The first error is streamed only when the export fails.
    ASSERT_TRUE(run(good)) << getExportErrorList().at(0);
    const Snapshot before = snapshot(m_dir.path());
    EXPECT_EQ(names(before), "rawdata/objects/crate.nfo rawdata/objects/meshes/crate.samp "
                             "rawdata/objects/meshes/crate.samp_01 rawdata/objects/meshes/crate.staticmesh "
                             "samples.tga uvs.tga ");

    // Each failure comes after lod0 has written its samples and debug images anew.
    const struct
    {
        const char* name;
        std::function<void(TestScene&, SceneNode*)> lod1;
    } failures[] = {
        {"a missing material", [](TestScene& scene, SceneNode* lod) {
             scene.mesh(lod, "quad", quadMesh(scene.material("lambert1", false)));
         }},
        {"a mesh as part 256", [](TestScene& scene, SceneNode* lod) {
             // Locators count as parts, so 256 of them fill part indices 0 to 255, and the mesh
             // becomes part 256.
             for (int p = 0; p < 256; ++p)
                 scene.locator(lod, "spot" + std::to_string(p));
             scene.mesh(lod, "quad", quadMesh(scene.material("rock")));
         }},
    };
    for (const auto& failure : failures)
    {
        TestScene bad;
        buildStaticMesh(bad, failure.lod1);
        EXPECT_FALSE(run(bad)) << failure.name;
        // The saveSamples entry shows that lod0 had already written its samples before the
        // failure, so an unchanged snapshot means those writes were undone or never reached the
        // final files.
        EXPECT_NE(testsupport::readFileText("Log.txt").find("saveSamples:"), std::string::npos) << failure.name;
        // A plain bool comparison keeps byte dumps out of the failure output; on failure the
        // current file names are printed instead.
        EXPECT_TRUE(snapshot(m_dir.path()) == before) << failure.name << ": " << names(snapshot(m_dir.path()));
    }
}
