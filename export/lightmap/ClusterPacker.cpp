#include "export/lightmap/ClusterPacker.h"

#include "export/lightmap/LightmapMath.h"
#include "export/lightmap/PlacementMap.h"
#include "export/lightmap/TriangleRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr uint32_t border = 2;         // free texels kept around each cluster's rectangle
constexpr float densityFactor = 0.95f; // per failed attempt

// Sort key: the longer side of the extent; NaN sorts last.
float longerSide(const UVCluster& cluster)
{
    const float side = cluster.extent.y > cluster.extent.x ? cluster.extent.y : cluster.extent.x;
    return std::isnan(side) ? -std::numeric_limits<float>::infinity() : side;
}

void sizeClusters(std::vector<UVCluster>& clusters, float lumelsPerMeter, UVMapEvents& events)
{
    uint64_t total = 0;
    for (UVCluster& cluster : clusters)
    {
        // Infinite density means every cluster has zero area: all get the minimum size.
        const bool minimum = std::isinf(lumelsPerMeter);
        cluster.width = minimum ? 2 : texelSide(cluster.extent.x, lumelsPerMeter);
        cluster.height = minimum ? 2 : texelSide(cluster.extent.y, lumelsPerMeter);
        total += static_cast<uint64_t>(cluster.width) * cluster.height;
    }
    events.totalPixels(total);
}

// One attempt: every cluster in order into the first free window, or false.
bool placeClusters(std::span<UVTriangle> triangles, std::vector<UVCluster>& clusters, PlacementMap& map,
                   uint32_t width, uint32_t height, UVMapEvents& events)
{
    events.mappingClusters();
    std::vector<CellSpan> spans;
    for (size_t i = 0; i < clusters.size(); ++i)
    {
        UVCluster& cluster = clusters[i];
        int32_t row = 0, column = 0;
        if (!map.findFreeWindow(uint64_t(cluster.width) + 2 * border, uint64_t(cluster.height) + 2 * border, row,
                                column))
        {
            events.noFreeArea(i);
            return false;
        }
        cluster.x = column + static_cast<int32_t>(border);
        cluster.y = row + static_cast<int32_t>(border);
        // Only the triangles' own cells are taken; the rest of the rectangle stays free.
        spans.clear();
        for (int32_t index : cluster.triangles)
        {
            std::array<Vector2, 3> uv;
            for (int k = 0; k < 3; ++k)
            {
                UVCorner& corner = triangles[index].corners[k];
                corner.uv = lightmapCoordinate(cluster, corner.local, width, height);
                uv[k] = corner.uv;
            }
            RasterFaults faults;
            rasterizeTriangle(uv, width, height, spans, faults);
            if (faults.shortEdge)
                events.rasterFault(1);
            if (faults.longEdge)
                events.rasterFault(2);
        }
        for (const CellSpan& span : spans)
            map.fill(span, static_cast<int32_t>(i));
    }
    return true;
}
} // namespace

Vector2 lightmapCoordinate(const UVCluster& cluster, const Vector2& local, uint32_t width, uint32_t height)
{
    return Vector2(
        (static_cast<float>(cluster.x) + static_cast<float>(cluster.width - 1) * local.x) / static_cast<float>(width),
        (static_cast<float>(cluster.y) + static_cast<float>(cluster.height - 1) * local.y) /
            static_cast<float>(height));
}

bool packClusters(std::span<UVTriangle> triangles, UVMapping& mapping, UVMapEvents& events)
{
    std::vector<UVCluster>& clusters = mapping.clusters;
    uint32_t& width = mapping.width;
    uint32_t& height = mapping.height;
    bool sorted = false;
    for (;;)
    {
        if (width > maxLightmapSide || height > maxLightmapSide)
        {
            events.lightmapTooLarge(width, height);
            return false;
        }
        float areaSum = 0;
        for (const UVCluster& cluster : clusters)
            areaSum += cluster.area;
        float density = static_cast<float>(width) / std::sqrt(areaSum);
        events.tryingDensity(density, width, height);
        std::optional<PlacementMap> map;
        bool placed = false;
        while (density > 1)
        {
            if (map)
                map->clear();
            else
                map.emplace(width, height);
            sizeClusters(clusters, density, events);
            // The order depends only on the extents, and sorting a sorted list stably
            // keeps it, so one sort stands for the sort of every attempt.
            if (!sorted)
            {
                std::stable_sort(clusters.begin(), clusters.end(), [](const UVCluster& a, const UVCluster& b) {
                    return longerSide(a) > longerSide(b);
                });
                sorted = true;
            }
            if (placeClusters(triangles, clusters, *map, width, height, events))
            {
                placed = true;
                break;
            }
            // Clusters of zero area keep their minimum size at any density: only a
            // larger lightmap can help.
            if (std::isinf(density))
                break;
            const float previous = density;
            density *= densityFactor;
            events.densityLowered(previous, density);
        }
        if (placed)
        {
            const uint64_t cells = static_cast<uint64_t>(width) * height;
            events.usageRatio(static_cast<double>(cells - map->freeCount()) / static_cast<double>(cells));
            mapping.lumelsPerMeter = density;
            mapping.occupancy = std::move(map->cells());
            return true;
        }
        if (width > maxLightmapSide / 2 || height > maxLightmapSide / 2)
        {
            events.lightmapTooLarge(width * 2, height * 2);
            return false;
        }
        events.lightmapDoubled();
        width *= 2;
        height *= 2;
    }
}
