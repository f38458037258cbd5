#pragma once

// importMeshFile: rebuilds a mesh file in the host as a tree of dummy nodes (root, one
// per geom, one per LOD) with one mesh node per blend-index group, and for a full import
// a multi-material mirroring the file's materials.

#include "maxplugin/host/Host.h"
#include "maxplugin/import/MeshFileReader.h"

#include <iosfwd>
#include <string>

// mode: 0 full import, any other value lightmap import (geometry and channel 9 only).
// scale multiplies every position. console: the importer's lines. Null when the file
// cannot be opened, is of an unsupported kind or is malformed; nothing is created then.
HostNode* importMeshFile(Host& host, const std::string& path, int mode, float scale, std::ostream& console);

// The tree of an already read file.
HostNode* buildImportedMesh(Host& host, const MeshFileContents& file, bool lightmap, float scale);
