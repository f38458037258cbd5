// Mesh files imported through maxbridge-run, as a script in the modelling package would:
// a static mesh written by scenecook, bundled and skinned meshes built in the format.

#include "export/mesh/tests/StaticMeshFileDecoder.h"
#include "foundation/testing/TestSupport.h"
#include "maxplugin/runner/RunnerJson.h"
#include "maxplugin/tests/MeshFileBytes.h"
#include "scene/SceneFileWriter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

namespace
{

// Floats of the runner's lines read back as the 32-bit values they were written from.
using json = RunnerJson;

// The calls' lines, each without the "console" field that carries what the importer
// printed during the call; consoles gets those texts in order.
std::vector<json> runLines(const testsupport::TempDir& dir, const std::string& calls,
                           std::vector<std::string>* consoles = nullptr)
{
    testsupport::writeFileText(dir.file("calls.txt"), calls);
    // "--console inline" adds a "console" field to each line, carrying what the call printed.
    const testsupport::ProgramResult run = testsupport::runProgram(
        "maxbridge-run", {"--console", "inline", dir.file("calls.txt")}, dir.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<json> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
    {
        json parsed = json::parse(line);
        if (consoles)
            consoles->push_back(parsed["console"].get<std::string>());
        // Removing the field leaves only id, status and result, so the whole-object comparisons
        // below can match.
        parsed.erase("console");
        lines.push_back(std::move(parsed));
    }
    return lines;
}

std::string importCall(const std::string& path, int mode, float scale)
{
    // Because json is RunnerJson, scale is written as a 32-bit float.
    return json::array({"importMeshFile", path, mode, scale}).dump() + "\n";
}

json point(float x, float y, float z)
{
    return json::array({x, y, z});
}

const json& childNamed(const json& node, const std::string& name)
{
    for (const json& c : node["children"])
        if (c["name"] == name)
            return c;
    ADD_FAILURE() << "no child " << name << " in " << node["name"];
    // A missed name records a failure and returns an empty node, so chained lookups fail softly
    // instead of indexing nothing.
    static const json none = json::object({{"children", json::array()}});
    return none;
}

// Every triangle of the file's LOD against the mesh node of its first corner's blend
// index: each corner's position (scaled, y and z swapped), normal and texture
// coordinates, in reversed order, and the running material number.
void expectLodMatches(const DecodedMeshHead& file, const std::vector<DecodedMaterial>& materials, int firstMaterial,
                      const json& lodNode, float scale, size_t uvSets)
{
    // Gives the byte offset of the first vertex element with that usage, or 0 when there is none;
    // positions are read at offset 0.
    auto offsetOf = [&](uint8_t usage) {
        for (const VertexElement& element : file.elements)
            if (element.usage == usage)
                return size_t(element.offset);
        return size_t(0);
    };
    const size_t normalOffset = offsetOf(UsageNormal);
    const size_t blendOffset = offsetOf(UsageBlendIndices);
    const size_t uvOffset = offsetOf(UsageTexCoord);
    // Counts the faces matched so far per node name; a node's faces must follow the file's
    // triangle order, each triangle taking the next index.
    std::map<std::string, size_t> facesSeen;
    int materialNumber = firstMaterial;
    for (const DecodedMaterial& material : materials)
    {
        for (size_t t = 0; t < material.indexCount / 3; ++t)
        {
            auto corner = [&](size_t k) {
                // A corner's vertex is its index-buffer entry plus the material's baseVertex.
                return file.indices[material.startIndex + 3 * t + k] + size_t(material.baseVertex);
            };
            // Node names are the decimal blend index, so a first corner with blend index 2 belongs
            // to node "2".
            const std::string key = std::to_string(file.vertexField<uint8_t>(corner(0), blendOffset));
            const json& mesh = childNamed(lodNode, key);
            // Stops this triangle's checks when its node has run out of faces, rather than
            // indexing past them.
            ASSERT_LT(facesSeen[key], mesh["faces"].size()) << key;
            const size_t faceIndex = facesSeen[key]++;
            const json& face = mesh["faces"][faceIndex];
            EXPECT_EQ(face["smoothing"], 1);
            EXPECT_EQ(face["mtl"], materialNumber);
            EXPECT_EQ(face["edgeVis"], json::array({true, true, true}));
            EXPECT_EQ(mesh["normalFaces"][faceIndex], face["v"]);
            for (size_t k = 0; k < 3; ++k)
            {
                // Corners are stored reversed: with v = [2, 1, 0], corner 0 is local vertex v[2] =
                // 0.
                const size_t local = face["v"][2 - k];
                const auto position = file.vertexField<std::array<float, 3>>(corner(k), 0);
                const auto normal = file.vertexField<std::array<float, 3>>(corner(k), normalOffset);
                // With scale 2, a file position (0.5, 0, 1) must come out as (1, 2, 0).
                EXPECT_EQ(mesh["verts"][local], point(scale * position[0], scale * position[2], scale * position[1]));
                EXPECT_EQ(mesh["normals"][local], point(normal[0], normal[2], normal[1]));
                for (size_t set = 0; set < uvSets; ++set)
                {
                    const auto uv = file.vertexField<std::array<float, 2>>(corner(k), uvOffset + 8 * set);
                    // Texture sets are float pairs 8 bytes apart from the first texture
                    // coordinate, with v flipped: (0.25, 0.25) becomes (0.25, 0.75, 0).
                    EXPECT_EQ(mesh["maps"][set]["verts"][local], point(uv[0], 1.0f - uv[1], 0));
                    EXPECT_EQ(mesh["maps"][set]["faces"][faceIndex], face["v"]);
                }
            }
        }
        // Face material numbers count up by one per material of the LOD, starting at
        // firstMaterial.
        ++materialNumber;
    }
    // Every node must have exactly as many faces as triangles were matched to it, so no node holds
    // extra faces.
    for (const json& node : lodNode["children"])
        EXPECT_EQ(facesSeen[node["name"]], node["faces"].size()) << node["name"];
}

} // namespace

TEST(MaxbridgeImportRun, StaticMeshFromScenecook)
{
    testsupport::TempDir dir;
    SceneFileWriter scene;
    scene.addMesh(makeBoxMesh(Vector3(0, 0.5f, 0.25f), Vector3(0.5f, 0.5f, 1)));
    // The '|'-joined paths nest root_staticMesh, geom0 and lod0, with the box instance of mesh 0
    // under lod0.
    scene.addTransform("root_staticMesh");
    scene.addTransform("root_staticMesh|geom0");
    scene.addTransform("root_staticMesh|geom0|lod0");
    scene.addMeshInstance("root_staticMesh|geom0|lod0|box", 0);
    ASSERT_TRUE(scene.write(dir.file("box.scene")));
    ASSERT_TRUE(MaterialFileWriter()
                    .object("mesh0")
                    .material({0, "box", "StaticMesh.fx", "Base", {"textures/box_c.dds", "textures/box_n.dds"}})
                    .write(dir.file("box.material")));
    const testsupport::ProgramResult cook =
        testsupport::runProgram("scenecook", {dir.file("box.scene")}, dir.path().string());
    // scenecook runs in dir and writes its output to meshes/box.staticmesh.
    ASSERT_EQ(cook.exitCode, 0) << cook.output;
    const std::string meshPath = dir.file("meshes/box.staticmesh");
    const DecodedStaticMesh file = decodeStaticMesh(testsupport::readFileBytes(meshPath));
    ASSERT_EQ(file.lods.size(), 1u);
    ASSERT_EQ(file.lods[0].materials.size(), 1u);
    const DecodedMaterial& material = file.lods[0].materials[0];
    // The set of the texture, and the lightmap set the export adds after it.
    const size_t uvSets = file.elements.size() - 5;
    ASSERT_EQ(uvSets, 2u);

    std::vector<std::string> consoles;
    const std::vector<json> lines =
        runLines(dir, importCall(meshPath, 0, 2) + importCall(meshPath, 5, 1), &consoles);
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 checks only that the console starts with this banner.
    EXPECT_EQ(consoles[0].rfind("*************************\nimport: " + meshPath + "\nmeshType: 0\nminorVersion: 11\n", 0),
              0u)
        << consoles[0];

    const json& full = lines[0];
    EXPECT_EQ(full["id"], 0);
    EXPECT_EQ(full["status"], 1);
    const json& root = full["result"];
    EXPECT_EQ(root["name"], "root_staticMesh");
    EXPECT_EQ(root["object"], "dummy");
    EXPECT_EQ(root["box"], json::array({point(-2, -2, -2), point(2, 2, 2)}));
    const json& lod = childNamed(childNamed(root, "geom0"), "lod0");
    ASSERT_EQ(lod["children"].size(), 1u);
    // There is one node, "0", because every triangle's first corner has blend index 0.
    const json& mesh = childNamed(lod, "0");
    EXPECT_EQ(mesh["object"], "mesh");
    EXPECT_EQ(mesh["material"], 0);
    // The rows are the identity, followed by a zero translation.
    EXPECT_EQ(mesh["transform"], json::array({point(1, 0, 0), point(0, 1, 0), point(0, 0, 1), point(0, 0, 0)}));
    EXPECT_EQ(mesh["normalSpecFlags"], 0x20);
    // numMaps is one more than the highest channel: sets 1 and 2 give 3, and channel 9 in the
    // lightmap import gives 10.
    EXPECT_EQ(mesh["numMaps"], uvSets + 1);
    ASSERT_EQ(mesh["maps"].size(), uvSets);
    EXPECT_EQ(mesh["maps"][0]["channel"], 1);
    EXPECT_EQ(mesh["maps"][1]["channel"], 2);
    expectLodMatches(file, file.lods[0].materials, 0, lod, 2, uvSets);

    // StaticMesh.fx maps every texture but the last (the lightmap) to slots 1, 2, ...
    ASSERT_EQ(full["materials"].size(), 1u);
    const json& multi = full["materials"][0];
    EXPECT_EQ(multi["name"], "QornObject");
    ASSERT_EQ(multi["subs"].size(), 1u);
    EXPECT_EQ(multi["subs"][0]["name"], "Base");
    ASSERT_EQ(material.textures, (std::vector<std::string>{"textures/box_c.dds", "textures/box_n.dds"}));
    // With two textures, only the colour map gets a slot, since the normal map is the last
    // texture; alphaSource 3 appears on each map.
    EXPECT_EQ(multi["subs"][0]["maps"], json::parse(R"([{"slot":1,"file":"textures/box_c.dds","alphaSource":3}])"));

    // Mode 5 is a lightmap import: no material, only channel 9 from the last set.
    const json& lightmap = lines[1];
    EXPECT_FALSE(lightmap.contains("materials"));
    const json& lightmapMesh = childNamed(childNamed(childNamed(lightmap["result"], "geom0"), "lod0"), "0");
    EXPECT_EQ(lightmapMesh["material"], nullptr);
    EXPECT_EQ(lightmapMesh["numMaps"], 10);
    ASSERT_EQ(lightmapMesh["maps"].size(), 1u);
    EXPECT_EQ(lightmapMesh["maps"][0]["channel"], 9);
    // Channel 9 carries the same vertices as the full import's second set, which is the file's
    // last set.
    EXPECT_EQ(lightmapMesh["maps"][0]["verts"], mesh["maps"][1]["verts"]);
}

// A body and two wheels: parts 0, 1 and 2, so mesh nodes "0", "1" and "2".
TEST(MaxbridgeImportRun, BundledMeshFromScenecook)
{
    testsupport::TempDir dir;
    SceneFileWriter scene;
    scene.addMesh(makeBoxMesh(Vector3(0, 0.8f, 0), Vector3(0.9f, 0.4f, 2.0f)));
    // Each wheel its own shape: parts lie in their own space, and identical triangles of
    // two parts would leave the file as one.
    scene.addMesh(makeBoxMesh(Vector3(0, 0, 0), Vector3(0.15f, 0.35f, 0.35f)));
    scene.addMesh(makeBoxMesh(Vector3(0, 0, 0), Vector3(0.15f, 0.3f, 0.3f)));
    scene.addTransform("root_bundledMesh");
    scene.addTransform("root_bundledMesh|geom0");
    scene.addTransform("root_bundledMesh|geom0|lod0");
    scene.addMeshInstance("root_bundledMesh|geom0|lod0|body", 0);
    Matrix left;
    // Each wheel is offset 0.95 to one side of the body; the two offsets differ only in the sign
    // of x.
    left.setTranslation(Vector3(0.95f, 0.35f, 1.3f));
    Matrix right;
    right.setTranslation(Vector3(-0.95f, 0.35f, 1.3f));
    // The wheel paths nest under body, and each wheel instance has its own mesh and offset.
    scene.addMeshInstance("root_bundledMesh|geom0|lod0|body|wheel_l", 1, left);
    scene.addMeshInstance("root_bundledMesh|geom0|lod0|body|wheel_r", 2, right);
    ASSERT_TRUE(scene.write(dir.file("jeep.scene")));
    ASSERT_TRUE(MaterialFileWriter()
                    .object("mesh0")
                    .material({0, "paint", "BundledMesh.fx", "Base", {"textures/jeep_c.dds", "textures/jeep_n.dds"}})
                    .object("mesh1")
                    .material({0, "tyre", "BundledMesh.fx", "Base", {"textures/tyre_c.dds"}})
                    .object("mesh2")
                    .material({0, "tyre", "BundledMesh.fx", "Base", {"textures/tyre_c.dds"}})
                    .write(dir.file("jeep.material")));
    const testsupport::ProgramResult cook =
        testsupport::runProgram("scenecook", {dir.file("jeep.scene")}, dir.path().string());
    ASSERT_EQ(cook.exitCode, 0) << cook.output;
    const std::string meshPath = dir.file("meshes/jeep.bundledmesh");
    const DecodedStaticMesh file = decodeBundledMesh(testsupport::readFileBytes(meshPath));
    ASSERT_EQ(file.lods.size(), 1u);
    const std::vector<json> lines = runLines(dir, importCall(meshPath, 0, 1));
    ASSERT_EQ(lines.size(), 1u);
    const json& lod = childNamed(childNamed(lines[0]["result"], "geom0"), "lod0");
    json names = json::array();
    for (const json& node : lod["children"])
        names.push_back(node["name"]);
    // The nodes come out in part order, one per blend index.
    EXPECT_EQ(names, json::array({"0", "1", "2"}));
    // Uses scale 1 and one texture set.
    expectLodMatches(file, file.lods[0].materials, 0, lod, 1, 1);

    // One sub-material per material of the file, named after its technique ("Default"
    // for none).
    const json& subs = lines[0]["materials"][0]["subs"];
    ASSERT_EQ(subs.size(), file.lods[0].materials.size());
    for (size_t m = 0; m < subs.size(); ++m)
    {
        const std::string& technique = file.lods[0].materials[m].technique;
        // A technique that is empty is named "Default".
        EXPECT_EQ(subs[m]["name"], technique.empty() ? "Default" : technique);
    }
}

// The sample soldier: its triangles go to the nodes of their first corner's first bone.
TEST(MaxbridgeImportRun, SkinnedMeshFromScenecook)
{
    testsupport::TempDir dir;
    // samplescenes writes its raw scenes into dir, and the soldier is then cooked inside its own
    // folder.
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    const std::string soldier = dir.file("rawdata/soldier/");
    const testsupport::ProgramResult cook = testsupport::runProgram("scenecook", {soldier + "soldier.scene"}, soldier);
    ASSERT_EQ(cook.exitCode, 0) << cook.output;
    const std::string meshPath = soldier + "meshes/soldier.skinnedmesh";

    // The head, then the one LOD block (bounds, skin parts of bone ids and matrices)
    // and its materials, which carry no alpha mode and no bounds.
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(meshPath);
    testsupport::ByteReader in(bytes);
    DecodedMeshHead file;
    readMeshHead(in, file);
    ASSERT_EQ(file.lodCounts, std::vector<uint32_t>{1});
    // Skips the 24 bounds bytes named in the comment above.
    in.readString(24);
    const uint32_t parts = in.read<uint32_t>();
    std::string boneLines;
    for (uint32_t p = 0; p < parts; ++p)
    {
        const uint32_t bones = in.read<uint32_t>();
        // Rebuilds the importer's console listing: each part's bone count with the file offset
        // just after it, then each bone's index; each bone is followed by 64 skipped bytes.
        boneLines += "    part" + std::to_string(p) + "_numBones: " + std::to_string(bones) + " // @" +
                     std::to_string(in.position()) + "\n";
        for (uint32_t b = 0; b < bones; ++b)
        {
            boneLines += "       " + std::to_string(b) + "_bnIndex: " + std::to_string(in.read<int32_t>()) + "\n";
            in.readString(64);
        }
    }
    std::vector<DecodedMaterial> materials(in.read<uint32_t>());
    for (DecodedMaterial& material : materials)
        material = readMaterial(in, false, false);
    // With no bytes left over, the layout read here covers the whole file.
    ASSERT_EQ(in.remaining(), 0u);

    std::vector<std::string> consoles;
    const std::vector<json> lines = runLines(dir, importCall(meshPath, 0, 1), &consoles);
    ASSERT_EQ(lines.size(), 1u);
    // The console must end with the texture-set count, the rebuilt bone listing and a blank line.
    EXPECT_TRUE(consoles[0].ends_with(" numUvChans: 1\n" + boneLines + "\n")) << consoles[0];
    const json& lod = childNamed(childNamed(lines[0]["result"], "geom0"), "lod0");
    // Triangles have to land on at least two different first-corner bones, so the mesh is really
    // split.
    EXPECT_GE(lod["children"].size(), 2u);
    expectLodMatches(file, materials, 0, lod, 1, 1);

    // SkinnedMesh.fx with a colour and a normal map: the colour map is diffuse, the
    // normal map goes nowhere (a third texture would make it bump).
    ASSERT_EQ(materials.size(), 1u);
    ASSERT_EQ(materials[0].textures.size(), 2u);
    const json& sub = lines[0]["materials"][0]["subs"][0];
    EXPECT_EQ(sub["name"], materials[0].technique.empty() ? "Default" : materials[0].technique);
    EXPECT_EQ(sub["maps"], json::array({{{"slot", 1}, {"file", materials[0].textures[0]}, {"alphaSource", 3}}}));
}

TEST(MaxbridgeImportRun, BundledAndSkinnedMeshes)
{
    testsupport::TempDir dir;
    TestMeshFile bundled;
    bundled.kind = MeshKind::Bundled;
    bundled.version = 10;
    // Three keys with three vertices each: a position of (key, i, 0.5), texture coordinates of (i,
    // 0.25) and a blend index of key, so each triangle stays within one key.
    for (uint8_t key : {0, 1, 2})
        for (float i : {0.f, 1.f, 2.f})
            bundled.vertices.push_back({{float(key), i, 0.5f}, {0, 1, 0}, {{i, 0.25f}}, key});
    bundled.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    bundled.geoms = {{TestLod{{{"BundledMesh.fx", "Base", {"jeep_c.dds", "jeep_n.dds", "jeep_s.dds"}, 0, 0, 9}}, {}}}};
    testsupport::writeFileBytes(dir.file("jeep.bundledmesh"), bundled.bytes());

    TestMeshFile skinned;
    skinned.kind = MeshKind::Skinned;
    // A single skinned triangle whose positions and texture coordinates are easy to trace through
    // the axis swap and the v flip.
    skinned.vertices = {{{1, 2, 3}, {0, 1, 0}, {{0, 0}}, 0}, {{4, 5, 6}, {0, 1, 0}, {{1, 0}}, 0},
                        {{7, 8, 9}, {0, 1, 0}, {{0, 1}}, 0}};
    skinned.indices = {0, 1, 2};
    skinned.geoms = {{TestLod{{{"SkinnedMesh.fx", "Humanskin", {"diffuse.dds", "Common\\Textures\\SpecularLUT_pow36.dds", "X.dds"}, 0, 0, 3}},
                              {{0, 1}}}}};
    testsupport::writeFileBytes(dir.file("soldier.skinnedmesh"), skinned.bytes());

    const std::vector<json> lines =
        runLines(dir, importCall(dir.file("jeep.bundledmesh"), 0, 1) + importCall(dir.file("soldier.skinnedmesh"), 0, 1));
    ASSERT_EQ(lines.size(), 2u);

    const json& jeepLod = childNamed(childNamed(lines[0]["result"], "geom0"), "lod0");
    ASSERT_EQ(jeepLod["children"].size(), 3u);
    for (int key = 0; key < 3; ++key)
    {
        const json& part = jeepLod["children"][size_t(key)];
        EXPECT_EQ(part["name"], std::to_string(key));
        // (key, i, 0.5) swaps y and z into (key, 0.5, i); for example, key 1 with i 2 gives (1,
        // 0.5, 2).
        EXPECT_EQ(part["verts"], json::array({point(float(key), 0.5f, 0), point(float(key), 0.5f, 1),
                                              point(float(key), 0.5f, 2)}));
        // Indices 0, 1, 2 come back as v [2, 1, 0], because the corners are reversed.
        EXPECT_EQ(part["faces"][0]["v"], json::array({2, 1, 0}));
    }
    // Not StaticMesh.fx: the first texture is diffuse, the second bump.
    EXPECT_EQ(lines[0]["materials"][0]["subs"][0]["maps"],
              json::parse(R"([{"slot":1,"file":"jeep_c.dds","alphaSource":3},{"slot":8,"file":"jeep_n.dds","alphaSource":3}])"));

    const json& soldier = childNamed(childNamed(childNamed(lines[1]["result"], "geom0"), "lod0"), "0");
    // (1, 2, 3) becomes (1, 3, 2) at scale 1.
    EXPECT_EQ(soldier["verts"], json::array({point(1, 3, 2), point(4, 6, 5), point(7, 9, 8)}));
    // v is flipped: (0, 0) gives (0, 1, 0) and (0, 1) gives (0, 0, 0).
    EXPECT_EQ(soldier["maps"][0]["verts"], json::array({point(0, 1, 0), point(1, 1, 0), point(0, 0, 0)}));
    // The specular lookup texture moves the third texture to slot 5; nothing goes to slot 8.
    EXPECT_EQ(lines[1]["materials"][0]["subs"][0],
              json::parse(R"({"name":"Humanskin","maps":[{"slot":1,"file":"diffuse.dds","alphaSource":3},
                                                          {"slot":5,"file":"X.dds","alphaSource":3}]})"));
}

TEST(MaxbridgeImportRun, FailedImportsGiveNoNode)
{
    testsupport::TempDir dir;
    TestMeshFile valid;
    valid.vertices = {{{1, 2, 3}, {0, 1, 0}, {{0, 0}}, 0}};
    testsupport::writeFileBytes(dir.file("rock.mesh"), valid.bytes());
    std::vector<std::string> consoles;
    const std::vector<json> lines =
        runLines(dir, importCall(dir.file("rock.mesh"), 0, 1) + importCall(dir.file("absent.staticmesh"), 0, 1) + "[37]\n",
                 &consoles);
    ASSERT_EQ(lines.size(), 3u);
    // A failed import still reports status 1 with a null result; 0 is importMeshFile's id.
    EXPECT_EQ(lines[0], json::parse(R"({"id":0,"status":1,"result":null})"));
    EXPECT_EQ(lines[1], json::parse(R"({"id":0,"status":1,"result":null})"));
    // The unknown id is echoed back with status -1 and no result field.
    EXPECT_EQ(lines[2], json::parse(R"({"id":37,"status":-1})"));
    EXPECT_TRUE(consoles[0].ends_with("meshType: 4294967295\nERROR! Unsupported type meshType: 4294967295\n"))
        << consoles[0];
    EXPECT_TRUE(consoles[1].ends_with("ERROR! FILE OPEN FAILED!\n")) << consoles[1];
    EXPECT_EQ(consoles[2], "") << "a call that prints nothing has an empty console";
}
