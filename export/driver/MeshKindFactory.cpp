/*
 * Maps the current export type to a mesh data exporter, and can also create one and build it for a
 * LOD node in a single call.
 */
#include "export/driver/MeshKindFactory.h"

#include "export/context/ExportType.h"
#include "export/mesh/BundledMeshDataExporter.h"
#include "export/mesh/SkinnedMeshDataExporter.h"
#include "export/mesh/StaticMeshDataExporter.h"

std::unique_ptr<MeshDataExporter> newMeshDataExporter(const std::string& scenePath, bool shadowBlock)
{
    switch (getExportType())
    {
    case ExportType::StaticMesh:
        return std::make_unique<StaticMeshDataExporter>(scenePath, shadowBlock);
    case ExportType::BundledMesh:
    // Mesh particle meshes use the bundled mesh exporter.
    case ExportType::MeshParticleMesh:
        return std::make_unique<BundledMeshDataExporter>(scenePath, shadowBlock);
    case ExportType::SkinnedMesh:
        return std::make_unique<SkinnedMeshDataExporter>(scenePath, shadowBlock);
    // Any other export type gives null.
    default:
        return nullptr;
    }
}

std::unique_ptr<MeshDataExporter> createMeshDataExporter(SceneNode* lodNode, const std::string& scenePath, int lod,
                                                         int geom, bool shadowBlock)
{
    std::unique_ptr<MeshDataExporter> exporter = newMeshDataExporter(scenePath, shadowBlock);
    // When the build fails the exporter is destroyed and null is returned, so a returned exporter
    // has always built its LOD.
    if (!exporter || !exporter->exportLod(lodNode, lod, geom))
        return nullptr;
    return exporter;
}
