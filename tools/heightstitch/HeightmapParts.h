#pragma once

// The ".heightmapParts" file: a grid description followed by point clouds, each point a
// horizontal position measured from the grid's corner and a height.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Largest grid side accepted: 2^15 + 1 cells, a 2 GiB heightmap.
constexpr int32_t kMaxHeightmapResolution = 32769;

struct HeightPoint
{
    float x = 0;  // horizontal, picks the column
    float y = 0;  // horizontal, picks the row
    float z = 0;  // height
};

struct HeightmapParts
{
    int32_t resolution = 0;  // grid cells per side, 1 to kMaxHeightmapResolution
    float yScale = 0;        // height scale
    float size = 0;          // horizontal extent of the grid, finite and not 0
    uint32_t objectCount = 0;
    std::vector<HeightPoint> points;  // the points of every object, in file order
};

// Decodes a whole file; each point count is checked against the bytes left before it is
// read. Bytes after the last object are ignored. On failure error says which field was
// wrong (the caller adds the file's name).
bool readHeightmapParts(std::span<const uint8_t> bytes, HeightmapParts& out, std::string& error);
