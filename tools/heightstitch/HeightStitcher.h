#pragma once

// Drops every point of a heightmap-parts file into the grid cell under it.

#include "tools/heightstitch/HeightmapParts.h"

#include <cstdint>
#include <vector>

// The ".raw" heightmap: resolution² little-endian 16-bit cells, row-major, no header.
// A point's row is trunc(y·s), its column trunc(x·s), with s = resolution (even) or
// resolution - 1 (odd) divided by size; a later point overwrites an earlier one. The cell
// takes the low 16 bits of trunc(z · 65535 / (yScale · 2560)), or 0 when that is not a
// finite number. Outside the grid, an even resolution puts a row or column at 0, an odd
// one skips the point.
std::vector<uint8_t> stitchHeightmap(const HeightmapParts& parts);
