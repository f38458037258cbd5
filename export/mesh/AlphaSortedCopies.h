#pragma once

#include "export/mesh/ExportVertex.h"

#include <cstdint>
#include <span>
#include <vector>

// Alpha-blended materials are stored with this many copies of their triangle list, each
// sorted for a camera from another side.
constexpr uint32_t kAlphaSortDirections = 8;

// The copies, one after the other. Copy i looks from the camera point (100 sin a, 0,
// 100 cos a) with a = 360° / 8 × (i + 0.5): the triangles in ascending distance between
// that point and their centre (y set to 0), ties in list order.
// indices: 3 per triangle, each < vertices.size().
std::vector<uint32_t> alphaSortedCopies(std::span<const ExportVertex> vertices, std::span<const uint32_t> indices);
