/*
 * Checks cookview's glTF export by a round trip. A cooked mesh or animation is exported to a .glb,
 * turned back into a scene with scenebuild and cooked again with scenecook, and the new cooked
 * file is compared with the original. Helpers read the JSON chunk of a .glb, run programs that
 * must succeed, and key skin bindings by rounded position so that vertex order does not matter.
 * Collision meshes and a lone skeleton are checked only through the exported JSON.
 */
#include "cookview/GameFile.h"
#include "cookview/tests/CookedSamples.h"
#include "export/animation/AnimationFile.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace
{

// The JSON chunk of a glTF binary.
nlohmann::json glbDocument(const std::string& path)
{
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(path);
    // A file too short for the 12-byte header plus a chunk header, or one without the "glTF"
    // magic, gives an empty JSON value.
    if (bytes.size() < 20 || std::string(bytes.begin(), bytes.begin() + 4) != "glTF")
        return {};
    // Bytes 12 to 15 hold the first chunk's length, little-endian. The top byte is widened to
    // uint32_t first so that shifting it by 24 cannot overflow a signed int.
    const uint32_t length = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t(bytes[15]) << 24;
    // The JSON data starts after the 12-byte file header and the 8-byte chunk header.
    return nlohmann::json::parse(bytes.begin() + 20, bytes.begin() + 20 + length);
}

void runOk(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory = "")
{
    // A non-zero exit fails the test and prints the program's output and errors.
    const testsupport::ProgramResult run = testsupport::runProgram(program, arguments, directory);
    ASSERT_EQ(run.exitCode, 0) << program << "\n" << run.output << run.errors;
}

// Exports a cooked file to glTF, converts that back into a scene with scenebuild and
// cooks it again; returns the path of the new scene.
std::string roundTrip(const testsupport::TempDir& dir, const std::string& name, const std::string& cooked,
                      const std::vector<std::string>& more = {})
{
    const std::string glb = dir.file(name + ".glb");
    std::vector<std::string> arguments = {cooked, "--gltf", glb};
    arguments.insert(arguments.end(), more.begin(), more.end());
    runOk("cookview", arguments);
    // The scene goes in rawdata/<name>, and scenecook is given that folder. The tests read the
    // re-cooked files from beneath it, such as rawdata/<name>/meshes/<name> with the original
    // extension.
    const std::filesystem::path sceneDir = dir.path() / "rawdata" / name;
    std::filesystem::create_directories(sceneDir);
    const std::string scene = (sceneDir / (name + ".scene")).string();
    runOk("scenebuild", {glb, scene});
    runOk("scenecook", {scene}, sceneDir.string());
    return scene;
}

CookedMesh loadMesh(const std::string& path)
{
    CookedMesh mesh;
    std::string error;
    EXPECT_TRUE(loadMeshFile(path, mesh, error)) << error;
    return mesh;
}

std::string pointKey(const Vector3& p)
{
    // Rounds each coordinate to thousandths so that the same vertex matches after the round trip
    // despite small float differences. For example, (1.2344, 0, -0.5) gives "1234,0,-500".
    return std::to_string(std::lround(p.x * 1000)) + "," + std::to_string(std::lround(p.y * 1000)) + "," +
           std::to_string(std::lround(p.z * 1000));
}

// The skeleton bone of each vertex position's first influence in a one-part LOD.
std::map<std::string, int32_t> firstBoneAt(const CookedMesh& mesh)
{
    std::map<std::string, int32_t> bones;
    const CookedLod& lod = mesh.geoms.at(0).at(0);
    // Every vertex is looked up in skin part 0, so a LOD with more than one part is not handled.
    EXPECT_EQ(lod.skinParts.size(), 1u);
    // A vertex's bones[0] indexes the part's bone list, whose id is the skeleton bone. Vertices at
    // the same position overwrite each other, and the last one seen is kept.
    for (const CookedMaterial& material : lod.materials)
        for (uint32_t v : material.triangles)
            bones[pointKey(mesh.vertices[v].position)] = lod.skinParts.at(0).at(mesh.vertices[v].bones[0]).id;
    return bones;
}

} // namespace

TEST(CookViewGltf, MeshesComeBackThroughScenebuildAndScenecookWithTheirTriangles)
{
    testsupport::TempDir dir;
    struct Case
    {
        const char* sample;
        const char* file;
        std::vector<std::string> more;
    };
    const std::string skeleton = cookedSample("biped", "biped.ske");
    const Case cases[] = {
        {"crate", "meshes/crate.staticmesh", {}},
        {"jeep", "meshes/jeep.bundledmesh", {}},
        {"soldier", "meshes/soldier.skinnedmesh", {"--skeleton", skeleton}},
    };
    for (const Case& c : cases)
    {
        const std::string original = cookedSample(c.sample, c.file);
        const std::string name = std::string("again_") + c.sample;
        // The skinned soldier needs --skeleton, which is passed through to the export.
        roundTrip(dir, name, original, c.more);
        const std::string extension = std::filesystem::path(c.file).extension().string();
        const CookedMesh before = loadMesh(original);
        // The re-cooked mesh keeps the original extension and lies under the scene's meshes
        // folder.
        const CookedMesh after = loadMesh((dir.path() / "rawdata" / name / "meshes" / (name + extension)).string());
        ASSERT_EQ(after.geoms.size(), before.geoms.size()) << c.sample;
        for (size_t g = 0; g < before.geoms.size(); ++g)
        {
            ASSERT_EQ(after.geoms[g].size(), before.geoms[g].size()) << c.sample;
            // Geoms and LODs must match in number, and each LOD must keep its triangle count.
            for (size_t l = 0; l < before.geoms[g].size(); ++l)
                EXPECT_EQ(after.triangleCount(g, l), before.triangleCount(g, l)) << c.sample << " LOD " << l;
        }
        // A static mesh's cook adds a lightmap set after the sets it is given.
        EXPECT_EQ(after.uvSetCount, before.uvSetCount + (before.kind == CookedMeshKind::Static ? 1 : 0)) << c.sample;

        // Counts the TEXCOORD_ attributes of the first mesh's first primitive; the export must
        // write one per uv set of the original.
        const nlohmann::json gltf = glbDocument(dir.file(name + ".glb"));
        size_t uvSets = 0;
        for (const auto& [key, value] : gltf["meshes"][0]["primitives"][0]["attributes"].items())
            uvSets += key.rfind("TEXCOORD_", 0) == 0;
        EXPECT_EQ(uvSets, before.uvSetCount) << c.sample;
    }

    // The soldier's skin: joints named as the skeleton's bones, each vertex bound to the
    // same bone after the round trip.
    const nlohmann::json soldier = glbDocument(dir.file("again_soldier.glb"));
    std::vector<SkeletonFileBone> bones;
    std::string error;
    ASSERT_TRUE(loadSkeletonFile(skeleton, bones, error)) << error;
    // Joint j must name bone j, so the joints follow the skeleton file's bone order.
    const nlohmann::json& joints = soldier["skins"][0]["joints"];
    ASSERT_EQ(joints.size(), bones.size());
    for (size_t j = 0; j < joints.size(); ++j)
        EXPECT_EQ(soldier["nodes"][joints[j].get<size_t>()]["name"], bones[j].name);
    const CookedMesh before = loadMesh(cookedSample("soldier", "meshes/soldier.skinnedmesh"));
    const CookedMesh after = loadMesh((dir.path() / "rawdata/again_soldier/meshes/again_soldier.skinnedmesh").string());
    // Keyed by rounded position and skeleton bone id, the comparison does not depend on vertex
    // numbering or on a bone's index within the skin part.
    EXPECT_EQ(firstBoneAt(after), firstBoneAt(before));
}

TEST(CookViewGltf, AnimationCollisionAndSkeletonExport)
{
    testsupport::TempDir dir;
    const std::string skeleton = cookedSample("biped", "biped.ske");

    // The walk, with its skeleton, cooks again into the same frames and bones.
    const std::string walk = cookedSample("biped_walk", "biped_walk.kaf");
    roundTrip(dir, "again_walk", walk, {"--skeleton", skeleton});
    AnimationFile before, after;
    std::string error;
    // readAnimationFile is given the file's bytes; any result but Ok stops the test with its
    // error.
    ASSERT_EQ(readAnimationFile(testsupport::readFileBytes(walk), before, error), AnimationReadResult::Ok) << error;
    ASSERT_EQ(readAnimationFile(testsupport::readFileBytes(dir.file("rawdata/again_walk/again_walk.kaf")), after, error),
              AnimationReadResult::Ok)
        << error;
    EXPECT_EQ(after.frameCount, before.frameCount);
    EXPECT_EQ(after.bones.size(), before.bones.size());
    const nlohmann::json animation = glbDocument(dir.file("again_walk.glb"));
    // Two animation channels are expected per bone.
    EXPECT_EQ(animation["animations"][0]["channels"].size(), 2 * before.bones.size());

    // Without its skeleton an animation is a wrong command line.
    const testsupport::ProgramResult alone = testsupport::runProgram("cookview", {walk, "--gltf", dir.file("x.glb")});
    // Exit code 2 marks this as a command-line error, and no .glb is created.
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.glb")));

    // The crate's collision mesh: one mesh per collision material, every face once.
    const std::string collisionPath = cookedSample("crate", "meshes/crate.collisionmesh");
    runOk("cookview", {collisionPath, "--gltf", dir.file("collision.glb")});
    CollisionFileContents collision;
    ASSERT_TRUE(loadCollisionFile(collisionPath, collision, error)) << error;
    std::map<uint16_t, size_t> facesPerMaterial;
    // Faces are counted over every slot, record and mesh of the file, grouped by material.
    for (const auto& slot : collision.records)
        for (const auto& record : slot)
            for (const CollisionFileMesh& mesh : record)
                for (const CollisionFace& face : mesh.faces)
                    ++facesPerMaterial[face.material];
    const nlohmann::json gltf = glbDocument(dir.file("collision.glb"));
    // std::map orders materials ascending, so the export's meshes are expected in that order, one
    // per material, each named col0_material<N>.
    ASSERT_EQ(gltf["meshes"].size(), facesPerMaterial.size());
    size_t m = 0;
    for (const auto& [material, faces] : facesPerMaterial)
    {
        const nlohmann::json& mesh = gltf["meshes"][m++];
        EXPECT_EQ(mesh["name"], "col0_material" + std::to_string(material));
        // Each face is a triangle, so its mesh's index accessor holds 3 indices per face.
        EXPECT_EQ(gltf["accessors"][mesh["primitives"][0]["indices"].get<size_t>()]["count"], 3 * faces);
    }

    // A skeleton alone: a joint per bone, under the skeleton marker.
    runOk("cookview", {skeleton, "--gltf", dir.file("skeleton.glb")});
    const nlohmann::json skeletonGltf = glbDocument(dir.file("skeleton.glb"));
    // The biped has 7 bones, as the --info test expects, so the 8 nodes are the root_skeleton
    // marker at index 0 plus one node per bone.
    EXPECT_EQ(skeletonGltf["nodes"].size(), 8u);
    EXPECT_EQ(skeletonGltf["nodes"][0]["name"], "root_skeleton");
}
