#pragma once

// Static mesh scenes with lightmaps, written as scene and material files under
// <dir>/rawdata/<name>/: the inputs of the lightmap byte checks and of the mesh export
// benchmark, so both look at the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>

// Rolling hills in 3 LODs of `triangles` triangles in all (LOD 0 holds 4/7 of them, each
// further LOD a quarter of the one before), tiles of at most 48 x 48 cells in four
// materials, geom0_LightmapSize_2048. Returns the scene path.
std::string writeTerrainScene(const std::filesystem::path& dir, int64_t triangles);

// A building of 225 boxes (2,700 triangles) in centimetres, 1400 x 340 x 1000 units:
// ground and roof slabs, four storeys of columns and wall panels between windows, lift
// cores; one LOD and no lightmap size, so the default lightmap grows to 4096 x 4096.
std::string writeBoxBuilding(const std::filesystem::path& dir);

// Boxes, 12-sided columns and a slanted roof at odd angles in 3 LODs of falling detail,
// geom0_LightmapSize_256: sparse clusters, corner and edge samples, several LOD files.
std::string writeLodProps(const std::filesystem::path& dir);
