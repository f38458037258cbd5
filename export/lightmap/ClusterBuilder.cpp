/*
 * Builds planar lightmap clusters from triangles in four steps called in this order.
 * projectTriangles picks each triangle's dominant axis and projects its corners onto that plane.
 * growClusters floods out from seed triangles across shared welded edges, using a
 * corner-to-triangle index. splitSparseClusters turns clusters whose triangles cover too little of
 * their box into single-triangle clusters. computeLocalCoordinates maps each corner into 0..1
 * within its cluster's projected bounds. The triangles' cluster field is the shared state: -1
 * means unclustered, and any other value is an index into clusters.
 */
#include "export/lightmap/ClusterBuilder.h"

#include "export/lightmap/LightmapMath.h"

#include <algorithm>

namespace
{
// A candidate joins only if the dot product of its face normal with the seed's face normal exceeds
// this.
constexpr float minimumSeedDot = 0.1f;
// A fraction, not a percent: a cluster is split when its summed triangle rectangles divided by its
// box area is below 0.5.
constexpr float sparseAreaPercent = 0.5f;

// Pairs of equal welded corners; two means the triangles share an edge.
int sharedCorners(const UVTriangle& a, const UVTriangle& b)
{
    // Example: welds {1,2,3} and {2,3,4} match on 2 and 3, giving 2.
    int count = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            count += a.weld[i] == b.weld[j] ? 1 : 0;
    return count;
}

// Triangles per welded position, in increasing order, each listed once per position.
// Lists shrink as their triangles get clustered, since those never join again.
class CornerAdjacency
{
public:
    // Compressed buckets. The counting pass writes to m_begin shifted by one, and the prefix sum
    // turns counts into start offsets. For example, counts {2,1} become m_begin {0,2,3}. Triangles
    // are filled in index order, so each bucket is ascending.
    CornerAdjacency(std::span<const UVTriangle> triangles, size_t weldedCount)
        : m_begin(weldedCount + 1, 0), m_end(weldedCount, 0)
    {
        for (const UVTriangle& t : triangles)
            forEachDistinct(t, [&](int32_t w) { ++m_begin[static_cast<size_t>(w) + 1]; });
        for (size_t w = 0; w < weldedCount; ++w)
            m_begin[w + 1] += m_begin[w];
        // m_end starts as the write cursor at each bucket start; after the fill loop it marks each
        // bucket's end.
        std::copy(m_begin.begin(), m_begin.end() - 1, m_end.begin());
        m_entries.resize(m_begin[weldedCount]);
        for (size_t i = 0; i < triangles.size(); ++i)
            forEachDistinct(triangles[i], [&](int32_t w) { m_entries[m_end[w]++] = static_cast<int32_t>(i); });
    }

    // Appends the still unclustered triangles around welded position w.
    void collectUnclustered(int32_t w, std::span<const UVTriangle> triangles, std::vector<int32_t>& out)
    {
        // Compacts the bucket in place and keeps its order, so it stays ascending. Clustered
        // entries are dropped for good because growClusters never resets a cluster to -1.
        const uint32_t begin = m_begin[w];
        uint32_t kept = begin;
        for (uint32_t e = begin; e < m_end[w]; ++e)
        {
            const int32_t k = m_entries[e];
            if (triangles[k].cluster != -1)
                continue;
            m_entries[kept++] = k;
            out.push_back(k);
        }
        m_end[w] = kept;
    }

    template <typename F>
    static void forEachDistinct(const UVTriangle& t, F&& f)
    {
        for (int k = 0; k < 3; ++k)
        {
            const int32_t w = t.weld[k];
            // Emits weld[1] only if it differs from weld[0], and weld[2] only if it differs from
            // both, so a degenerate triangle is listed once per position.
            if ((k < 1 || w != t.weld[0]) && (k < 2 || w != t.weld[1]))
                f(w);
        }
    }

private:
    // Has weldedCount+1 entries; m_begin[w] is where bucket w starts in m_entries.
    std::vector<uint32_t> m_begin;
    // The live end of each bucket, which shrinks as collectUnclustered drops clustered triangles.
    std::vector<uint32_t> m_end;
    std::vector<int32_t> m_entries;
};

// Sum of each triangle's own plane bounding rectangle.
float plainRectangleArea(const UVCluster& cluster, std::span<const UVTriangle> triangles)
{
    // Each term is the axis-aligned box of one triangle's plane points, which is at least twice
    // that triangle's area. Overlapping boxes are counted twice.
    float sum = 0;
    for (int32_t index : cluster.triangles)
    {
        const auto& c = triangles[index].corners;
        const float w = std::max({c[0].plane.x, c[1].plane.x, c[2].plane.x}) -
                        std::min({c[0].plane.x, c[1].plane.x, c[2].plane.x});
        const float h = std::max({c[0].plane.y, c[1].plane.y, c[2].plane.y}) -
                        std::min({c[0].plane.y, c[1].plane.y, c[2].plane.y});
        sum += w * h;
    }
    return sum;
}
} // namespace

std::vector<uint8_t> projectTriangles(std::span<UVTriangle> triangles)
{
    // Parallel to triangles: axes[i] belongs to triangles[i].
    std::vector<uint8_t> axes(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        const int axis = dominantAxis(triangles[i].faceNormal);
        axes[i] = static_cast<uint8_t>(axis);
        for (UVCorner& corner : triangles[i].corners)
            corner.plane = projectToPlane(corner.position, axis);
    }
    return axes;
}

void growClusters(std::span<UVTriangle> triangles, std::span<const uint8_t> axes,
                  size_t weldedCount, std::vector<UVCluster>& clusters)
{
    CornerAdjacency adjacency(triangles, weldedCount);
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        if (triangles[i].cluster != -1)
            continue;
        // Every earlier triangle already has a cluster, so "unclustered" also means "after i".
        UVCluster cluster;
        cluster.axis = axes[i];
        cluster.triangles.push_back(static_cast<int32_t>(i));
        const auto clusterIndex = static_cast<int32_t>(clusters.size());
        triangles[i].cluster = clusterIndex;
        const Vector3 seedNormal = triangles[i].faceNormal;
        // Indexing rather than iterators lets members appended inside the loop be walked too,
        // which makes the growth breadth first.
        for (size_t walk = 0; walk < cluster.triangles.size(); ++walk)
        {
            const UVTriangle& member = triangles[cluster.triangles[walk]];
            candidates.clear();
            CornerAdjacency::forEachDistinct(
                member, [&](int32_t w) { adjacency.collectUnclustered(w, triangles, candidates); });
            // Up to three buckets give overlapping, unordered lists. Sorting and deduplicating
            // restores ascending index order.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            for (int32_t k : candidates)
            {
                UVTriangle& candidate = triangles[k];
                // The normal is compared with the seed, not with the member, so the cluster cannot
                // bend gradually past the limit.
                if (candidate.cluster == -1 && axes[k] == cluster.axis &&
                    seedNormal.dot(candidate.faceNormal) > minimumSeedDot &&
                    sharedCorners(member, candidate) == 2)
                {
                    candidate.cluster = clusterIndex;
                    cluster.triangles.push_back(k);
                }
            }
        }
        clusters.push_back(std::move(cluster));
    }
}

void computeClusterBounds(UVCluster& cluster, std::span<const UVTriangle> triangles)
{
    // An empty cluster keeps these values, leaving low above high and the extent negative.
    Vector3 low(1000000.0f, 1000000.0f, 1000000.0f);
    Vector3 high(-999999.0f, -999999.0f, -999999.0f);
    for (int32_t index : cluster.triangles)
    {
        for (const UVCorner& corner : triangles[index].corners)
        {
            const Vector3& p = corner.position;
            low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    cluster.boundsMin = low;
    cluster.boundsMax = high;
    cluster.extent = projectToPlane(high, cluster.axis) - projectToPlane(low, cluster.axis);
    cluster.area = cluster.extent.x * cluster.extent.y;
}

void splitSparseClusters(std::span<UVTriangle> triangles, std::span<const uint8_t> axes,
                         std::vector<UVCluster>& clusters, UVMapEvents& events)
{
    // Only the clusters that existed on entry are examined; the appended singles have one triangle
    // and would be skipped anyway.
    const size_t original = clusters.size();
    for (size_t c = 0; c < original; ++c)
    {
        if (clusters[c].triangles.size() <= 1)
            continue;
        computeClusterBounds(clusters[c], triangles);
        const float triArea = plainRectangleArea(clusters[c], triangles);
        // A zero box area gives infinity or NaN. The negated comparison below keeps such clusters
        // whole.
        const float areaPercent = triArea / clusters[c].area;
        if (!(areaPercent < sparseAreaPercent))
            continue;
        events.sparseClusterSplit(clusters[c].area, triArea, areaPercent);
        // The seed stays in cluster c with its cluster field unchanged. The bounds computed for c
        // are now stale; computeLocalCoordinates recomputes them.
        const std::vector<int32_t> members = std::move(clusters[c].triangles);
        clusters[c].triangles.assign(1, members[0]);
        for (size_t m = 1; m < members.size(); ++m)
        {
            UVCluster single;
            single.axis = axes[members[m]];
            single.triangles.push_back(members[m]);
            // Each single gets the index it is about to take in clusters.
            triangles[members[m]].cluster = static_cast<int32_t>(clusters.size());
            clusters.push_back(std::move(single));
        }
    }
    events.clustersBuilt(clusters.size(), triangles.size());
}

void computeLocalCoordinates(std::span<UVTriangle> triangles, std::vector<UVCluster>& clusters,
                             UVMapEvents& events)
{
    for (UVCluster& cluster : clusters)
    {
        // Recomputed because splitting changed the membership and the new singles never had
        // bounds.
        computeClusterBounds(cluster, triangles);
        const Vector2 low = projectToPlane(cluster.boundsMin, cluster.axis);
        const Vector2 high = projectToPlane(cluster.boundsMax, cluster.axis);
        for (int32_t index : cluster.triangles)
        {
            for (UVCorner& corner : triangles[index].corners)
            {
                for (unsigned c = 0; c < 2; ++c)
                {
                    // Example: low 2, high 6 and plane 3 give local 0.25. A zero span yields 0,
                    // and zeroDelta is reported once per corner and component.
                    const float delta = high[c] - low[c];
                    if (delta > 0)
                    {
                        corner.local[c] = (corner.plane[c] - low[c]) / delta;
                    }
                    else
                    {
                        events.zeroDelta();
                        corner.local[c] = 0;
                    }
                }
            }
        }
    }
}
