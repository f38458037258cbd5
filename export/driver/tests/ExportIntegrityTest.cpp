/*
 * Checks that exportScene either writes a full set of files or changes nothing on disk. It
 * compares snapshots of the temporary directory before and after failing exports of static meshes,
 * bundled meshes, skeletons and animations. Some scenes are built in memory with TestScene; others
 * go through a scene file and a material file and are parsed back, so the loader is exercised too.
 * It also checks that non-finite values fail an export with the node named and a count of bad
 * values, that such values are ignored where no output reads them, and that normals survive a box
 * scaled to 1e12.
 */
#include "export/context/ExportErrorList.h"
#include "export/driver/SceneExport.h"
#include "export/mesh/tests/StaticMeshFileDecoder.h"
#include "foundation/testing/DirectorySnapshot.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/LoadedScene.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

namespace
{

using testsupport::names;
using testsupport::Snapshot;
using testsupport::snapshot;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Exports under rawdata/objects/crate.scene, with the working directory (where the
// debug images go) above it.
class ExportIntegrity : public ::testing::Test
{
protected:
    // The working directory lies above rawdata, so the debug images land at the top of the
    // snapshot.
    ExportIntegrity() { std::filesystem::create_directories(m_dir.path() / "rawdata" / "objects"); }

    std::string scenePath() const { return m_dir.file("rawdata/objects/crate.scene"); }
    bool run(TestScene& scene) { return exportScene(scene.scene(), scenePath(), ProgressCallback(), -1); }

    testsupport::TempDir m_dir{true};
};

// geom0 with two lightmapped LODs; lod1 is built by the given function.
void buildStaticMesh(TestScene& scene, const std::function<void(TestScene&, SceneNode*)>& lod1)
{
    SceneNode* geom0 = scene.transform(scene.transform(scene.root(), "root_staticMesh"), "geom0");
    scene.transform(geom0, "geom0_LightmapSize_64");
    // lod0's quad is larger than the one the good lod1 uses.
    scene.mesh(scene.transform(geom0, "lod0"), "quad", quadMesh(scene.material("rock"), 0, 0, 2));
    lod1(scene, scene.transform(geom0, "lod1"));
}

} // namespace

TEST_F(ExportIntegrity, AFailedStaticMeshExportLeavesTheEarlierSetAsItWas)
{
    TestScene good;
    buildStaticMesh(good, [](TestScene& scene, SceneNode* lod) {
        scene.mesh(lod, "quad", quadMesh(scene.material("rock")));
    });
    ASSERT_TRUE(run(good)) << getExportErrorList().at(0);
    const Snapshot before = snapshot(m_dir.path());
    // The snapshot lists its names sorted and space-separated, including the debug images
    // samples.tga and uvs.tga in the working directory.
    EXPECT_EQ(names(before), "rawdata/objects/crate.con rawdata/objects/crate.nfo rawdata/objects/meshes/crate.samp "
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
             // 256 locators ahead of the mesh make it part 256.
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
        // The log shows lod0's samples were saved during this run, yet the directory must still
        // equal the earlier snapshot.
        EXPECT_NE(testsupport::readFileText("Log.txt").find("saveSamples:"), std::string::npos) << failure.name;
        EXPECT_TRUE(snapshot(m_dir.path()) == before) << failure.name << ": " << names(snapshot(m_dir.path()));
    }
}

// A scene file beside its material file, loaded and exported; true when the export
// succeeded.
bool exportSceneFile(const SceneFileWriter& writer, const MaterialFileWriter& materials, const std::string& path)
{
    // Each setup step reports failure through EXPECT without stopping; only the export's result is
    // returned.
    EXPECT_TRUE(writer.write(path));
    EXPECT_TRUE(materials.write(materialFileName(path)));
    SceneParse reader;
    EXPECT_EQ(reader.parseFile(path), 0);
    return exportScene(reader.getScene(), path, ProgressCallback(), -1);
}

// A crate of two LODs with a collision box; the failing one is larger (so its lod0
// samples differ) and gives lod1 a material the material file does not have.
bool exportCrate(const std::string& type, bool good, const std::string& path)
{
    SceneFileWriter writer;
    const float half = good ? 0.5f : 0.6f;
    writer.addMesh(makeBoxMesh(Vector3(), Vector3(half, half, half)));
    writer.addMesh(makeBoxMesh(Vector3(), Vector3(0.5f, 0.5f, 0.5f)));
    // The last argument is what gives the failing crate's lod1 a material missing from the
    // material file.
    writer.addMesh(makeBoxMesh(Vector3(), Vector3(0.5f, 0.5f, 0.5f), good ? 0 : 7));
    const std::string geom = "root_" + type + "|geom0";
    writer.addTransform("root_" + type);
    writer.addTransform(geom);
    writer.addTransform(geom + "|geom0_LightmapSize_64");
    writer.addTransform(geom + "|lod0");
    writer.addMeshInstance(geom + "|lod0|crate", 0);
    writer.addTransform(geom + "|lod0|crate|nonvis");
    writer.addMeshInstance(geom + "|lod0|crate|nonvis|col0", 1);
    writer.addTransform(geom + "|lod1");
    writer.addMeshInstance(geom + "|lod1|crate", 2);
    MaterialFileWriter materials;
    const MaterialSpec rock{0, "rock", "StaticMesh.fx", "Base", {"rock.dds"}};
    // The object names mesh0 to mesh2 match the order in which addMesh added the meshes.
    materials.object("mesh0").material(rock);
    materials.object("mesh1").material({0, "rock_collision", "StaticMesh.fx", "Collision", {"rock.dds"}});
    materials.object("mesh2").material(rock);
    return exportSceneFile(writer, materials, path);
}

// Two animated joints; the failing one has a rotation that is not finite in key 0.
bool exportJoints(const std::string& type, bool good, const std::string& path)
{
    SceneFileWriter writer;
    writer.addTransform("root_" + type);
    const Quaternion rotation = good ? Quaternion() : Quaternion(kNaN, 0, 0, 1);
    // The NaN goes into pelvis's first key only, in the failing scene.
    writer.addJoint("root_" + type + "|pelvis", {makeKey(Vector3(0, 1, 0), rotation), makeKey(Vector3())}, true);
    writer.addJoint("root_" + type + "|pelvis|spine", {makeKey(Vector3(0, 0.2f, 0)), makeKey(Vector3())}, true);
    return exportSceneFile(writer, MaterialFileWriter(), path);
}

// Through every exporter: a good export, then a failing one of the same scene, which
// leaves every file of the first as it was and adds none.
TEST_F(ExportIntegrity, AFailedExportOfEveryKindLeavesTheEarlierFilesAsTheyWere)
{
    const struct
    {
        const char* name;
        std::function<bool(bool good, const std::string& path)> run;
        const char* written;  // below rawdata/objects/, beside the debug images
    } exporters[] = {
        {"static mesh", [](bool good, const std::string& path) { return exportCrate("staticMesh", good, path); },
         "crate.con crate.material crate.nfo crate.scene meshes/crate.collisionmesh meshes/crate.samp "
         "meshes/crate.samp_01 meshes/crate.staticmesh "},
        {"bundled mesh", [](bool good, const std::string& path) { return exportCrate("bundledMesh", good, path); },
         "crate.con crate.material crate.nfo crate.scene meshes/crate.bundledmesh meshes/crate.collisionmesh "},
        {"skeleton", [](bool good, const std::string& path) { return exportJoints("skeleton", good, path); },
         "crate.material crate.scene crate.ske "},
        {"animation", [](bool good, const std::string& path) { return exportJoints("animation", good, path); },
         "crate.kaf crate.material crate.scene "},
    };
    for (const auto& exporter : exporters)
    {
        testsupport::TempDir dir(true);
        std::filesystem::create_directories(dir.path() / "rawdata" / "objects");
        const std::string path = dir.file("rawdata/objects/crate.scene");
        ASSERT_TRUE(exporter.run(true, path)) << exporter.name << ": " << getExportErrorList().at(0);
        const Snapshot before = snapshot(dir.path());
        std::string written;
        // Keeps names under rawdata/objects/ and strips that 16-character prefix, leaving the
        // debug images out.
        for (const auto& [name, bytes] : before)
            if (name.rfind("rawdata/objects/", 0) == 0)
                written += name.substr(16) + " ";
        EXPECT_EQ(written, exporter.written) << exporter.name;

        EXPECT_FALSE(exporter.run(false, path)) << exporter.name;
        // The failing run writes its own entries to Log.txt; removing it keeps the comparison to
        // export files.
        std::filesystem::remove(dir.file("Log.txt"));
        const Snapshot after = snapshot(dir.path());
        // The scene and material files are written anew with the failing scene.
        for (const char* input : {"rawdata/objects/crate.scene", "rawdata/objects/crate.material"})
            EXPECT_EQ(after.count(input), 1u);
        Snapshot outputsBefore = before, outputsAfter = after;
        for (Snapshot* files : {&outputsBefore, &outputsAfter})
            for (const char* input : {"rawdata/objects/crate.scene", "rawdata/objects/crate.material"})
                files->erase(input);
        // Apart from the rewritten inputs, every earlier output file is unchanged and none has
        // been added.
        EXPECT_TRUE(outputsAfter == outputsBefore) << exporter.name << ": " << names(after);
    }
}

TEST_F(ExportIntegrity, NonFiniteValuesAnExportUsesFailItWithTheNodeNamed)
{
    const struct
    {
        const char* name;
        std::function<void(TestScene&, SceneNode* lod)> build;
        const char* error;
    } cases[] = {
        {"a position",
         [](TestScene& scene, SceneNode* lod) {
             TestMesh mesh = quadMesh(scene.material("rock"));
             // One NaN coordinate counts as one position value.
             mesh.positions[2].y = kNaN;
             scene.mesh(lod, "box", mesh);
         },
         "Mesh node box has values that are not finite (NaN or infinite): 1 position value"},
        {"texture coordinates and a normal",
         [](TestScene& scene, SceneNode* lod) {
             TestMesh mesh = quadMesh(scene.material("rock"));
             // Both infinities count, which gives 2 texture coordinate values; the message lists
             // normals before texture coordinates.
             mesh.uvSets[0][1] = Vector2(kInf, -kInf);
             mesh.normals[3].x = kNaN;
             scene.mesh(lod, "box", mesh);
         },
         "Mesh node box has values that are not finite (NaN or infinite): 1 normal value, 2 texture coordinate "
         "values"},
        {"a node transform",
         [](TestScene& scene, SceneNode* lod) {
             Matrix broken;
             // Both the NaN x and the infinite z of the translation count, which gives 2.
             broken.setTranslation(Vector3(kNaN, 0, kInf));
             scene.mesh(scene.transform(lod, "arm", broken), "box", quadMesh(scene.material("rock")));
         },
         "Transform node arm has values that are not finite (NaN or infinite): 2 transform values"},
    };
    for (const auto& c : cases)
    {
        TestScene scene;
        SceneNode* geom0 = scene.transform(scene.transform(scene.root(), "root_staticMesh"), "geom0");
        c.build(scene, scene.transform(geom0, "lod0"));
        // Taken before the export, so even the first export into this directory must leave it
        // unchanged.
        const Snapshot before = snapshot(m_dir.path());
        EXPECT_FALSE(run(scene)) << c.name;
        EXPECT_EQ(getExportErrorList(), ExportErrorList{c.error}) << c.name;
        EXPECT_TRUE(snapshot(m_dir.path()) == before) << c.name << ": " << names(snapshot(m_dir.path()));
    }
}

TEST_F(ExportIntegrity, NonFiniteKeysFailSkeletonsAndAnimationsWithTheJointNamed)
{
    for (const char* type : {"skeleton", "animation"})
    {
        SceneFileWriter writer;
        writer.addTransform(std::string("root_") + type);
        writer.addJoint(std::string("root_") + type + "|pelvis",
                        {makeKey(Vector3(0, 1, 0), Quaternion(0, kNaN, 0, 1)), makeKey(Vector3())}, true);
        const auto reader = loadScene(writer, scenePath());
        const Snapshot before = snapshot(m_dir.path());
        EXPECT_FALSE(exportScene(reader->getScene(), scenePath(), ProgressCallback(), -1)) << type;
        EXPECT_EQ(getExportErrorList(), ExportErrorList{"Joint pelvis has values that are not finite (NaN or "
                                                        "infinite): 1 rotation key value"})
            << type;
        EXPECT_TRUE(snapshot(m_dir.path()) == before) << type << ": " << names(snapshot(m_dir.path()));
    }
}

// Values no output takes: a position no primitive reaches, a transform above no part,
// a key after the skeleton's first.
TEST_F(ExportIntegrity, NonFiniteValuesNoOutputTakesDoNotMatter)
{
    TestScene scene;
    SceneNode* geom0 = scene.transform(scene.transform(scene.root(), "root_staticMesh"), "geom0");
    scene.transform(geom0, "geom0_NoLightmap");
    SceneNode* lod0 = scene.transform(geom0, "lod0");
    TestMesh mesh = quadMesh(scene.material("rock"));
    // The extra position and UV lie past the quad's four corners, so no triangle reaches them.
    mesh.positions.emplace_back(kNaN, kNaN, kNaN);
    mesh.uvSets[0].emplace_back(kNaN, kNaN);
    scene.mesh(lod0, "box", mesh);
    Matrix broken;
    broken.setTranslation(Vector3(kNaN, 0, 0));
    // The NaN transform holds no mesh, so no part uses it.
    scene.transform(lod0, "empty", broken);
    EXPECT_TRUE(run(scene)) << getExportErrorList().at(0);

    SceneFileWriter writer;
    writer.addTransform("root_skeleton");
    // The NaN lies in the second key, after the first one the skeleton is built from.
    writer.addJoint("root_skeleton|pelvis", {makeKey(Vector3()), makeKey(Vector3(kNaN, 0, 0))}, true);
    const auto reader = loadScene(writer, scenePath());
    EXPECT_TRUE(exportScene(reader->getScene(), scenePath(), ProgressCallback(), -1));
}

// A box of half side 1e12 through the scene file: the squared lengths of its face
// normals' cross products leave the float range, its normals must not.
TEST_F(ExportIntegrity, AMeshScaledTo1e12ExportsWithItsTrueNormals)
{
    // Writes the box through a scene file and a material file, exports it and decodes the static
    // mesh written for it.
    const auto exportBox = [this](float halfSide, const std::string& name) {
        SceneFileWriter writer;
        writer.addMesh(makeBoxMesh(Vector3(), Vector3(halfSide, halfSide, halfSide)));
        writer.addTransform("root_staticMesh");
        writer.addTransform("root_staticMesh|geom0");
        writer.addTransform("root_staticMesh|geom0|geom0_NoLightmap");
        writer.addTransform("root_staticMesh|geom0|lod0");
        writer.addMeshInstance("root_staticMesh|geom0|lod0|box", 0);
        const std::string path = m_dir.file("rawdata/objects/" + name + ".scene");
        EXPECT_TRUE(writer.write(path));
        EXPECT_TRUE(MaterialFileWriter()
                        .object("mesh0")
                        .material({0, "rock", "StaticMesh.fx", "Base", {"rock.dds"}})
                        .write(materialFileName(path)));
        SceneParse reader;
        EXPECT_EQ(reader.parseFile(path), 0);
        EXPECT_TRUE(exportScene(reader.getScene(), path, ProgressCallback(), -1)) << getExportErrorList().at(0);
        return decodeStaticMesh(testsupport::readFileBytes(m_dir.file("rawdata/objects/meshes/" + name +
                                                                      ".staticmesh")));
    };
    const DecodedStaticMesh unit = exportBox(1, "unit");
    // At half side 1e12 an edge is 2e12, a cross product reaches about 4e24, and its squared
    // length of about 1.6e49 passes the float maximum of about 3.4e38.
    const DecodedStaticMesh huge = exportBox(1e12f, "huge");
    ASSERT_EQ(huge.vertexCount(), unit.vertexCount());
    for (size_t v = 0; v < unit.vertexCount(); ++v)
        EXPECT_EQ(huge.vertexField<Vector3>(v, 12), unit.vertexField<Vector3>(v, 12)) << v;
}
