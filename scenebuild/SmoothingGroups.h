#pragma once

#include "foundation/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Smoothing-group masks from per-corner normals, so that normals rebuilt from the groups
// match the source's: two triangles that share an edge whose corners carry equal normals
// (within tolerance) in both belong to one smooth region; each region gets one of the 32
// bits, chosen greedily so that no two regions that meet at a position share a bit.
// indices: 3 per triangle (shared positions); cornerNormals: one per index, unit length.
// When 32 bits do not suffice a region reuses a bit and a line is added to problems.
std::vector<uint32_t> smoothingGroupsFromNormals(std::span<const int32_t> indices,
                                                 std::span<const Vector3> cornerNormals,
                                                 std::vector<std::string>* problems = nullptr);
