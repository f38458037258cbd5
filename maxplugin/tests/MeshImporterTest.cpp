/*
 * Tests the mesh importer end to end. TestMeshFile images are written into a temporary directory,
 * importMeshFile reads them into an InMemoryHost, and the tests walk the resulting node tree and
 * materials and compare the captured console text. The tree is the root, then one node per geom,
 * one per LOD, and one mesh node per group of triangles that share a blend index. Other tests call
 * readMeshFile or importTextureSlots directly, to pin down error messages and texture-slot rules
 * without the host. Import bundles what one run needs, and child, childNames and onlyMesh step
 * through the tree.
 */
#include "maxplugin/host/InMemoryHost.h"
#include "maxplugin/import/ImportMaterials.h"
#include "maxplugin/import/MeshImporter.h"
#include "maxplugin/tests/MeshFileBytes.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Builds a vertex with an up normal and, by default, one UV pair at (0, 0); the blend index
// decides which group node receives triangles starting at this vertex.
TestVertex vertex(std::array<float, 3> position, uint8_t blendIndex = 0, std::vector<std::array<float, 2>> uvs = {{0, 0}})
{
    return {position, {0, 1, 0}, uvs, blendIndex};
}

// One geom, one LOD, one triangle of one material with textures A, B, C.
TestMeshFile oneTriangle(MeshKind kind)
{
    TestMeshFile file;
    file.kind = kind;
    // Bundled images are built as version 10 and the others as version 11, which for static images
    // adds per-material bounds.
    file.version = kind == MeshKind::Bundled ? 10 : 11;
    file.vertices = {{{1, 2, 3}, {0, 1, 0}, {{0.25f, 0.75f}}, 0},
                     {{4, 5, 6}, {1, 0, 0}, {{0.5f, 0.5f}}, 0},
                     {{7, 8, 9}, {0, 0, 1}, {{1, 0}}, 0}};
    file.indices = {0, 1, 2};
    TestLod lod;
    lod.materials = {{"StaticMesh.fx", "Base", {"A", "B", "C"}, 0, 0, 3}};
    if (kind == MeshKind::Skinned)
        lod.skinParts = {{3, 7}};
    file.geoms = {{lod}};
    return file;
}

// Members are built in declaration order, so the directory exists before the constructor writes
// into it. root stays null when the import is refused, and console keeps everything the importer
// printed.
struct Import
{
    testsupport::TempDir dir;
    InMemoryHost host;
    std::ostringstream console;
    HostNode* root = nullptr;

    Import(const TestMeshFile& file, const std::string& name, int mode = 0, float scale = 1)
    {
        testsupport::writeFileBytes(dir.file(name), file.bytes());
        root = importMeshFile(host, dir.file(name), mode, scale, console);
    }
    // Writes the bytes unchanged, for images TestMeshFile cannot produce, such as truncated ones,
    // and imports them with mode 0 and scale 1.
    Import(const std::vector<uint8_t>& bytes, const std::string& name)
    {
        testsupport::writeFileBytes(dir.file(name), bytes);
        root = importMeshFile(host, dir.file(name), 0, 1, console);
    }
};

const HostNode& child(const HostNode& node, size_t index)
{
    // at() makes a missing child throw instead of reading past the list.
    return *node.children.at(index);
}

std::vector<std::string> childNames(const HostNode& node)
{
    std::vector<std::string> names;
    for (const HostNode* c : node.children)
        names.push_back(c->name);
    return names;
}

// The only mesh node of a one-geom, one-LOD, one-group import.
const HostNode& onlyMesh(const HostNode& root)
{
    // Takes the root's first geom and then its first LOD; an extra group node only fails the
    // expectation, and the first child is still returned.
    const HostNode& lod = child(child(root, 0), 0);
    EXPECT_EQ(lod.children.size(), 1u);
    return child(lod, 0);
}

} // namespace

TEST(MeshImporter, RebuildsAStaticMeshWithItsMaterial)
{
    Import run(oneTriangle(MeshKind::Static), "rock.staticmesh", 0, 2);
    ASSERT_NE(run.root, nullptr) << run.console.str();
    // The transcript lists the path, the kind number, the version, the geom and LOD counts, the
    // primitive type and the vertex format.
    EXPECT_EQ(run.console.str(), "*************************\nimport: " + run.dir.file("rock.staticmesh") +
                                     "\nmeshType: 0\nminorVersion: 11\nnumGeoms: 1\n  lodCnt[0]: 1\n"
                                     "   PrimitiveType: TRIANGLELIST\n numVertices: 3\n numUvChans: 1\n\n\n");

    const HostNode& root = *run.root;
    EXPECT_EQ(root.name, "root_staticMesh");
    ASSERT_TRUE(root.isDummy());
    // The dummy box is the LOD bounds of -1 to 1 multiplied by the scale of 2.
    EXPECT_EQ(root.dummyBox->min, (HostPoint3{-2, -2, -2}));
    EXPECT_EQ(root.dummyBox->max, (HostPoint3{2, 2, 2}));
    EXPECT_EQ(childNames(root), std::vector<std::string>{"geom0"});
    EXPECT_EQ(childNames(child(root, 0)), std::vector<std::string>{"lod0"});
    EXPECT_EQ(childNames(child(child(root, 0), 0)), std::vector<std::string>{"0"});

    const HostNode& node = onlyMesh(root);
    EXPECT_FALSE(node.isDummy());
    const HostTriMesh& mesh = node.mesh;
    // Scaled by 2, y and z swapped.
    EXPECT_EQ(mesh.verts, (std::vector<HostPoint3>{{2, 6, 4}, {8, 12, 10}, {14, 18, 16}}));
    ASSERT_EQ(mesh.faces.size(), 1u);
    // File indexes 0, 1, 2 come out as 2, 1, 0, so every triangle's winding is reversed.
    EXPECT_EQ(mesh.faces[0].v, (HostTriangle{2, 1, 0}));
    EXPECT_EQ(mesh.faces[0].smoothing, 1u);
    EXPECT_EQ(mesh.faces[0].materialId, 0);
    EXPECT_EQ(mesh.faces[0].edgeVisible, (std::array<bool, 3>{true, true, true}));
    // Normals get the same y/z swap without scaling, so (0, 1, 0) becomes (0, 0, 1), and they use
    // the reversed face as well.
    EXPECT_EQ(mesh.normals, (std::vector<HostPoint3>{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh.normalFaces, std::vector<HostTriangle>{(HostTriangle{2, 1, 0})});
    EXPECT_EQ(mesh.normalSpecFlags, 0x20u);
    // numMaps counts channel 0 too, so one UV set gives 2, while only channel 1 holds data.
    EXPECT_EQ(mesh.numMaps, 2);
    ASSERT_EQ(mesh.maps.size(), 1u);
    EXPECT_EQ(mesh.maps[0].channel, 1);
    // V is flipped to 1 - v: (0.25, 0.75) becomes (0.25, 0.25) and (1, 0) becomes (1, 1).
    EXPECT_EQ(mesh.maps[0].verts, (std::vector<HostPoint3>{{0.25f, 0.25f, 0}, {0.5f, 0.5f, 0}, {1, 1, 0}}));
    EXPECT_EQ(mesh.maps[0].faces, std::vector<HostTriangle>{(HostTriangle{2, 1, 0})});

    // StaticMesh.fx: A and B in slots 1 and 2, the last texture unmapped.
    ASSERT_EQ(run.host.multiMaterials().size(), 1u);
    const HostMaterial& multi = *run.host.multiMaterials()[0];
    // The file gets one multi-material named QornObject, holding one sub-material per file
    // material named after its technique.
    EXPECT_EQ(node.material, &multi);
    EXPECT_EQ(multi.name, "QornObject");
    ASSERT_EQ(multi.subs.size(), 1u);
    EXPECT_EQ(multi.subs[0]->name, "Base");
    ASSERT_EQ(multi.subs[0]->texmaps.size(), 2u);
    // Each texmap entry pairs a slot number with its texture map.
    EXPECT_EQ(multi.subs[0]->texmaps[0].first, 1);
    EXPECT_EQ(multi.subs[0]->texmaps[0].second->mapName, "A");
    EXPECT_EQ(multi.subs[0]->texmaps[0].second->alphaSource, 3);
    EXPECT_EQ(multi.subs[0]->texmaps[1].first, 2);
    EXPECT_EQ(multi.subs[0]->texmaps[1].second->mapName, "B");
}

TEST(MeshImporter, GroupsTrianglesByTheBlendIndexOfTheirFirstCorner)
{
    TestMeshFile file = oneTriangle(MeshKind::Bundled);
    file.vertices.clear();
    for (uint8_t key : {0, 1, 2})
        for (float i : {0.f, 1.f, 2.f})
            file.vertices.push_back(vertex({float(key), i, 0}, key));
    // The last triangle starts at a vertex of blend index 1 and so joins group 1.
    file.indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 0, 1};
    // The first material covers the first nine indexes, the second the last triangle.
    file.geoms = {{TestLod{{{"Bundled.fx", "", {}, 0, 0, 9}, {"Bundled.fx", "", {}, 0, 9, 3}}, {}}}};
    Import run(file, "crate.bundledmesh");
    ASSERT_NE(run.root, nullptr) << run.console.str();

    const HostNode& lod = child(child(*run.root, 0), 0);
    // There is one mesh node per blend index, named after the index.
    ASSERT_EQ(childNames(lod), (std::vector<std::string>{"0", "1", "2"}));
    const HostTriMesh& one = child(lod, 1).mesh;
    // Vertices 3, 4, 5, then 0 and 1 of the last triangle, in order of first use.
    EXPECT_EQ(one.verts, (std::vector<HostPoint3>{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {0, 0, 0}, {0, 0, 1}}));
    ASSERT_EQ(one.faces.size(), 2u);
    // Local indexes follow first use: vertex 3 is 0, vertex 0 becomes 3 and vertex 1 becomes 4,
    // and the reversed winding turns 3, 0, 1 into 4, 3, 0.
    EXPECT_EQ(one.faces[0].v, (HostTriangle{2, 1, 0}));
    EXPECT_EQ(one.faces[1].v, (HostTriangle{4, 3, 0}));
    EXPECT_EQ(one.faces[0].materialId, 0);
    EXPECT_EQ(one.faces[1].materialId, 1);  // the second material
    // An empty technique name gives a sub-material called Default.
    EXPECT_EQ(run.host.multiMaterials()[0]->subs[0]->name, "Default");
}

// Groups whose keys skip a number keep their triangles: each group has its node.
TEST(MeshImporter, EveryGroupGetsItsNodeInKeyOrder)
{
    TestMeshFile file = oneTriangle(MeshKind::Bundled);
    file.vertices = {vertex({0, 0, 0}, 2), vertex({1, 0, 0}, 2), vertex({2, 0, 0}, 2), vertex({0, 1, 0}, 0),
                     vertex({1, 1, 0}, 0), vertex({2, 1, 0}, 0)};
    file.indices = {0, 1, 2, 3, 4, 5};
    // Geom 0's six indexes form groups 2 and 0. Geom 1 reuses indexes 0 to 2 with base vertex 3,
    // so it reads vertices 3 to 5, all of blend index 0.
    file.geoms = {{TestLod{{{"Bundled.fx", "t", {}, 0, 0, 6}}, {}}}, {TestLod{{{"Bundled.fx", "t", {}, 3, 0, 3}}, {}}}};
    Import run(file, "crate.bundledmesh");
    ASSERT_NE(run.root, nullptr) << run.console.str();
    EXPECT_EQ(childNames(*run.root), (std::vector<std::string>{"geom0", "geom1"}));
    // Nodes follow key order, 0 before 2, even though the file reaches key 2 first.
    EXPECT_EQ(childNames(child(child(*run.root, 0), 0)), (std::vector<std::string>{"0", "2"}));
    // The second geom's material is material 2, and its base vertex moves its indexes.
    const HostNode& second = child(child(child(*run.root, 1), 0), 0);
    EXPECT_EQ(second.name, "0");
    // Material ids keep counting across geoms, so the only material of geom 1 has id 1.
    EXPECT_EQ(second.mesh.faces.at(0).materialId, 1);
    // Vertex 3 at (0, 1, 0) after the y/z swap.
    EXPECT_EQ(second.mesh.verts.at(0), (HostPoint3{0, 0, 1}));
}

TEST(MeshImporter, ReadsSkinnedMeshesAndPrintsTheirBones)
{
    TestMeshFile file = oneTriangle(MeshKind::Skinned);
    file.geoms[0][0].materials[0].effect = "Skin.fx";
    file.geoms[0][0].materials[0].textures = {"diffuse.dds", "common\\textures\\specularlut_POW36.dds", "X.dds"};
    Import run(file, "soldier.SkinnedMesh");
    ASSERT_NE(run.root, nullptr) << run.console.str();
    // No word after the indexes, so no empty line there; the bone count ends at byte 299:
    // 29 header bytes, 4 + 7 * 8 declaration, 12 format words, 3 * 52 vertex bytes,
    // 4 + 6 index bytes, 24 bounds and the part and bone counts.
    EXPECT_NE(run.console.str().find("meshType: 2\n"), std::string::npos);
    EXPECT_NE(run.console.str().find(" numUvChans: 1\n    part0_numBones: 2 // @299\n       0_bnIndex: 3\n"
                                     "       1_bnIndex: 7\n\n"),
              std::string::npos)
        << run.console.str();
    const HostMaterial& sub = *run.host.multiMaterials().at(0)->subs.at(0);
    // The specular lookup path, matched regardless of case, gets no slot: diffuse.dds takes slot 1
    // and X.dds slot 5.
    ASSERT_EQ(sub.texmaps.size(), 2u);
    EXPECT_EQ(sub.texmaps[0].first, 1);
    EXPECT_EQ(sub.texmaps[0].second->mapName, "diffuse.dds");
    EXPECT_EQ(sub.texmaps[1].first, 5);
    EXPECT_EQ(sub.texmaps[1].second->mapName, "X.dds");
}

TEST(MeshImporter, TextureSlotsFollowTheEffect)
{
    struct Case
    {
        const char* effect;
        std::vector<std::string> textures;
        std::vector<std::pair<int, size_t>> slots;
    };
    // Each case lists (slot, texture index) pairs, and the effect name is matched regardless of
    // case. Static mesh effects put the textures in slots 1, 2, 3 and leave the last one unmapped,
    // so a single texture maps nothing. Other effects map nothing for one texture, slot 1 for two,
    // add slot 8 for the second of three, and give the fourth of four slot 5. A backslash specular
    // lookup path as the second texture sends the third texture to slot 5 instead, while the same
    // path with forward slashes counts as an ordinary texture.
    const Case cases[] = {
        {"staticmesh.FX", {"a", "b", "c", "d"}, {{1, 0}, {2, 1}, {3, 2}}},
        {"StaticMesh.fx", {"a"}, {}},
        {"Other.fx", {"a"}, {}},
        {"Other.fx", {"a", "b"}, {{1, 0}}},
        {"Other.fx", {"a", "b", "c"}, {{1, 0}, {8, 1}}},
        {"Other.fx", {"a", "b", "c", "d"}, {{1, 0}, {8, 1}, {5, 3}}},
        {"Other.fx", {"a", "Common\\Textures\\SpecularLUT_pow36.dds", "c", "d"}, {{1, 0}, {5, 2}}},
        {"Other.fx", {"a", "Common/Textures/SpecularLUT_pow36.dds", "c"}, {{1, 0}, {8, 1}}},
    };
    for (const Case& c : cases)
    {
        MeshFileMaterial material;
        material.effect = c.effect;
        material.textures = c.textures;
        EXPECT_EQ(importTextureSlots(material), c.slots) << c.effect << " " << c.textures.size();
    }
}

TEST(MeshImporter, LightmapModeTakesOnlyTheLastSetIntoChannelNine)
{
    TestMeshFile file = oneTriangle(MeshKind::Static);
    file.uvSets = 2;
    for (TestVertex& v : file.vertices)
        v.uvs.push_back({0.5f, 0.25f});
    // Every nonzero mode tried here, 1, 5 and -1, imports for lightmaps. That means no material,
    // numMaps 10, and only the last UV set, v-flipped from (0.5, 0.25) to (0.5, 0.75), in channel
    // 9.
    for (int mode : {1, 5, -1})
    {
        Import run(file, "rock.staticmesh", mode);
        ASSERT_NE(run.root, nullptr) << run.console.str();
        const HostNode& node = onlyMesh(*run.root);
        EXPECT_EQ(node.material, nullptr);
        EXPECT_TRUE(run.host.multiMaterials().empty());
        EXPECT_EQ(node.mesh.numMaps, 10);
        ASSERT_EQ(node.mesh.maps.size(), 1u);
        EXPECT_EQ(node.mesh.maps[0].channel, 9);
        EXPECT_EQ(node.mesh.maps[0].verts, (std::vector<HostPoint3>(3, {0.5f, 0.75f, 0})));
        EXPECT_EQ(node.mesh.maps[0].faces, std::vector<HostTriangle>{(HostTriangle{2, 1, 0})});
    }

    // Without texture coordinates channel 9 is there, empty; a full import has channel 0 only.
    file.uvSets = 0;
    Import lightmap(file, "rock.staticmesh", 1);
    ASSERT_NE(lightmap.root, nullptr) << lightmap.console.str();
    const HostTriMesh& mesh = onlyMesh(*lightmap.root).mesh;
    EXPECT_EQ(mesh.numMaps, 10);
    ASSERT_EQ(mesh.maps.size(), 1u);
    EXPECT_EQ(mesh.maps[0].channel, 9);
    EXPECT_TRUE(mesh.maps[0].verts.empty());
    EXPECT_TRUE(mesh.maps[0].faces.empty());
    Import full(file, "rock.staticmesh", 0);
    ASSERT_NE(full.root, nullptr);
    EXPECT_EQ(onlyMesh(*full.root).mesh.numMaps, 1);
    EXPECT_TRUE(onlyMesh(*full.root).mesh.maps.empty());
}

TEST(MeshImporter, ReadsTheLodBlocksOfEveryVersion)
{
    const std::pair<MeshKind, const char*> kinds[] = {
        {MeshKind::Static, "a.staticmesh"}, {MeshKind::Bundled, "a.bundledmesh"}, {MeshKind::Skinned, "a.skinnedmesh"}};
    // Versions 4, 6 and 5 exercise the extra pre-10 LOD fields for every kind, and 10 and 11 the
    // newer layout; of these, only version 5 prints the warning.
    for (const auto& [kind, name] : kinds)
        for (uint32_t version : {4u, 6u, 10u, 11u, 5u})
        {
            TestMeshFile file = oneTriangle(kind);
            file.version = version;
            Import run(file, name);
            ASSERT_NE(run.root, nullptr) << name << " " << version << run.console.str();
            EXPECT_EQ(onlyMesh(*run.root).mesh.verts.size(), 3u);
            EXPECT_EQ(run.console.str().find("WARNING! This importer was written for version 4, 10 or 11 only!!\n") !=
                          std::string::npos,
                      version == 5)
                << version;
        }
}

TEST(MeshImporter, WarnsAboutOddPrimitiveTypesAndManyUvSetsAndGoesOn)
{
    TestMeshFile file = oneTriangle(MeshKind::Static);
    // Primitive type 5 prints as TRIANGLESTRIP together with an error, yet the import goes on and
    // still yields a mesh.
    file.primitiveType = 5;
    file.uvSets = 9;
    for (TestVertex& v : file.vertices)
        v.uvs.resize(9, {0.5f, 0.5f});
    Import run(file, "rock.staticmesh");
    ASSERT_NE(run.root, nullptr) << run.console.str();
    EXPECT_NE(run.console.str().find("   PrimitiveType: TRIANGLESTRIP\nERROR! unsupported primitve type[5]: "
                                     "TRIANGLESTRIP\n numVertices: 3\n numUvChans: 9\n"
                                     "WARNING! More than 8 UV channels found in mesh!\n"),
              std::string::npos)
        << run.console.str();
    // Nine UV sets print the warning, and the mesh ends up with numMaps 9.
    EXPECT_EQ(onlyMesh(*run.root).mesh.numMaps, 9);

    file.primitiveType = 9;
    file.uvSets = 1;
    Import unnamed(file, "rock.staticmesh");
    ASSERT_NE(unnamed.root, nullptr);
    // A primitive type with no name prints as UNKNOWN.
    EXPECT_NE(unnamed.console.str().find("ERROR! unsupported primitve type[9]: UNKNOWN\n"), std::string::npos);
}

TEST(MeshImporter, RefusesFilesItCannotOpenOrWhoseKindItDoesNotKnow)
{
    const std::vector<uint8_t> valid = oneTriangle(MeshKind::Static).bytes();
    struct Case
    {
        std::string name;
        bool write;
        std::string lastLine;
    };
    // Extensions of no known kind report meshType 4294967295, and .collisionmesh reports 3 but is
    // still refused. A missing file or a directory fails only when opened, after meshType 0 is
    // printed.
    const Case cases[] = {
        {"rock.mesh", true, "ERROR! Unsupported type meshType: 4294967295\n"},
        {"rock", true, "ERROR! Unsupported type meshType: 4294967295\n"},
        {"rock.collisionmesh", true, "ERROR! Unsupported type meshType: 3\n"},
        {"absent.staticmesh", false, "meshType: 0\nERROR! FILE OPEN FAILED!\n"},
        {"", false, "meshType: 0\nERROR! FILE OPEN FAILED!\n"},  // the directory itself
    };
    for (const Case& c : cases)
    {
        testsupport::TempDir dir;
        // With an empty name the path is a directory named x.staticmesh.
        const std::string path = c.name.empty() ? dir.file("x.staticmesh") : dir.file(c.name);
        if (c.name.empty())
            std::filesystem::create_directory(path);
        else if (c.write)
            testsupport::writeFileBytes(path, valid);
        InMemoryHost host;
        std::ostringstream console;
        EXPECT_EQ(importMeshFile(host, path, 0, 1, console), nullptr) << c.name;
        const std::string text = console.str();
        // Compares only the tail of the console text; std::min keeps substr in range when the text
        // is shorter than the expected line.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.lastLine.size())), c.lastLine) << text;
        // A refused import leaves no node in the host.
        EXPECT_TRUE(host.nodes().empty());
    }
}

TEST(MeshImporter, FailsCleanlyOnEveryTruncatedPrefix)
{
    for (MeshKind kind : {MeshKind::Static, MeshKind::Bundled, MeshKind::Skinned})
    {
        const std::vector<uint8_t> bytes = oneTriangle(kind).bytes();
        // Every length short of the full image, from 0 up and for each kind, must fail with an
        // error saying a read ran past the end.
        for (size_t size = 0; size < bytes.size(); ++size)
        {
            MeshFileContents file;
            std::ostringstream console;
            std::string error;
            EXPECT_FALSE(readMeshFile(std::span(bytes.data(), size), kind, console, file, error)) << size;
            EXPECT_NE(error.find("past"), std::string::npos) << size << ": " << error;
        }
    }
    std::vector<uint8_t> bytes = oneTriangle(MeshKind::Static).bytes();
    // Dropping the last byte cuts into the material bounds of the static v11 image, its final
    // field.
    bytes.resize(bytes.size() - 1);
    Import cut(bytes, "rock.staticmesh");
    EXPECT_EQ(cut.root, nullptr);
    EXPECT_TRUE(cut.host.nodes().empty());
    // importMeshFile prints BAD MESH FILE, the path and the reader's message, returns null and
    // keeps no nodes.
    EXPECT_NE(cut.console.str().find("ERROR! BAD MESH FILE " + cut.dir.file("rock.staticmesh") +
                                     ": material bounds run past the end of the file\n"),
              std::string::npos)
        << cut.console.str();
}

TEST(MeshImporter, RefusesCorruptCountsNamesAndIndexes)
{
    // Byte positions in the one-triangle static file: the element count at 29, the
    // stride at 85, the vertex count at 89.
    auto patched = [](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = oneTriangle(MeshKind::Static).bytes();
        // Overwrites four bytes in host byte order, the same way bytes() writes them.
        std::memcpy(bytes.data() + at, &value, sizeof(value));
        return bytes;
    };
    auto edited = [](auto change) {
        TestMeshFile file = oneTriangle(MeshKind::Static);
        change(file);
        return file.bytes();
    };
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // The element count and the stride are read as signed, so 0x80000000 shows as -2147483648 and
    // 0xFFFFFFF0 as -16, while the geom count shows unsigned. Stride 20 is below the 48 the
    // declaration needs. Materials are numbered from 1. firstIndex 1 with three indexes ends at 4,
    // past the list of 3, and a count of 0xFFFFFFFF must not wrap back into range.
    const Case cases[] = {
        {patched(21, 0xFFFFFFFF), "geom count 4294967295 runs past the end of the file"},
        {patched(25, 0x10000000), "lod counts run past the end of the file"},
        {patched(29, 1), "vertex element count 1 leaves no position and normal"},
        {patched(29, 0x80000000), "vertex element count -2147483648 leaves no position and normal"},
        {patched(29, 0x7FFFFFFF), "vertex element count 2147483647 runs past the end of the file"},
        {patched(85, 20), "vertex stride 20 does not hold the elements of the vertex declaration"},
        {patched(85, 0xFFFFFFF0), "vertex stride -16 does not hold"},
        {patched(89, 0x7FFFFFFF), "vertex count 2147483647 runs past the end of the file"},
        {edited([](TestMeshFile& f) { f.geoms[0][0].materials[0].technique = std::string(512, 't'); }),
         "technique name has a length of 512 (0 to 511 allowed)"},
        {edited([](TestMeshFile& f) { f.indices = {0, 1, 3}; }), "material 1: index 2 addresses vertex 3 of 3"},
        {edited([](TestMeshFile& f) { f.geoms[0][0].materials[0].baseVertex = -1; }),
         "material 1: index 0 addresses vertex -1 of 3"},
        {edited([](TestMeshFile& f) { f.geoms[0][0].materials[0].firstIndex = 1; }),
         "material 1: its index range passes the index list"},
        {edited([](TestMeshFile& f) { f.geoms[0][0].materials[0].indexCount = 0xFFFFFFFF; }),
         "material 1: its index range passes the index list"},
    };
    for (const Case& c : cases)
    {
        MeshFileContents file;
        std::ostringstream console;
        std::string error;
        EXPECT_FALSE(readMeshFile(c.bytes, MeshKind::Static, console, file, error)) << c.error;
        // Only the start of each message is compared, so the reader may add detail after it.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
    // A technique of 511 characters is read, and the sub-material takes its first 250.
    Import longName(edited([](TestMeshFile& f) { f.geoms[0][0].materials[0].technique = std::string(511, 't'); }),
                    "rock.staticmesh");
    ASSERT_NE(longName.root, nullptr) << longName.console.str();
    EXPECT_EQ(longName.host.multiMaterials()[0]->subs[0]->name, std::string(250, 't'));
}
