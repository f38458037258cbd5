/*
 * Runs a whole scene export. exportScene clears the manifest, error list and collision material
 * list, opens an OutputStaging and runs exportStaged, committing the staged files only when that
 * succeeded. exportStaged resets the mesh settings and finds the marker and export type. From
 * there it either builds a skeleton or animation, or, for the mesh kinds, prepares the mesh
 * directory, exports the geometries and writes the object templates and the .nfo manifest.
 */
#include "export/driver/SceneExport.h"

#include "export/animation/AnimationExporter.h"
#include "export/collision/CollisionMaterialList.h"
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/ExportPaths.h"
#include "export/context/MeshExportSettings.h"
#include "export/driver/ExportMarker.h"
#include "export/driver/GeometryExport.h"
#include "export/driver/MeshExportBackend.h"
#include "foundation/FileCommit.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "scene/Scene.h"

#include <filesystem>

namespace
{

void report(const ProgressCallback& progress, const char* message, int step)
{
    if (progress)
        progress(message, step);
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Creates the mesh directory (one level) unless it is there; a failure only shows later,
// when files cannot be written into it.
void prepareMeshDirectory(const std::string& scenePath)
{
    // The directory goes into the settings before it is checked, so the exporters get its path
    // even when creating it fails.
    const std::string directory = meshDirectoryFor(scenePath);
    setMeshDirectory(directory);
    std::error_code error;
    if (std::filesystem::is_directory(directory, error))
        return;
    // Either a false result or a set error code leads to the log line.
    if (!std::filesystem::create_directory(directory, error) || error)
    {
        COOK_LOG_INFO << "Could not create Mesh directory " << directory;
    }
}

bool writeSceneManifest(const std::string& scenePath)
{
    const std::string path = sceneDirectory(scenePath) + "/" + sceneFileStem(scenePath) + ".nfo";
    std::string error;
    return writeManifest(path, error) || failExport("manifest not written: " + error);
}


// The export itself; every file it writes is staged.
bool exportStaged(Scene& scene, const std::string& scenePath, const ProgressCallback& progress, int firstStep,
                  MeshExportBackend& backend)
{
    // Reset first so the lightmap tables, kit flag and animated UV count of a previous run do not
    // carry over.
    resetMeshExportSettings();
    ExportType type = ExportType::None;
    SceneNode* marker = findExportMarker(scene.getRoot(), type);
    // The type is set before the missing-marker check, so a run without a marker leaves
    // ExportType::None as the export type.
    setExportType(type);
    if (!marker)
    {
        const char* text = "export type not found, possible missing root_XXXXXXXX node in Maya scene";
        COOK_LOG_INFO << text;
        addError(text);
        return false;
    }
    COOK_LOG_INFO << "export type:" << exportTypeName(type);

    if (type == ExportType::Skeleton || type == ExportType::Animation)
    {
        const bool skeleton = type == ExportType::Skeleton;
        report(progress, skeleton ? "build skeleton (skeleton)" : "build skeleton (animation)", firstStep);
        AnimationExporter exporter;
        exporter.buildSkeleton(scene.getRoot());
        // Skeleton and animation scenes end here, with no mesh directory, no object template and
        // no manifest.
        return skeleton ? exporter.exportSkeletonToFile(scenePath) : exporter.saveAnimation(scenePath);
    }

    const std::string lowerPath = toLowerCopy(scenePath);
    // The kit flag is set only for skinned meshes, and only when "_kits" appears anywhere in the
    // lowercased path.
    if (type == ExportType::SkinnedMesh)
        setKitExport(contains(lowerPath, "_kits"));
    prepareMeshDirectory(scenePath);

    GeomPartTable partData;
    bool ok = exportGeometries(scene, scenePath, marker, progress, firstStep, backend, partData);
    if (ok)
    {
        report(progress, "create con-file", firstStep);
        ok = backend.writeObjectTemplate(scene, scenePath, partData, false);
    }
    // Both checks run on the lowercased path, so they ignore case. The collision variant of the
    // template is written only for paths containing "vegitation/" but not "_lod".
    if (ok && contains(lowerPath, "vegitation/") && !contains(lowerPath, "_lod"))
        ok = backend.writeObjectTemplate(scene, scenePath, partData, true);
    // The manifest is written last, after every file path has been added to it.
    return ok && writeSceneManifest(scenePath);
}

} // namespace

bool exportScene(Scene& scene, const std::string& scenePath, const ProgressCallback& progress, int firstStep)
{
    // The default backend lives only for this one run.
    const std::unique_ptr<MeshExportBackend> backend = createMeshExportBackend();
    return exportScene(scene, scenePath, progress, firstStep, *backend);
}

bool exportScene(Scene& scene, const std::string& scenePath, const ProgressCallback& progress, int firstStep,
                 MeshExportBackend& backend)
{
    // Clearing these per-run lists first keeps the manifest, the error report and the collision
    // materials limited to this run.
    clearExportManifest();
    clearExportErrorList();
    clearCollisionMaterialList();
    // A run writes a complete set of files or none: the files stay staged until every
    // one of them is written, and a failed run removes them all.
    OutputStaging staging;
    std::string error;
    // && short-circuits, so commit is attempted only after a successful export, and a commit
    // failure becomes an error-list entry.
    return exportStaged(scene, scenePath, progress, firstStep, backend) &&
           (staging.commit(error) || failExport("outputs not moved into place: " + error));
}
