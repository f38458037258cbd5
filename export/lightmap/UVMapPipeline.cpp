/*
 * Clears every derived field of the triangles and the mapping, then runs the stages in a fixed
 * order, each reading what the one before wrote. Welding fills the weld indices and
 * weldedPositions, projection gives one axis per triangle, and clustering and splitting fill
 * mapping.clusters. Local coordinates feed packing, and packing settles the final width and height
 * that edge drawing and sampling use. A packing failure returns before the edge draws and samples
 * are made, so they stay empty.
 */
#include "export/lightmap/UVMapPipeline.h"

#include "export/lightmap/ClusterBuilder.h"
#include "export/lightmap/ClusterPacker.h"
#include "export/lightmap/LightmapImages.h"
#include "export/lightmap/LumelSampler.h"
#include "export/lightmap/WeldCorners.h"

#include <cassert>

bool runUVMapping(std::span<UVTriangle> triangles, UVMapping& mapping, UVMapEvents& events, WorkerPool* workers)
{
    // Both sides must be at least 1; UVMapper::setSize raises a side of 0 to 1 before any run.
    assert(mapping.width > 0 && mapping.height > 0);
    for (UVTriangle& triangle : triangles)
    {
        triangle.cluster = -1;
        for (UVCorner& corner : triangle.corners)
            corner.uv = Vector2();
    }
    mapping.weldedPositions.clear();
    mapping.clusters.clear();
    mapping.occupancy.clear();
    mapping.edgeDraws.clear();
    mapping.samples.clear();
    mapping.realSamples = 0;

    // Welding has to come first: growClusters is told the number of welded positions.
    weldCorners(triangles, mapping.weldedPositions);
    const std::vector<uint8_t> axes = projectTriangles(triangles);
    growClusters(triangles, axes, mapping.weldedPositions.size(), mapping.clusters);
    splitSparseClusters(triangles, axes, mapping.clusters, events);
    computeLocalCoordinates(triangles, mapping.clusters, events);
    if (!packClusters(triangles, mapping, events))
        return false;
    // Width and height are read again here because packing may have doubled them.
    mapping.edgeDraws = drawClusterEdges(triangles, mapping.clusters, mapping.width, mapping.height);
    mapping.realSamples = sampleClusters(triangles, mapping.clusters, mapping.width, mapping.height, mapping.samples, workers);
    events.samplesDone(mapping.samples.size(), mapping.realSamples);
    return true;
}
