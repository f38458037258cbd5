#pragma once

// The mesh file: every LOD of every geom of one object in shared vertex and index
// buffers, one LOD block and one material block per LOD, and optionally the shadow
// block. Version 11 for static and skinned meshes, 10 for bundled and particle meshes.

#include <cstdint>
#include <vector>

class MeshDataExporter;
class MeshMaterialExporter;

struct MeshFileLod
{
    const MeshDataExporter* data = nullptr;
    MeshMaterialExporter* materials = nullptr;
};

// For each geom, its LODs in order.
using MeshFileGeoms = std::vector<std::vector<MeshFileLod>>;

// For each geom, for each LOD, one exporter per non-locator part whose LOD block the
// shadow block holds: built on the part's shadow node, or not built (an empty block of
// zero parts) for a part without one.
using ShadowBlockTable = std::vector<std::vector<std::vector<const MeshDataExporter*>>>;

// The version word of the current export type's mesh file.
uint32_t meshFileVersion();

// Builds the file into bytes. The material exporters' ranges become global (shifted by
// the LODs before) and, for static meshes, get their bounds. False, with the text in the
// error list, when the vertex data reach 8,192,000 bytes or a material's range does not
// fit the shared buffers ("Data missmatch"). shadows: null for a file without shadow
// block. Every LOD shares the vertex format of geom 0's LOD 0.
bool writeMeshFile(const MeshFileGeoms& geoms, const ShadowBlockTable* shadows, std::vector<uint8_t>& bytes);
