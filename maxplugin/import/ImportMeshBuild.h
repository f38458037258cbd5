#pragma once

// The host mesh of one group: positions scaled with y and z swapped, faces turned round,
// explicit normals, texture coordinates in their map channels.

#include "maxplugin/host/HostScene.h"
#include "maxplugin/import/ImportGrouping.h"

// Channel the lightmap import fills, from the file's last texture-coordinate set.
constexpr int kLightmapChannel = 9;

// lightmap: only channel 9 of 10, else channels 1 .. uvSetCount.
HostTriMesh buildGroupMesh(const MeshFileContents& file, const ImportGroup& group, bool lightmap, float scale);
