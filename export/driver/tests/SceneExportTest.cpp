/*
 * Tests the scene export driver through a RecordingBackend that stands in for the mesh-side
 * exporters and only records what it is asked. Each test writes a scene with SceneFileWriter and
 * loads it. It then runs exportScene with a callback that collects progress messages and checks
 * three things. These are what the backend recorded, the files left in a temporary directory, and
 * the state the driver leaves behind, read back through getExportType, getExportErrorList,
 * getLightmapSize, isKitExport, getExportManifest and getMeshDirectory. That state is read after
 * each run, so each check belongs to the most recent export.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/ExportType.h"
#include "export/context/FindNode.h"
#include "export/context/MeshExportSettings.h"
#include "export/driver/MeshExportBackend.h"
#include "export/driver/SceneExport.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/LoadedScene.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Records what the driver asks of the mesh-side exporters. Parts come from the LOD's
// children: a transform child is a mesh part, a locator child a locator part, and a
// child named "nonvis..." becomes the nonvis node of the part before it.
class RecordingBackend : public MeshExportBackend
{
public:
    std::vector<std::string> lods;  // "g/l:lod node name"
    std::vector<std::string> meshFiles;
    // Names of the shadow table's nodes ("" for none): the scene is gone after the run.
    std::vector<std::vector<std::vector<std::string>>> shadowNames;
    std::vector<bool> templates;  // collision variant flags, in call order
    bool collisionRecordsFail = false;

    // Child order decides part order; a nonvis child with no part before it becomes a part of its
    // own. Example: lid, nonvis_lid, locator_handle, box gives lid (with nonvis_lid), a locator
    // part and box.
    bool exportLod(Scene&, const std::string&, SceneNode* lodNode, int geom, int lod,
                   std::vector<MeshPart>& parts) override
    {
        lods.push_back(std::to_string(geom) + "/" + std::to_string(lod) + ":" + lodNode->getName());
        for (SceneNode* child : lodNode->getChildren())
        {
            if (child->getName().rfind("nonvis", 0) == 0 && !parts.empty())
            {
                parts.back().nonvisNode = child;
                continue;
            }
            MeshPart part;
            part.name = child->getName();
            part.isLocator = child->getName().rfind("locator", 0) == 0;
            parts.push_back(part);
        }
        return true;
    }
    // Flattens the shadow table to names while the nodes still exist; geom, LOD and entry order
    // are kept.
    bool writeMeshFile(const std::string& path, const ShadowNodeTable& shadows) override
    {
        meshFiles.push_back(path);
        for (const auto& geom : shadows)
        {
            shadowNames.emplace_back();
            for (const auto& lod : geom)
            {
                shadowNames.back().emplace_back();
                for (const SceneNode* node : lod)
                    shadowNames.back().back().push_back(node ? node->getName() : "");
            }
        }
        return true;
    }
    // A record is the name of the nonvis node's first child.
    bool writeCollisionRecord(SceneNode* nonvisNode, OutStream& out) override
    {
        // The name is written even when failing; at(0) throws if the nonvis node has no child.
        out.writeString(nonvisNode->getChildren().at(0)->getName());
        return !collisionRecordsFail;
    }
    bool writeObjectTemplate(Scene&, const std::string&, const GeomPartTable&, bool collisionVariant) override
    {
        templates.push_back(collisionVariant);
        return true;
    }
};

struct ExportRun
{
    bool result = false;
    std::vector<std::pair<std::string, int>> progress;
};

// The loaded scene lives until exportScene returns; firstStep is passed through as the driver's
// first progress step.
ExportRun runExport(const SceneFileWriter& scene, const std::string& scenePath, MeshExportBackend& backend,
                    int firstStep = 7)
{
    const auto reader = loadScene(scene, scenePath);
    ExportRun run;
    run.result = exportScene(reader->getScene(), scenePath,
                             [&run](const std::string& message, int step) { run.progress.push_back({message, step}); },
                             firstStep, backend);
    return run;
}

// A mesh scene: the marker, then the given nodes (transforms) below it.
SceneFileWriter meshScene(const std::string& marker, const std::vector<std::string>& nodes)
{
    SceneFileWriter scene;
    scene.addTransform(marker);
    for (const std::string& node : nodes)
        scene.addTransform(marker + "|" + node);
    return scene;
}

} // namespace

TEST(SceneExport, MarkerSelectsTheExportType)
{
    // The cases show marker matching ignores case and finds a marker below an unknown top node;
    // "root_" alone and a name only starting with "root" select nothing.
    const struct
    {
        std::vector<std::string> path;  // from the top node down to the marker
        ExportType type;
    } cases[] = {
        {{"ROOT_STATICMESH"}, ExportType::StaticMesh},
        {{"root_foo", "root_bundledMesh"}, ExportType::BundledMesh},
        {{"group", "Root_MeshParticleMesh"}, ExportType::MeshParticleMesh},
        {{"root_"}, ExportType::None},
        {{"scene_top", "rootless"}, ExportType::None},
    };
    // One directory for all cases: the log file stays where the first log line was made.
    testsupport::TempDir dir(true);
    for (const auto& c : cases)
    {
        SceneFileWriter scene;
        std::string path;
        for (const std::string& name : c.path)
        {
            path += (path.empty() ? "" : "|") + name;
            scene.addTransform(path);
        }
        RecordingBackend backend;
        // Log.txt is relative to the current directory; only the part added by this run is
        // checked.
        const size_t logSize = std::filesystem::exists("Log.txt") ? std::filesystem::file_size("Log.txt") : 0;
        runExport(scene, dir.file("marker.scene"), backend);
        EXPECT_EQ(getExportType(), c.type) << path;
        const std::string log = testsupport::readFileText("Log.txt").substr(logSize);
        if (c.type == ExportType::None)
        {
            EXPECT_EQ(getExportErrorList(),
                      ExportErrorList{"export type not found, possible missing root_XXXXXXXX node in Maya scene"});
            EXPECT_NE(log.find("Info: export type not found, possible missing root_XXXXXXXX node in Maya scene"),
                      std::string::npos);
        }
        else
        {
            // The log line ends in CRLF.
            EXPECT_NE(log.find(std::string("export type:") + exportTypeName(c.type) + "\r\n"), std::string::npos)
                << path;
        }
    }
}

TEST(SceneExport, DiscoversGeomsAndLodsUpToTheFirstGap)
{
    testsupport::TempDir dir(true);
    RecordingBackend backend;
    runExport(meshScene("root_staticMesh", {"geom0", "geom0|lod0", "geom0|lod1", "geom0|lod3", "geom1", "geom1|lod0",
                                            "geom3", "geom3|lod0"}),
              dir.file("crate.scene"), backend);
    // lod3 is skipped because lod2 is missing, and geom3 because geom2 is missing.
    EXPECT_EQ(backend.lods, std::vector<std::string>({"0/0:lod0", "0/1:lod1", "1/0:lod0"}));
}

TEST(SceneExport, LightmapSwitches)
{
    const std::string sizeError = " is not a valid power of two number. Make sure your spelling is correct\n"
                                  " geom0_LightmapSize_<size> as an example, aborting";
    // Names are matched without regard to case; 300 (not a power of two), 4096 and an empty size
    // are rejected.
    const struct
    {
        const char* geomName;
        const char* error;  // null: accepted
        uint32_t size;
    } cases[] = {
        {"geom0_LightmapSize_512", nullptr, 512},
        {"geom0", nullptr, kDefaultLightmapSize},
        {"GEOM0_lightmapsize_2048", nullptr, 2048},
        {"geom0_LightmapSize_300", "lightMapSize 300", 300},
        {"geom0_LightmapSize_4096", "lightMapSize 4096", 4096},
        {"geom0_LightmapSize_", "lightMapSize 0", 0},
    };
    for (const auto& c : cases)
    {
        testsupport::TempDir dir(true);
        RecordingBackend backend;
        const std::string geom = c.geomName;
        const ExportRun run = runExport(
            meshScene("root_staticMesh", {geom, geom + "|lod0", "geom1", "geom1|lod0", "geom1|geom1_NoLightmap"}),
            dir.file("crate.scene"), backend);
        // The parsed size is stored even for a rejected name.
        EXPECT_EQ(getLightmapSize(0), c.size) << geom;
        if (c.error)
        {
            EXPECT_FALSE(run.result);
            EXPECT_EQ(getExportErrorList(), ExportErrorList{c.error + sizeError}) << geom;
            // A rejected size aborts before any LOD reaches the backend.
            EXPECT_TRUE(backend.lods.empty());
            continue;
        }
        EXPECT_TRUE(run.result) << geom;
        EXPECT_TRUE(hasLightmap(0));
        // geom1's geom1_NoLightmap child turns its lightmap off while its size stays the default.
        EXPECT_FALSE(hasLightmap(1));
        EXPECT_EQ(getLightmapSize(1), kDefaultLightmapSize);
    }
}

TEST(SceneExport, GeomStructureErrors)
{
    std::vector<std::string> nineGeoms;
    for (int g = 0; g <= 8; ++g)
    {
        nineGeoms.push_back("geom" + std::to_string(g));
        nineGeoms.push_back("geom" + std::to_string(g) + "|lod0");
    }
    const struct
    {
        // Paths below root_staticMesh; level0 is not a LOD name, and geom0 to geom8 is one geom
        // too many.
        std::vector<std::string> nodes;
        const char* error;
    } cases[] = {
        {{"group"}, "There is seems to no geom nodes, aborting"},
        {{"geom0", "geom0|lod0", "geom1", "geom1|level0"}, "geom1 node has no valid lodnodes, aborting"},
        {nineGeoms, "geom8 is geom number 8, but at most 8 geoms (geom0 to geom7) can be exported, aborting"},
    };
    for (const auto& c : cases)
    {
        testsupport::TempDir dir(true);
        RecordingBackend backend;
        EXPECT_FALSE(runExport(meshScene("root_staticMesh", c.nodes), dir.file("crate.scene"), backend).result);
        EXPECT_EQ(getExportErrorList(), ExportErrorList{c.error});
        EXPECT_TRUE(backend.lods.empty());
        EXPECT_TRUE(backend.meshFiles.empty());
    }
}

TEST(SceneExport, WritesCollisionFrameManifestAndProgress)
{
    testsupport::TempDir dir(true);
    std::filesystem::create_directories(dir.path() / "RawData" / "Objects");
    const std::string scenePath = dir.file("RawData/Objects/Crate_A.scene");
    // geom0: lod0 has a part with collision, a locator and a part without; lod1 a part
    // with a shadow node. geom1: one part with collision, one without.
    RecordingBackend backend;
    const ExportRun run = runExport(meshScene("root_staticMesh",
                                              {"geom0", "geom0|lod0", "geom0|lod0|lid", "geom0|lod0|nonvis_lid",
                                               "geom0|lod0|nonvis_lid|col0", "geom0|lod0|locator_handle",
                                               "geom0|lod0|box", "geom0|lod1", "geom0|lod1|lid",
                                               "geom0|lod1|nonvis", "geom0|lod1|nonvis|shadow_lid", "geom1",
                                               "geom1|lod0", "geom1|lod0|wreck", "geom1|lod0|nonvis",
                                               "geom1|lod0|nonvis|COL_wreck", "geom1|lod0|plank"}),
                                    scenePath, backend);
    // Shows the first error in the failure message.
    ASSERT_TRUE(run.result) << (getExportErrorList().empty() ? "" : getExportErrorList()[0]);

    const std::string meshDir = dir.file("RawData/Objects/meshes/");
    // The mesh file name is the scene name lower-cased, in a meshes directory beside the scene.
    EXPECT_EQ(backend.meshFiles, std::vector<std::string>{meshDir + "crate_a.staticmesh"});
    // Three slots (geom0 has three non-locator parts); each lists both geoms.
    std::vector<uint8_t> expected = {0, 0, 0, 0, 10, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0};
    for (const std::string record : {"col0", "COL_wreck"})
        expected.insert(expected.end(), record.begin(), record.end());
    // Slots 1 and 2 carry 12 bytes each and no records.
    for (int slot = 1; slot < 3; ++slot)
        expected.insert(expected.end(), {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(testsupport::readFileBytes(meshDir + "crate_a.collisionmesh"), expected);

    using Names = std::vector<std::string>;
    // One entry per non-locator part per LOD; only lod1's nonvis (holding shadow_lid) is listed,
    // and parts whose nonvis holds a collision node get "".
    EXPECT_EQ(backend.shadowNames,
              (std::vector<std::vector<Names>>{{Names{"", ""}, Names{"nonvis"}}, {Names{"", ""}}}));

    // Paths from "objects/" on, lower-cased, collision mesh first, each ending in CRLF.
    EXPECT_EQ(testsupport::readFileText(dir.file("RawData/Objects/Crate_A.nfo")),
              "objects/meshes/crate_a.collisionmesh\r\nobjects/meshes/crate_a.staticmesh\r\n");
    // With firstStep 7 the steps run 7, 8, then back to 7.
    EXPECT_EQ(run.progress, (std::vector<std::pair<std::string, int>>{
                                {"export geometries", 7}, {"save data", 8}, {"create con-file", 7}}));
    // One template without the collision variant, even though collision records were written.
    EXPECT_EQ(backend.templates, std::vector<bool>{false});
    EXPECT_EQ(getMeshDirectory(), meshDir);
    // The export leaves the current directory at the scene's directory.
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
}

TEST(SceneExport, PathDecidesFileNamesScriptsAndKitFlag)
{
    const struct
    {
        const char* marker;
        const char* scene;  // below the temporary directory
        const char* meshFile;
        std::vector<bool> templates;
        bool kit;
    } cases[] = {
        {"root_meshParticleMesh", "Sparks.scene", "meshes/sparks.bundledmesh", {false}, false},
        {"root_staticMesh", "Vegitation/Fern.scene", "Vegitation/meshes/fern.staticmesh", {false, true}, false},
        {"root_staticMesh", "vegitation/fern_lod.scene", "vegitation/meshes/fern_lod.staticmesh", {false}, false},
        {"root_skinnedMesh", "soldier_Kits/vest.scene", "soldier_Kits/meshes/vest.skinnedmesh", {false}, true},
        {"root_bundledMesh", "soldier_kits/jeep.scene", "soldier_kits/meshes/jeep.bundledmesh", {false}, false},
    };
    for (const auto& c : cases)
    {
        testsupport::TempDir dir(true);
        const std::string scenePath = dir.file(c.scene);
        std::filesystem::create_directories(std::filesystem::path(scenePath).parent_path());
        RecordingBackend backend;
        ASSERT_TRUE(runExport(meshScene(c.marker, {"geom0", "geom0|lod0"}), scenePath, backend).result) << c.scene;
        EXPECT_EQ(backend.meshFiles, std::vector<std::string>{dir.file(c.meshFile)});
        EXPECT_EQ(backend.templates, c.templates) << c.scene;
        EXPECT_EQ(isKitExport(), c.kit) << c.scene;
        // Without "rawdata/" in the path, the manifest holds the whole lower-cased path.
        EXPECT_EQ(getExportManifest(), ExportManifest{toLowerCopy(dir.file(c.meshFile))});
    }
}

TEST(SceneExport, FailedCollisionRecordLeavesNoCollisionFileNorManifest)
{
    testsupport::TempDir dir(true);
    RecordingBackend backend;
    backend.collisionRecordsFail = true;
    const ExportRun run = runExport(meshScene("root_staticMesh", {"geom0", "geom0|lod0", "geom0|lod0|box",
                                                                  "geom0|lod0|nonvis", "geom0|lod0|nonvis|col0"}),
                                    dir.file("crate.scene"), backend);
    // The failed record stops the export before any template is written.
    EXPECT_FALSE(run.result);
    EXPECT_FALSE(std::filesystem::exists(dir.file("meshes/crate.collisionmesh")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("crate.nfo")));
    EXPECT_TRUE(backend.templates.empty());
}

TEST(SceneExport, MeshScenesStopCleanlyWhenALodFails)
{
    // A skinned mesh without a skeleton anywhere above its LOD node.
    testsupport::TempDir dir(true);
    const auto reader =
        loadScene(meshScene("root_skinnedMesh", {"geom0", "geom0|lod0", "geom0|lod0|box"}), dir.file("crate.scene"));
    // Uses the driver's own backend, so the skinned mesh's missing skeleton fails here, while
    // RecordingBackend accepts it.
    EXPECT_FALSE(exportScene(reader->getScene(), dir.file("crate.scene"), ProgressCallback(), -1));
    EXPECT_EQ(getExportErrorList(),
              ExportErrorList{"Skeleton not found, parentName:" + reader->getScene().getRoot()->getName()});
    // The meshes directory is created before the LOD fails and is left empty.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("meshes")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("meshes")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("crate.nfo")));
}

TEST(SceneExport, SkeletonAndAnimationScenesWriteTheirFileAndNoManifest)
{
    const struct
    {
        const char* marker;
        const char* file;
        const char* progress;
    } cases[] = {
        {"root_skeleton", "biped.ske", "build skeleton (skeleton)"},
        {"root_animation", "biped.kaf", "build skeleton (animation)"},
    };
    for (const auto& c : cases)
    {
        testsupport::TempDir dir(true);
        SceneFileWriter scene;
        scene.addTransform(c.marker);
        scene.addJoint(std::string(c.marker) + "|pelvis", {makeKey(Vector3(0, 1, 0)), makeKey(Vector3(0, 2, 0))},
                       true);
        RecordingBackend backend;
        // First step 3; skeleton and animation runs report a single progress step.
        const ExportRun run = runExport(scene, dir.file("biped.scene"), backend, 3);
        EXPECT_TRUE(run.result) << c.marker;
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.file))) << c.file;
        EXPECT_EQ(run.progress, (std::vector<std::pair<std::string, int>>{{c.progress, 3}}));
        EXPECT_FALSE(std::filesystem::exists(dir.file("biped.nfo")));
        // No meshes directory is made for these types.
        EXPECT_FALSE(std::filesystem::exists(dir.file("meshes")));
    }
}
