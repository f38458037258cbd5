#pragma once

#include "export/lightmap/UVMapEvents.h"
#include "export/lightmap/UVTypes.h"

#include <cstdint>
#include <span>
#include <vector>

// Dominant axis of every triangle's face normal; also projects each corner onto the
// plane of that axis (the corner's `plane` point).
std::vector<uint8_t> projectTriangles(std::span<UVTriangle> triangles);

// Grows planar clusters breadth first from each unclustered triangle in order: a later
// triangle joins when it is unclustered, has the cluster's axis, faces within about 84
// degrees of the seed and shares exactly two welded corners with a member. Needs welded
// corners. Visits candidates in the same order as a scan over all later triangles, so
// the clusters are identical, but only looks at triangles that share a welded corner.
void growClusters(std::span<UVTriangle> triangles, std::span<const uint8_t> axes,
                  size_t weldedCount, std::vector<UVCluster>& clusters);

// Box around every corner of the cluster's triangles, its projection onto the cluster
// plane (extent) and the extent's area.
void computeClusterBounds(UVCluster& cluster, std::span<const UVTriangle> triangles);

// Breaks up every multi-triangle cluster whose triangles' own plane rectangles add up to
// less than half of the cluster's box: the seed stays, the others become clusters of
// their own, appended in member order.
void splitSparseClusters(std::span<UVTriangle> triangles, std::span<const uint8_t> axes,
                         std::vector<UVCluster>& clusters, UVMapEvents& events);

// Final bounds of every cluster and each member corner's plane point relative to them.
void computeLocalCoordinates(std::span<UVTriangle> triangles, std::vector<UVCluster>& clusters,
                             UVMapEvents& events);
