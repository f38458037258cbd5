#pragma once

#include "export/mesh/ExportVertex.h"

#include <cstdint>
#include <span>
#include <vector>

// Welds a list of triangle corners into a vertex list and a triangle index list (3 per
// triangle). Corners fall into 4096 buckets by (trunc(100x) + trunc(100y) + trunc(100z))
// & 0xFFF; a corner reuses the first vertex of its own bucket that matches it, otherwise
// it becomes a new vertex. Two vertices match when their positions are closer than
// 0.0001, their normals' dot product exceeds 1 - 0.0001, each of the five UV pairs, the
// tangents and the binormals are closer than 0.0001, and their UV animation types,
// owners (bound node, skin part) and blend indices are equal.
void weldVertices(std::span<const ExportVertex> corners, std::vector<ExportVertex>& vertices,
                  std::vector<uint32_t>& indices);

// The bucket of a position.
uint32_t weldBucket(const Vector3& position);
