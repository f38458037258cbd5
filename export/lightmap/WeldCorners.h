#pragma once

#include "export/lightmap/UVTypes.h"

#include <span>
#include <vector>

// Gives every corner, triangle by triangle, the index of the first entry of
// weldedPositions (in list order) whose squared distance to it is below 0.0001,
// appending the corner's own position when there is none. Equal to searching the
// whole list for every corner, but a spatial hash keeps it near constant time per corner.
void weldCorners(std::span<UVTriangle> triangles, std::vector<Vector3>& weldedPositions);
