#pragma once

// The export driver: decides from the scene's marker node what kind of asset the scene
// describes and writes its files.

#include "export/driver/ExportProgress.h"

#include <string>

class MeshExportBackend;
class Scene;

// Exports the scene loaded from scenePath ("/" separators). Skeleton and animation
// scenes write their ".ske" or ".kaf" file beside the scene; mesh scenes write their
// mesh file and collision mesh file into the "meshes/" directory beside the scene, the
// object template scripts and a ".nfo" manifest of the files produced. progress may be
// empty; firstStep numbers its first call. True when every requested file was written;
// otherwise the error list says what went wrong.
bool exportScene(Scene& scene, const std::string& scenePath, const ProgressCallback& progress, int firstStep);

// The same with the given mesh-side exporters.
bool exportScene(Scene& scene, const std::string& scenePath, const ProgressCallback& progress, int firstStep,
                 MeshExportBackend& backend);
