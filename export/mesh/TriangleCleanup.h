#pragma once

#include "export/mesh/ExportVertex.h"

#include <vector>

// Where a triangle's corners are placed, and so which triangles can repeat it.
enum class CornerSpace
{
    Shared,  // every corner in one space (skinned meshes)
    // Each part's corners in that part's own space (static and bundled meshes): a
    // triangle repeats only one of its own part (the part index and the bound node of
    // its first corner), or parts made from one mesh, such as four equal wheels, would
    // lose all their triangles but the first part's.
    PerPart,
};

// Drops degenerate and duplicate triangles from a list of triangle corners (three
// vertices per triangle, a trailing partial triangle is dropped too), keeping the order
// of the rest.
// - Degenerate: two corners closer than 0.0001.
// - Duplicate: an already kept triangle (of the same part, for PerPart) whose centre
//   lies within 0.5 of this one's in x and z, and which shares more than two of the nine
//   corner pairs with it (corners closer than 0.0001), whatever the corner order.
// Returns the number of triangles dropped.
size_t removeDegenerateAndDuplicateTriangles(std::vector<ExportVertex>& corners,
                                             CornerSpace space = CornerSpace::Shared);
