#pragma once

#include "export/driver/ExportProgress.h"
#include "export/mesh/MeshPart.h"

class MeshExportBackend;
class Scene;
class SceneNode;

// The geometry export of a mesh scene, from its marker node: discovers the geoms and
// LODs, exports every LOD through the backend, then writes the mesh file and, when some
// part of a lod0 has a collision node, the collision mesh file. Progress: "export
// geometries" with step, then "save data" with step + 1. partData receives every LOD's
// parts. Files whose names it makes go into the manifest.
bool exportGeometries(Scene& scene, const std::string& scenePath, SceneNode* marker, const ProgressCallback& progress,
                      int step, MeshExportBackend& backend, GeomPartTable& partData);
