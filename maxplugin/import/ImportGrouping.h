#pragma once

// Splits a LOD's triangles into groups by the blend index of each triangle's first
// vertex: one mesh node per group.

#include "maxplugin/import/MeshFileReader.h"

#include <array>
#include <cstdint>
#include <vector>

struct ImportFace
{
    std::array<uint32_t, 3> global{};  // vertexes of the file
    std::array<uint32_t, 3> local{};   // positions in the group's vertex list
    uint32_t materialNumber = 0;       // running material number, from 1
};

struct ImportGroup
{
    uint32_t key = 0;                // the blend index
    std::vector<uint32_t> vertices;  // file vertexes in order of first use
    std::vector<ImportFace> faces;
};

// The groups of one LOD in increasing key order. materialNumber: the running number of
// the material before the LOD's first one; it comes back advanced past the LOD's
// materials. The file's triangles must address its vertices (the reader checks that).
std::vector<ImportGroup> groupLodTriangles(const MeshFileContents& file, const MeshFileLod& lod,
                                           uint32_t& materialNumber);
