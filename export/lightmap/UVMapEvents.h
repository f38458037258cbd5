#pragma once

#include <cstddef>
#include <cstdint>

// What a mapping run has to tell the artist. The algorithm only reports; the mapper's
// thin layer turns each report into its console line and Info log line.
class UVMapEvents
{
public:
    virtual ~UVMapEvents() = default;

    // A cluster whose triangles cover less than half of its box was broken up.
    virtual void sparseClusterSplit(float /*clusterArea*/, float /*triArea*/, float /*areaPercent*/) {}
    virtual void clustersBuilt(size_t /*clusterCount*/, size_t /*triangleCount*/) {}
    // A cluster has no extent along one plane axis; its local coordinate there is 0.
    virtual void zeroDelta() {}
    virtual void tryingDensity(float /*lumelsPerMeter*/, uint32_t /*width*/, uint32_t /*height*/) {}
    virtual void totalPixels(uint64_t /*pixels*/) {}
    virtual void mappingClusters() {}
    virtual void noFreeArea(size_t /*cluster*/) {}
    virtual void densityLowered(float /*from*/, float /*to*/) {}
    virtual void lightmapDoubled() {}
    // Doubling would pass the largest lightmap the mapper builds; mapping gives up.
    virtual void lightmapTooLarge(uint32_t /*width*/, uint32_t /*height*/) {}
    // A triangle with undefined coordinates could not be rasterised (1: short edge, 2: long edge).
    virtual void rasterFault(int /*edge*/) {}
    virtual void usageRatio(double /*ratio*/) {}
    virtual void samplesDone(size_t /*sampleCount*/, uint64_t /*real*/) {}
};
