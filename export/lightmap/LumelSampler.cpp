/*
 * Gives each lightmap texel a surface sample for sampleClusters. For each cluster, a
 * ClusterSampler runs three passes in a fixed order (inside, corner, edge) over the cluster's
 * texels. Each pass writes into the shared sample buffer and sets a per-texel done flag, so a
 * texel this cluster has already sampled is skipped by every later triangle and pass. CentreAxis
 * holds the texel centres along u and v and turns a world interval into a texel range, so each
 * pass visits only texels near a triangle, corner or edge, with margins built from unitRoundoff
 * bounds. sampleClusters splits the rows into bands, each with its own done buffer and counter,
 * and sums the counters at the end.
 */
#include "export/lightmap/LumelSampler.h"

#include "export/lightmap/LightmapMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double unitRoundoff = 5.9604644775390625e-8; // 2^-24

struct PlanePoint
{
    float x, y;
};

// Texel centres along one axis of a cluster, with the lookup of the texels whose centre
// may fall in an interval.
class CentreAxis
{
public:
    CentreAxis(float low, float high, uint32_t count)
    {
        const float range = high - low;
        // Side of one texel square in world units.
        m_step = range / static_cast<float>(count);
        m_centres.resize(count);
        for (uint32_t j = 0; j < count; ++j)
            m_centres[j] = low + range * (static_cast<float>(j) + 0.5f) / static_cast<float>(count);
        // Only finite, non-negative ranges with a finite start give non-decreasing centres, which
        // the binary searches in find require.
        m_sorted = std::isfinite(range) && range >= 0 && std::isfinite(low);
    }

    float centre(uint32_t j) const { return m_centres[j]; }
    float step() const { return m_step; }
    uint32_t count() const { return static_cast<uint32_t>(m_centres.size()); }

    // Texels whose centre lies in [low, high]; all texels when the centres are not
    // ordered or the interval is undefined.
    void find(double low, double high, uint32_t& first, uint32_t& end) const
    {
        first = 0;
        end = count();
        // A NaN bound fails `low <= high`, so every texel is visited.
        if (!m_sorted || !(low <= high))
            return;
        // Comparisons are made in double, so a centre equal to a bound counts as inside; with the
        // centres above, [0.5, 1.3] gives first = 1 and end = 3.
        first = static_cast<uint32_t>(
            std::lower_bound(m_centres.begin(), m_centres.end(), low,
                             [](float c, double v) { return static_cast<double>(c) < v; }) -
            m_centres.begin());
        end = static_cast<uint32_t>(
            std::upper_bound(m_centres.begin(), m_centres.end(), high,
                             [](double v, float c) { return v < static_cast<double>(c); }) -
            m_centres.begin());
    }

private:
    std::vector<float> m_centres;
    float m_step = 0;
    bool m_sorted = false;
};

// Texels of one cluster and whether this cluster already gave each one a sample.
class ClusterSampler
{
public:
    // Only the cluster's rows i in [firstRow, endRow) are sampled.
    ClusterSampler(const UVCluster& cluster, std::span<const UVTriangle> triangles, uint32_t mapWidth,
                   LargeBuffer<LumelSample>& samples, std::vector<uint8_t>& done, uint32_t firstRow, uint32_t endRow)
        : m_cluster(cluster), m_triangles(triangles), m_mapWidth(mapWidth), m_samples(samples), m_done(done),
          m_firstRow(firstRow), m_endRow(endRow), m_axis0(planeAxis0(cluster.axis)), m_axis1(planeAxis1(cluster.axis)),
          m_u(cluster.boundsMin[m_axis0], cluster.boundsMax[m_axis0], cluster.width),
          m_v(cluster.boundsMin[m_axis1], cluster.boundsMax[m_axis1], cluster.height)
    {
        // Sized to the band's rows of this cluster and cleared per cluster; the band reuses one
        // vector for all of its clusters.
        m_done.assign(static_cast<size_t>(cluster.width) * (endRow - firstRow), 0);
        // The largest coordinate and the total extent bound the absolute rounding error of the
        // values compared below.
        const double magnitude =
            std::max({std::fabs(double(cluster.boundsMin[m_axis0])), std::fabs(double(cluster.boundsMax[m_axis0])),
                      std::fabs(double(cluster.boundsMin[m_axis1])), std::fabs(double(cluster.boundsMax[m_axis1]))});
        const double span = std::fabs(double(cluster.boundsMax[m_axis0]) - cluster.boundsMin[m_axis0]) +
                            std::fabs(double(cluster.boundsMax[m_axis1]) - cluster.boundsMin[m_axis1]) +
                            std::fabs(double(m_u.step())) + std::fabs(double(m_v.step()));
        // Rounding of the texel centres and square sides, in world units.
        m_slack = 16 * unitRoundoff * (magnitude + span);
    }

    // Returns how many texels got an interpolated sample. Because done texels are skipped, the
    // first triangle in cluster order that contains a centre wins.
    uint64_t insidePass()
    {
        uint64_t real = 0;
        for (int32_t index : m_cluster.triangles)
        {
            const std::array<PlanePoint, 3> c = planePoints(index);
            // Twice the signed area of the projected triangle.
            const float d = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
            if (d == 0 || std::isnan(d))
                continue; // collinear: no point passes
            Box box = insideBox(c, d);
            forEachOpenTexel(box, [&](uint32_t i, uint32_t j, size_t local) {
                const float px = m_u.centre(j), py = m_v.centre(i);
                // Cramer's rule for the weights. Example: triangle (0,0), (2,0), (0,2) has d = 4,
                // and centre (0.5, 0.5) gives b2 = 0.25, b1 = 0.25 and b0 = 0.5.
                const float b2 = ((c[1].x - c[0].x) * (py - c[0].y) - (px - c[0].x) * (c[1].y - c[0].y)) / d;
                const float b1 = ((px - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (py - c[0].y)) / d;
                const float b0 = 1 - b1 - b2;
                // Bounds are inclusive, so a centre on an edge shared by two triangles goes to the
                // earlier one.
                if (!(inUnit(b0) && inUnit(b1) && inUnit(b2)))
                    return;
                const auto& k = m_triangles[index].corners;
                LumelSample& s = sampleAt(i, j);
                s.position = k[0].position * b0 + k[1].position * b1 + k[2].position * b2;
                // Interpolating unit normals shortens them, so the result is renormalised.
                s.normal = normalizeOrZero(k[0].normal * b0 + k[1].normal * b1 + k[2].normal * b2);
                s.triangle = index;
                m_done[local] = 1;
                ++real;
            });
        }
        return real;
    }

    // Runs only on texels the inside pass left open. A texel takes a corner lying in its square
    // [P, P + step]; the box covers the centres from corner − step to corner, widened by m_slack.
    uint64_t cornerPass()
    {
        uint64_t real = 0;
        const float su = m_u.step(), sv = m_v.step();
        for (int32_t index : m_cluster.triangles)
        {
            const std::array<PlanePoint, 3> c = planePoints(index);
            for (int k = 0; k < 3; ++k)
            {
                const Box box{c[k].x - double(su) - m_slack, c[k].x + m_slack, c[k].y - double(sv) - m_slack,
                              c[k].y + m_slack, false};
                forEachOpenTexel(box, [&](uint32_t i, uint32_t j, size_t local) {
                    const float px = m_u.centre(j), py = m_v.centre(i);
                    // The box is only a superset; this exact float test decides.
                    if (!(px <= c[k].x && c[k].x <= px + su && py <= c[k].y && c[k].y <= py + sv))
                        return;
                    const UVCorner& corner = m_triangles[index].corners[k];
                    LumelSample& s = sampleAt(i, j);
                    s.position = corner.position;
                    s.normal = corner.normal;
                    s.triangle = index;
                    m_done[local] = 1;
                    ++real;
                });
            }
        }
        return real;
    }

    // Fills texels still open with the point where a triangle edge crosses a side of their square.
    // These samples are not counted in the total.
    void edgePass()
    {
        const float su = m_u.step(), sv = m_v.step();
        for (int32_t index : m_cluster.triangles)
        {
            const std::array<PlanePoint, 3> c = planePoints(index);
            for (int e = 0; e < 3; ++e)
            {
                const PlanePoint a = c[e], b = c[(e + 1) % 3];
                const float dx = b.x - a.x, dy = b.y - a.y;
                // The margin grows with the edge length, because rounding along a longer edge can
                // drift further.
                const double margin = m_slack + 16 * unitRoundoff * (std::fabs(double(dx)) + std::fabs(double(dy)));
                const Box box{std::min(a.x, b.x) - double(su) - margin, std::max(a.x, b.x) + margin,
                              std::min(a.y, b.y) - double(sv) - margin, std::max(a.y, b.y) + margin, false};
                forEachOpenTexel(box, [&](uint32_t i, uint32_t j, size_t local) {
                    const float px = m_u.centre(j), py = m_v.centre(i);
                    // Sides of the texel square: bottom, left, right, top.
                    const PlanePoint starts[4] = {{px, py}, {px, py}, {px + su, py}, {px, py + sv}};
                    const PlanePoint directions[4] = {{su, 0}, {0, sv}, {0, sv}, {su, 0}};
                    for (int side = 0; side < 4; ++side)
                    {
                        float t = 0;
                        if (!crosses(a, dx, dy, starts[side], directions[side], t))
                            continue;
                        const UVCorner& from = m_triangles[index].corners[e];
                        const UVCorner& to = m_triangles[index].corners[(e + 1) % 3];
                        LumelSample& s = sampleAt(i, j);
                        // t runs from corner e (0) to corner e + 1 (1).
                        s.position = from.position + (to.position - from.position) * t;
                        s.normal = normalizeOrZero(from.normal + (to.normal - from.normal) * t);
                        s.triangle = index;
                        m_done[local] = 1;
                        // Stops at the first side crossed; the done flag then shuts out later
                        // edges for this texel.
                        return;
                    }
                });
            }
        }
    }

private:
    // World-unit box of texel centres to visit; `all` visits the whole rectangle.
    struct Box
    {
        double u0, u1, v0, v1;
        bool all;
    };

    static bool inUnit(float b) { return b >= 0 && b <= 1; }

    // A0 + s (dx, dy) and B0 + h dB cross when their cross product is non-zero and s and h
    // both lie in [0, 1]; t receives s.
    static bool crosses(PlanePoint a0, float dx, float dy, PlanePoint b0, PlanePoint db, float& t)
    {
        const float denominator = dx * db.y - dy * db.x;
        // Parallel segments never cross, even when they overlap. A NaN denominator passes this
        // test, but its NaN s then fails inUnit.
        if (!(denominator != 0))
            return false;
        const float wx = b0.x - a0.x, wy = b0.y - a0.y;
        // Example: a0 = (0,0), d = (2,2), b0 = (1,0), db = (0,1) gives denominator 2, s = 0.5 and
        // h = 1, so t = 0.5 at the point (1,1).
        const float s = (wx * db.y - wy * db.x) / denominator;
        const float h = (wx * dy - wy * dx) / denominator;
        if (!(inUnit(s) && inUnit(h)))
            return false;
        t = s;
        return true;
    }

    std::array<PlanePoint, 3> planePoints(int32_t index) const
    {
        std::array<PlanePoint, 3> c;
        for (int k = 0; k < 3; ++k)
        {
            const Vector3& p = m_triangles[index].corners[k].position;
            c[k] = {p[m_axis0], p[m_axis1]};
        }
        return c;
    }

    // Texel centres that can pass the inside test: the triangle's box widened by how far
    // rounding can carry the barycentric weights past [0, 1]. Nearly collinear triangles
    // get the whole rectangle.
    Box insideBox(const std::array<PlanePoint, 3>& c, float d) const
    {
        const double dx1 = std::fabs(double(c[1].x) - c[0].x), dy1 = std::fabs(double(c[1].y) - c[0].y);
        const double dx2 = std::fabs(double(c[2].x) - c[0].x), dy2 = std::fabs(double(c[2].y) - c[0].y);
        const double terms = dx1 * dy2 + dx2 * dy1;
        const double det = std::fabs(double(d));
        const Box all{0, 0, 0, 0, true};
        // When |d| is within rounding of its own terms, its sign and size cannot be trusted, so
        // every texel is tested.
        if (!std::isfinite(terms) || det <= 64 * unitRoundoff * terms)
            return all;
        const double reachU = std::fabs(double(m_cluster.boundsMax[m_axis0]) - m_cluster.boundsMin[m_axis0]) + m_slack;
        const double reachV = std::fabs(double(m_cluster.boundsMax[m_axis1]) - m_cluster.boundsMin[m_axis1]) + m_slack;
        const double numerator = reachV * (dx1 + dx2) + reachU * (dy1 + dy2);
        // A bound on the error of the barycentric weights, from the rounding of centres,
        // differences and the division by d.
        const double weightError =
            (8 * unitRoundoff * numerator + numerator * 8 * unitRoundoff * terms / det + m_slack * (dx1 + dx2 + dy1 + dy2)) /
                det +
            16 * unitRoundoff;
        // Above a quarter (or NaN) the bound is too loose to narrow anything.
        if (!(weightError < 0.25))
            return all;
        // The box widens in proportion to the weight error and the triangle's extent on each axis,
        // plus the centre slack.
        const double mu = 4 * weightError * (dx1 + dx2) + m_slack;
        const double mv = 4 * weightError * (dy1 + dy2) + m_slack;
        return Box{std::min({c[0].x, c[1].x, c[2].x}) - mu, std::max({c[0].x, c[1].x, c[2].x}) + mu,
                   std::min({c[0].y, c[1].y, c[2].y}) - mv, std::max({c[0].y, c[1].y, c[2].y}) + mv, false};
    }

    template <typename F>
    void forEachOpenTexel(const Box& box, F&& visit)
    {
        uint32_t j0 = 0, j1 = m_u.count(), i0 = 0, i1 = m_v.count();
        if (!box.all)
        {
            m_u.find(box.u0, box.u1, j0, j1);
            m_v.find(box.v0, box.v1, i0, i1);
        }
        // Rows are clipped to the band, so each band writes only its own map rows.
        i0 = std::max(i0, m_firstRow);
        i1 = std::min(i1, m_endRow);
        const uint32_t w = m_cluster.width;
        for (uint32_t i = i0; i < i1; ++i)
            for (uint32_t j = j0; j < j1; ++j)
            {
                // Done flags are indexed from the band's first row, while i stays a cluster row.
                const size_t local = static_cast<size_t>(i - m_firstRow) * w + j;
                if (!m_done[local])
                    visit(i, j, local);
            }
    }

    LumelSample& sampleAt(uint32_t i, uint32_t j)
    {
        // Row-major index into the whole map: the cluster's placed corner plus the cluster-local
        // row i and column j.
        return m_samples[(static_cast<size_t>(m_cluster.y) + i) * m_mapWidth + static_cast<size_t>(m_cluster.x) + j];
    }

    const UVCluster& m_cluster;
    std::span<const UVTriangle> m_triangles;
    uint32_t m_mapWidth;
    LargeBuffer<LumelSample>& m_samples;
    std::vector<uint8_t>& m_done; // per texel of the rows sampled
    uint32_t m_firstRow, m_endRow;
    int m_axis0, m_axis1;
    CentreAxis m_u, m_v;
    double m_slack = 0;
};
} // namespace

uint64_t sampleClusters(std::span<const UVTriangle> triangles, std::span<const UVCluster> clusters,
                        uint32_t width, uint32_t height, LargeBuffer<LumelSample>& samples, WorkerPool* workers)
{
    // Every texel starts as a default LumelSample, and texels outside all clusters keep it.
    samples.assign(static_cast<size_t>(width) * height, LumelSample());
    // Bands of lightmap rows are independent: each texel sees the clusters, passes and
    // triangles in the same order whichever band it lies in.
    const size_t bands = workers ? std::min<size_t>(workers->size(), height) : 1;
    // One counter per band, so bands never write the same count.
    std::vector<uint64_t> real(bands, 0);
    auto sampleBand = [&](size_t band) {
        // Example: height 10 in 3 bands gives rows [0,3), [3,6) and [6,10).
        const uint64_t top = uint64_t(height) * band / bands, bottom = uint64_t(height) * (band + 1) / bands;
        std::vector<uint8_t> done;
        for (const UVCluster& cluster : clusters)
        {
            // Packing keeps every rectangle inside the lightmap; this only guards odd input.
            if (cluster.x < 0 || cluster.y < 0 || uint64_t(cluster.x) + cluster.width > width ||
                uint64_t(cluster.y) + cluster.height > height)
                continue;
            const uint64_t y = static_cast<uint64_t>(cluster.y);
            // Skips clusters whose rows miss this band.
            if (y >= bottom || y + cluster.height <= top)
                continue;
            // Cluster-relative rows of the overlap; e.g. cluster y = 5 and height 4 in band [6,10)
            // give firstRow 1 and endRow 4.
            const auto firstRow = static_cast<uint32_t>(std::max(y, top) - y);
            const auto endRow = static_cast<uint32_t>(std::min(y + cluster.height, bottom) - y);
            ClusterSampler sampler(cluster, triangles, width, samples, done, firstRow, endRow);
            // The pass order matters: corners and edges fill only texels no triangle contains.
            real[band] += sampler.insidePass();
            real[band] += sampler.cornerPass();
            sampler.edgePass();
        }
    };
    if (bands > 1)
        workers->run(bands, sampleBand);
    else
        sampleBand(0);
    uint64_t total = 0;
    for (uint64_t count : real)
        total += count;
    return total;
}
