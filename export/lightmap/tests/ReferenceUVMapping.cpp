/*
 * Maps triangles to lightmap texels in four passes that referenceUVMapping runs in order. weld
 * gives each corner an index into a list of distinct positions. cluster groups edge-sharing,
 * same-axis triangles and normalises their corners to 0..1 inside each cluster's projected box.
 * pack sizes clusters in texels and places them in an occupancy grid, growing the map when they do
 * not fit. sample fills one lumel per cluster texel. Each pass changes the shared triangles and
 * UVMapping in place, so later passes depend on earlier ones. Decisions are appended to events as
 * text, with floats in hex, so two runs can be compared line by line.
 */
#include "export/lightmap/tests/ReferenceUVMapping.h"

#include "export/lightmap/ClusterPacker.h"
#include "export/lightmap/LightmapMath.h"
#include "foundation/FormatString.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Scalar rules (nearest cell, texel side, normalisation, dominant axis, projection) come
// from LightmapMath.h: they are the written rules themselves, not a speed-up.
namespace
{
// %a prints the exact binary value, so two floats give equal text only when their values match
// exactly.
std::string hex(float v)
{
    return formatString("%a", static_cast<double>(v));
}

// Linear search over all positions found so far. A corner joins the first earlier position closer
// than 0.01 (squared 0.0001), so list order decides ties. The stored position is the first one
// seen and is never averaged.
void weld(std::vector<UVTriangle>& triangles, std::vector<Vector3>& welded)
{
    for (UVTriangle& t : triangles)
        for (int k = 0; k < 3; ++k)
        {
            const Vector3& p = t.corners[k].position;
            int32_t found = -1;
            for (size_t w = 0; w < welded.size() && found < 0; ++w)
            {
                const Vector3 d = p - welded[w];
                if (d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f)
                    found = static_cast<int32_t>(w);
            }
            if (found < 0)
            {
                found = static_cast<int32_t>(welded.size());
                welded.push_back(p);
            }
            t.weld[k] = found;
        }
}

// The box is 3D, and extent is its size projected onto the cluster's plane axes, so area is the
// projected box area, not the triangles' area.
void bounds(UVCluster& c, const std::vector<UVTriangle>& triangles)
{
    Vector3 lo(1000000.0f, 1000000.0f, 1000000.0f), hi(-999999.0f, -999999.0f, -999999.0f);
    for (int32_t i : c.triangles)
        for (const UVCorner& k : triangles[i].corners)
            for (unsigned a = 0; a < 3; ++a)
            {
                if (k.position[a] < lo[a])
                    lo[a] = k.position[a];
                if (k.position[a] > hi[a])
                    hi[a] = k.position[a];
            }
    c.boundsMin = lo;
    c.boundsMax = hi;
    c.extent = projectToPlane(hi, c.axis) - projectToPlane(lo, c.axis);
    c.area = c.extent.x * c.extent.y;
}

// A seed is each triangle not yet in a cluster, in index order. The cluster grows breadth-first:
// for each member in turn, every later free triangle on the seed's axis that shares an edge with
// that member joins. Clusters whose triangles cover too little of their box are then split into
// single triangles. Finally corners get local 0..1 coordinates within their cluster's box.
void cluster(std::vector<UVTriangle>& triangles, std::vector<UVCluster>& clusters, std::vector<std::string>& events)
{
    std::vector<int> axis(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        axis[i] = dominantAxis(triangles[i].faceNormal);
        for (UVCorner& k : triangles[i].corners)
            k.plane = projectToPlane(k.position, axis[i]);
    }
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        if (triangles[i].cluster != -1)
            continue;
        UVCluster c;
        c.axis = axis[i];
        c.triangles.push_back(static_cast<int32_t>(i));
        triangles[i].cluster = static_cast<int32_t>(clusters.size());
        // Indexed by position because c.triangles grows inside the loop; size() is re-read on each
        // pass so newly added members are expanded too.
        for (size_t m = 0; m < c.triangles.size(); ++m)
        {
            const UVTriangle& member = triangles[c.triangles[m]];
            for (size_t k = i + 1; k < triangles.size(); ++k)
            {
                UVTriangle& t = triangles[k];
                if (t.cluster != -1 || axis[k] != c.axis ||
                    !(triangles[i].faceNormal.dot(t.faceNormal) > 0.1f))
                    continue;
                int shared = 0;
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        shared += member.weld[a] == t.weld[b];
                // Exactly two shared welded corners means a shared edge. An exact duplicate with
                // distinct corners shares three, so it is not joined and starts its own cluster.
                if (shared == 2)
                {
                    t.cluster = triangles[i].cluster;
                    c.triangles.push_back(static_cast<int32_t>(k));
                }
            }
        }
        clusters.push_back(c);
    }
    // Only clusters from the growth pass are tested; the singletons appended below are not
    // revisited.
    const size_t original = clusters.size();
    for (size_t ci = 0; ci < original; ++ci)
    {
        if (clusters[ci].triangles.size() < 2)
            continue;
        bounds(clusters[ci], triangles);
        float triArea = 0;
        for (int32_t i : clusters[ci].triangles)
        {
            const auto& k = triangles[i].corners;
            float x0 = k[0].plane.x, x1 = k[0].plane.x, y0 = k[0].plane.y, y1 = k[0].plane.y;
            for (int j = 1; j < 3; ++j)
            {
                x0 = std::min(x0, k[j].plane.x);
                x1 = std::max(x1, k[j].plane.x);
                y0 = std::min(y0, k[j].plane.y);
                y1 = std::max(y1, k[j].plane.y);
            }
            triArea += (x1 - x0) * (y1 - y0);
        }
        // A fraction, not a percentage: box area 4 with triangle boxes summing to 1 gives 0.25,
        // which splits. A zero cluster area gives inf or NaN, neither below 0.5, so such clusters
        // stay whole.
        const float percent = triArea / clusters[ci].area;
        if (percent < 0.5f)
        {
            events.push_back("split " + hex(clusters[ci].area) + " " + hex(triArea) + " " + hex(percent));
            const std::vector<int32_t> members = clusters[ci].triangles;
            // The first member keeps its cluster index; the others become single-triangle clusters
            // at the end of the list.
            clusters[ci].triangles.resize(1);
            for (size_t m = 1; m < members.size(); ++m)
            {
                UVCluster single;
                single.axis = axis[members[m]];
                single.triangles.push_back(members[m]);
                triangles[members[m]].cluster = static_cast<int32_t>(clusters.size());
                clusters.push_back(single);
            }
        }
    }
    events.push_back("clusters " + std::to_string(clusters.size()) + " " + std::to_string(triangles.size()));
    for (UVCluster& c : clusters)
    {
        // Bounds are recomputed for every cluster, so a split cluster now reflects only its
        // remaining triangle.
        bounds(c, triangles);
        const Vector2 lo = projectToPlane(c.boundsMin, c.axis), hi = projectToPlane(c.boundsMax, c.axis);
        for (int32_t i : c.triangles)
            for (UVCorner& k : triangles[i].corners)
                for (unsigned a = 0; a < 2; ++a)
                {
                    const float delta = hi[a] - lo[a];
                    // A cluster flat along one plane axis gets local 0 there and one "delta zero"
                    // event per corner and axis.
                    if (delta > 0)
                        k.local[a] = (k.plane[a] - lo[a]) / delta;
                    else
                    {
                        events.push_back("delta zero");
                        k.local[a] = 0;
                    }
                }
    }
}

} // namespace

// Corners are sorted by y, then x, so p is lowest and r highest. t walks from p.y to r.y, and at
// each step the row nearest H*t gets the cells between the short edge (p-q, then q-r) and the long
// edge p-r.
void referenceRasterize(const std::array<Vector2, 3>& uv, uint32_t W, uint32_t H, std::span<int32_t> cells,
                        int32_t value, std::vector<std::string>& events)
{
    std::array<Vector2, 3> c = uv;
    std::sort(c.begin(), c.end(), [](const Vector2& a, const Vector2& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    const Vector2 p = c[0], q = c[1], r = c[2];
    // A thousandth of a row: with H = 64, dt is about 1.6e-5, so a triangle spanning the full
    // height takes about 64000 steps.
    const float dt = (1.0f / static_cast<float>(H)) * 0.001f;
    bool fault1 = false, fault2 = false;
    for (float t = p.y; t <= r.y;)
    {
        const int32_t row = nearestCell(static_cast<float>(H) * t);
        Vector2 a = p, e = q;
        // The t != p.y test keeps edge p-q at the first step when p and q share a y.
        if (t >= q.y && t != p.y)
        {
            a = q;
            e = r;
        }
        float left = 0, right = 0;
        bool skip = false;
        // An edge under 0.001 high contributes its whole x range. When neither this test nor the
        // next one holds, the difference is NaN, so "fel1" marks NaN coordinates.
        if (e.y - a.y <= 0.001f)
        {
            left = std::min(a.x, e.x);
            right = std::max(a.x, e.x);
        }
        else if (e.y - a.y > 0)
            left = a.x + (t - a.y) / (e.y - a.y) * (e.x - a.x);
        else
            skip = fault1 = true;
        if (!skip)
        {
            // For a non-flat triangle the long edge sets right, replacing what the short edge
            // gave. A flat triangle instead widens the span to include p and r. "fel2" again means
            // a NaN height.
            if (r.y - p.y <= 0.001f)
            {
                left = std::min({left, p.x, r.x});
                right = std::max({right, p.x, r.x});
            }
            else if (r.y - p.y > 0)
                right = p.x + (t - p.y) / (r.y - p.y) * (r.x - p.x);
            else
                skip = fault2 = true;
        }
        if (!skip)
        {
            int32_t c0 = nearestCell(static_cast<float>(W) * left), c1 = nearestCell(static_cast<float>(W) * right);
            // The long edge can lie on either side, so the ends are ordered before filling.
            if (c1 < c0)
                std::swap(c0, c1);
            for (int32_t col = c0; col <= c1; ++col)
                if (row >= 0 && row < int32_t(H) && col >= 0 && col < int32_t(W))
                    cells[size_t(row) * W + size_t(col)] = value;
        }
        const float next = t + dt;
        // Stops once t + dt rounds back to t in float, since t could otherwise never reach r.y.
        if (next == t)
            break;
        t = next;
    }
    if (fault1)
        events.push_back("fel1");
    if (fault2)
        events.push_back("fel2");
}

namespace
{
// Places clusters in their current order, each in a window of width+4 by height+4 that leaves a
// 2-cell border. Top-left cells are scanned row-major, stopping before the last row and column
// where the window would just fit. The first fully free window wins. The first cluster that fits
// nowhere ends the pass with "no area i".
bool place(std::vector<UVTriangle>& triangles, std::vector<UVCluster>& clusters, uint32_t W, uint32_t H,
           LargeBuffer<int32_t>& cells, std::vector<std::string>& events)
{
    events.push_back("mapping");
    for (size_t i = 0; i < clusters.size(); ++i)
    {
        UVCluster& c = clusters[i];
        // Widened to 64 bits so the +4 cannot overflow.
        const uint64_t ww = uint64_t(c.width) + 4, wh = uint64_t(c.height) + 4;
        bool found = false;
        // Needed because H - wh and W - ww would wrap around as unsigned values if the window were
        // larger than the map.
        if (W >= ww && H >= wh)
        {
            for (uint64_t r = 0; r < H - wh && !found; ++r)
                for (uint64_t col = 0; col < W - ww && !found; ++col)
                {
                    // Cheap reject: a taken top-left cell rules out the window without scanning
                    // it.
                    if (cells[r * W + col] != -1)
                        continue;
                    bool free = true;
                    for (uint64_t y = r; y < r + wh && free; ++y)
                        for (uint64_t x = col; x < col + ww && free; ++x)
                            free = cells[y * W + x] == -1;
                    if (free)
                    {
                        c.x = int32_t(col + 2);
                        c.y = int32_t(r + 2);
                        found = true;
                    }
                }
        }
        if (!found)
        {
            events.push_back("no area " + std::to_string(i));
            return false;
        }
        for (int32_t ti : c.triangles)
        {
            std::array<Vector2, 3> uv;
            for (int k = 0; k < 3; ++k)
            {
                UVCorner& corner = triangles[ti].corners[k];
                // local 0..1 spans the cells x .. x+width-1: with c.x = 2, width 10 and local 1, u
                // is 11/W.
                corner.uv.x = (float(c.x) + float(c.width - 1) * corner.local.x) / float(W);
                corner.uv.y = (float(c.y) + float(c.height - 1) * corner.local.y) / float(H);
                uv[k] = corner.uv;
            }
            referenceRasterize(uv, W, H, cells, int32_t(i), events);
        }
    }
    return true;
}

// Starts with lumels per metre equal to map width over the square root of the total cluster area,
// then lowers it by 5% per failed placement while it stays above 1. If no placement succeeds, both
// sides double, as long as the doubled map stays within maxLightmapSide. Example: width 64 and
// area 16 give 16, then 15.2 after one failure.
bool pack(std::vector<UVTriangle>& triangles, UVMapping& m, std::vector<std::string>& events)
{
    for (;;)
    {
        if (m.width > maxLightmapSide || m.height > maxLightmapSide)
            return false;
        float sum = 0;
        for (const UVCluster& c : m.clusters)
            sum += c.area;
        // With no area the quotient is infinite; every cluster is then 2x2 and only one placement
        // is tried.
        float lpm = float(m.width) / std::sqrt(sum);
        events.push_back("trying " + hex(lpm) + " " + std::to_string(m.width) + "x" + std::to_string(m.height));
        bool placed = false;
        while (lpm > 1)
        {
            m.occupancy.assign(size_t(m.width) * m.height, -1);
            uint64_t total = 0;
            for (UVCluster& c : m.clusters)
            {
                c.width = std::isinf(lpm) ? 2 : texelSide(c.extent.x, lpm);
                c.height = std::isinf(lpm) ? 2 : texelSide(c.extent.y, lpm);
                total += uint64_t(c.width) * c.height;
            }
            events.push_back("total " + std::to_string(total));
            auto key = [](const UVCluster& c) {
                const float s = c.extent.y > c.extent.x ? c.extent.y : c.extent.x;
                // NaN extents become -inf so they sort last and the comparator stays a strict weak
                // ordering. stable_sort keeps earlier order among ties.
                return std::isnan(s) ? -std::numeric_limits<float>::infinity() : s;
            };
            std::stable_sort(m.clusters.begin(), m.clusters.end(),
                             [&](const UVCluster& a, const UVCluster& b) { return key(a) > key(b); });
            // The occupancy is reset before each attempt, so a failed placement leaves no marks
            // behind.
            if (place(triangles, m.clusters, m.width, m.height, m.occupancy, events))
            {
                placed = true;
                break;
            }
            if (std::isinf(lpm))
                break;
            const float old = lpm;
            lpm *= 0.95f;
            events.push_back("lower " + hex(old) + " " + hex(lpm));
        }
        if (placed)
        {
            m.lumelsPerMeter = lpm;
            const auto free = std::count(m.occupancy.begin(), m.occupancy.end(), -1);
            // Fraction of cells taken by any cluster, in full double precision.
            events.push_back(formatString("usage %.17g", double(m.occupancy.size() - free) / double(m.occupancy.size())));
            return true;
        }
        // Doubling a side above half the maximum would pass the maximum, so the mapping fails
        // instead.
        if (m.width > maxLightmapSide / 2 || m.height > maxLightmapSide / 2)
            return false;
        events.push_back("double");
        m.width *= 2;
        m.height *= 2;
    }
}

// Solves a + s*d = b + h*e. Endpoints count as hits, and t gets the parameter s along the first
// segment. Parallel segments and NaN input fail, because !(den != 0) is also true for NaN.
bool crosses(float ax, float ay, float dx, float dy, float bx, float by, float ex, float ey, float& t)
{
    const float den = dx * ey - dy * ex;
    if (!(den != 0))
        return false;
    const float wx = bx - ax, wy = by - ay;
    const float s = (wx * ey - wy * ex) / den, h = (wx * dy - wy * dx) / den;
    if (s >= 0 && s <= 1 && h >= 0 && h <= 1)
    {
        t = s;
        return true;
    }
    return false;
}

// For each cluster texel (row i, column j), the texel centre inside the cluster's box is tried in
// three ways. The first is a barycentric hit in any triangle. The second is a triangle corner
// inside the square that runs one texel in +u and +v from that point. The third is a triangle edge
// crossing a side of that square. The first two count as real; edge hits fill the sample without
// counting. Texels that none of these reach keep the default LumelSample.
uint64_t sample(const std::vector<UVTriangle>& triangles, UVMapping& m)
{
    m.samples.assign(size_t(m.width) * m.height, LumelSample());
    uint64_t real = 0;
    for (const UVCluster& c : m.clusters)
    {
        const int a0 = planeAxis0(c.axis), a1 = planeAxis1(c.axis);
        const float lo0 = c.boundsMin[a0], hi0 = c.boundsMax[a0], lo1 = c.boundsMin[a1], hi1 = c.boundsMax[a1];
        const float su = (hi0 - lo0) / float(c.width), sv = (hi1 - lo1) / float(c.height);
        for (uint32_t i = 0; i < c.height; ++i)
            for (uint32_t j = 0; j < c.width; ++j)
            {
                LumelSample& s = m.samples[(size_t(c.y) + i) * m.width + size_t(c.x) + j];
                const float px = lo0 + (hi0 - lo0) * (float(j) + 0.5f) / float(c.width);
                const float py = lo1 + (hi1 - lo1) * (float(i) + 0.5f) / float(c.height);
                bool done = false;
                for (size_t n = 0; n < c.triangles.size() && !done; ++n)
                {
                    const auto& k = triangles[c.triangles[n]].corners;
                    const float x0 = k[0].position[a0], y0 = k[0].position[a1], x1 = k[1].position[a0],
                                y1 = k[1].position[a1], x2 = k[2].position[a0], y2 = k[2].position[a1];
                    // A degenerate triangle makes d zero. The weights then become inf or NaN and
                    // fail the range test, so such triangles reach only the corner and edge
                    // passes.
                    const float d = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
                    const float b2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / d;
                    const float b1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / d;
                    const float b0 = 1 - b1 - b2;
                    // Bounds are inclusive, so a point on a shared edge goes to the earlier
                    // triangle in cluster order.
                    if (b0 >= 0 && b0 <= 1 && b1 >= 0 && b1 <= 1 && b2 >= 0 && b2 <= 1)
                    {
                        s.position = k[0].position * b0 + k[1].position * b1 + k[2].position * b2;
                        s.normal = normalizeOrZero(k[0].normal * b0 + k[1].normal * b1 + k[2].normal * b2);
                        s.triangle = c.triangles[n];
                        ++real;
                        done = true;
                    }
                }
                for (size_t n = 0; n < c.triangles.size() && !done; ++n)
                {
                    const auto& k = triangles[c.triangles[n]].corners;
                    for (int e = 0; e < 3 && !done; ++e)
                    {
                        const float x = k[e].position[a0], y = k[e].position[a1];
                        if (px <= x && x <= px + su && py <= y && y <= py + sv)
                        {
                            s.position = k[e].position;
                            s.normal = k[e].normal;
                            s.triangle = c.triangles[n];
                            ++real;
                            done = true;
                        }
                    }
                }
                for (size_t n = 0; n < c.triangles.size() && !done; ++n)
                {
                    const auto& k = triangles[c.triangles[n]].corners;
                    for (int e = 0; e < 3 && !done; ++e)
                    {
                        const UVCorner &from = k[e], &to = k[(e + 1) % 3];
                        const float ax = from.position[a0], ay = from.position[a1];
                        const float dx = to.position[a0] - ax, dy = to.position[a1] - ay;
                        float t = 0;
                        // Tries the square's bottom, left, right and top sides in that order; the
                        // first crossing wins.
                        if (crosses(ax, ay, dx, dy, px, py, su, 0, t) || crosses(ax, ay, dx, dy, px, py, 0, sv, t) ||
                            crosses(ax, ay, dx, dy, px + su, py, 0, sv, t) ||
                            crosses(ax, ay, dx, dy, px, py + sv, su, 0, t))
                        {
                            s.position = from.position + (to.position - from.position) * t;
                            s.normal = normalizeOrZero(from.normal + (to.normal - from.normal) * t);
                            s.triangle = c.triangles[n];
                            done = true;
                        }
                    }
                }
            }
    }
    // Counts interior and corner hits only, not edge-pass samples.
    return real;
}
} // namespace

bool referenceUVMapping(std::vector<UVTriangle>& triangles, UVMapping& mapping, std::vector<std::string>& events)
{
    // The order matters: cluster needs the weld indices, pack needs cluster extents and local
    // coordinates, and sample needs the placed x, y, width and height.
    weld(triangles, mapping.weldedPositions);
    cluster(triangles, mapping.clusters, events);
    if (!pack(triangles, mapping, events))
        return false;
    mapping.realSamples = sample(triangles, mapping);
    events.push_back("samples " + std::to_string(mapping.samples.size()) + " " + std::to_string(mapping.realSamples));
    return true;
}
