#pragma once

#include "export/collision/CollisionFace.h"

#include <cstdint>
#include <span>
#include <vector>

class OutStream;

// For each half-edge 3f + i (face f's corner i to corner (i + 1) mod 3, in stored order)
// the face across that edge, or -1 at a border. Half-edges are paired in the order of
// their edge's (lower, higher) vertex index, ties by half-edge: of three faces on one
// edge, the first points to the second and the second and third to each other.
std::vector<int32_t> computeFaceAdjacency(std::span<const CollisionFace> faces);

// Writes 3 × face count as a 32-bit integer, then the table.
void buildFaceAdjacency(std::span<const CollisionFace> faces, OutStream& out);
