/*
 * Checks that the lightmap export writes the same bytes as before for each scene in the table.
 * Each scene's writer first builds the scene in a fresh temporary directory. The scene is then
 * parsed and exported, and every file in its meshes directory plus the two debug images are
 * hashed. The resulting name-to-hash map is compared whole with the table's map, so a changed,
 * extra or missing file all fail the case.
 */
#include "export/driver/SceneExport.h"
#include "export/driver/tests/LightmapScenes.h"
#include "foundation/FormatString.h"
#include "foundation/testing/TestSupport.h"
#include "scene/SceneParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

// The lightmapped scenes' output files (sample files, mesh files, the last LOD's debug
// images) hashed and compared with the hashes of a build known to be right: the lightmap
// stage can be made faster only without changing a byte of them.
namespace
{
// 64-bit FNV-1a: stable across compilers and machines.
std::string hashOf(const std::vector<uint8_t>& bytes)
{
    // Starts from the FNV-1a 64-bit offset basis; each byte is xor-ed in and then multiplied by
    // the FNV prime.
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3u;
    // Always 16 lower-case hex digits, zero-padded, so the table's strings compare exactly.
    return formatString("%016llx", static_cast<unsigned long long>(hash));
}

using FileHashes = std::map<std::string, std::string>;

struct HashedScene
{
    const char* name;
    // Writes the scene under the directory; returns its path.
    std::function<std::string(const std::filesystem::path&)> write;
    // File name (no directory) to hash; the map is compared as a whole, so its key set must match
    // the files the export writes.
    FileHashes expected;
};

// Runs the samplescenes program with the directory as its argument and returns the crate scene
// path that program is expected to leave under rawdata/crate.
std::string sampleCrate(const std::filesystem::path& dir)
{
    const testsupport::ProgramResult run = testsupport::runProgram("samplescenes", {dir.string()});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value; a
    // failed run shows up again when the returned path fails to parse.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return (dir / "rawdata" / "crate" / "crate.scene").string();
}

const HashedScene scenes[] = {
    {"crate",
     sampleCrate,
     {{"crate.collisionmesh", "2ecb66b3995a026a"},
      {"crate.samp", "52fd36a582c3a41c"},
      {"crate.samp_01", "5fb4a7daf80874ab"},
      {"crate.staticmesh", "0294f188143c4501"},
      {"samples.tga", "0865d3ceb02eb386"},
      {"uvs.tga", "795e26ef84907fc7"}}},
    {"props",
     writeLodProps,
     {{"props.samp", "5b1ba56904313067"},
      {"props.samp_01", "c26a978a29cbb62b"},
      {"props.samp_02", "1dfb7dadc8e4f8f7"},
      {"props.staticmesh", "8e87a0b1b83ac27c"},
      {"samples.tga", "1079ddb7ec2363e7"},
      {"uvs.tga", "38108ce685ed6837"}}},
    {"terrain",
     [](const std::filesystem::path& dir) { return writeTerrainScene(dir, 10000); },
     {{"terrain.samp", "8ef8e524439661e7"},
      {"terrain.samp_01", "60b692b8d2e3a220"},
      {"terrain.samp_02", "158c70e4a1047d99"},
      {"terrain.staticmesh", "919d929033679ad3"},
      {"samples.tga", "1a8721672452c507"},
      {"uvs.tga", "2b3149063c02beef"}}},
    {"building",
     writeBoxBuilding,
     {{"building.samp", "13fe514d9b3291d8"},
      {"building.staticmesh", "9f05ece80c0cebd8"},
      {"samples.tga", "1bc09b059bb12124"},
      {"uvs.tga", "912be0bf80216387"}}},
};

// Found by gtest through argument-dependent lookup, so failure messages show the scene name
// instead of the struct's raw bytes.
void PrintTo(const HashedScene& scene, std::ostream* out)
{
    *out << scene.name;
}

class LightmapBytes : public ::testing::TestWithParam<HashedScene>
{
};

TEST_P(LightmapBytes, OutputFilesKeepTheirHashes)
{
    testsupport::TempDir dir(true);
    const std::string path = GetParam().write(dir.path());
    SceneParse reader;
    ASSERT_EQ(reader.parseFile(path), 0);
    // Uses the overload without a backend argument, an empty progress callback and first step -1.
    ASSERT_TRUE(exportScene(reader.getScene(), path, ProgressCallback(), -1));

    FileHashes hashes;
    // Mesh files are collected from the meshes directory beside the scene file, e.g.
    // <dir>/rawdata/crate/meshes for the crate.
    const std::filesystem::path meshes = std::filesystem::path(path).parent_path() / "meshes";
    for (const auto& entry : std::filesystem::directory_iterator(meshes))
        hashes[entry.path().filename().string()] = hashOf(testsupport::readFileBytes(entry.path().string()));
    // The debug images are read from the temporary directory's top, not from beside the scene.
    for (const char* image : {"uvs.tga", "samples.tga"})
        hashes[image] = hashOf(testsupport::readFileBytes(dir.file(image)));
    EXPECT_EQ(hashes, GetParam().expected);
}

// The name generator labels each instance by scene name, e.g.
// Scenes/LightmapBytes.OutputFilesKeepTheirHashes/terrain.
INSTANTIATE_TEST_SUITE_P(Scenes, LightmapBytes, ::testing::ValuesIn(scenes),
                         [](const ::testing::TestParamInfo<HashedScene>& info) { return info.param.name; });
} // namespace
