#pragma once

// The one file that knows every mesh kind: picks the data exporter of the current export
// type, so no kind includes the base that creates it.

#include "export/mesh/MeshDataExporter.h"

#include <memory>
#include <string>

class SceneNode;

// The exporter of the current export type's kind, not built yet (it writes an empty LOD
// block); null for skeleton and animation scenes.
std::unique_ptr<MeshDataExporter> newMeshDataExporter(const std::string& scenePath, bool shadowBlock);

// The exporter of the current export type's kind for the LOD node, built; null when the
// kind is not available or its build failed (the reason is in the error list).
std::unique_ptr<MeshDataExporter> createMeshDataExporter(SceneNode* lodNode, const std::string& scenePath, int lod,
                                                         int geom, bool shadowBlock = false);
