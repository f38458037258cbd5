#pragma once

#include "export/mesh/ExportVertex.h"

#include <vector>

// Drops degenerate and duplicate triangles from a list of triangle corners (three
// vertices per triangle, a trailing partial triangle is dropped too), keeping the order
// of the rest.
// - Degenerate: two corners closer than 0.0001.
// - Duplicate: an already kept triangle whose centre lies within 0.5 of this one's in x
//   and z, and which shares more than two of the nine corner pairs with it (corners
//   closer than 0.0001), whatever the corner order.
// Returns the number of triangles dropped.
size_t removeDegenerateAndDuplicateTriangles(std::vector<ExportVertex>& corners);
