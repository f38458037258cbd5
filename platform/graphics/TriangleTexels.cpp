#include "platform/graphics/TriangleTexels.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t(1) << kSubBits;
// Corners farther out than this (in texels) would let the edge products leave 64 bits.
constexpr double kMaxTexels = double(1 << 20);

// Floor of a / kSub for any sign.
int64_t floorTexel(int64_t a)
{
    return a >= 0 ? a / kSub : -((-a + kSub - 1) / kSub);
}

struct Edge
{
    int64_t a = 0;  // change per step right (in sub-texel units)
    int64_t b = 0;  // change per step down
    int64_t c = 0;
    int64_t bias = 0;  // 0 when a centre on the edge is inside, -1 when it is outside

    int64_t at(int64_t x, int64_t y) const { return a * x + b * y + c; }
};

// The edge from p to q, positive on the side of the third corner when the triangle turns
// the way sign says.
Edge makeEdge(const std::array<int64_t, 2>& p, const std::array<int64_t, 2>& q, int64_t sign)
{
    Edge e;
    e.a = -(q[1] - p[1]) * sign;
    e.b = (q[0] - p[0]) * sign;
    e.c = -(e.a * p[0] + e.b * p[1]);
    // Of two triangles sharing this edge, the one whose inside lies to the right (or, on
    // a horizontal edge, below) owns the centres on it.
    e.bias = (e.a > 0 || (e.a == 0 && e.b > 0)) ? 0 : -1;
    return e;
}

} // namespace

void rasterizeTexels(const std::array<Vector2, 3>& corners, uint32_t width, uint32_t height,
                     const std::function<void(const TexelRun&)>& visit)
{
    if (width == 0 || height == 0 || width > kMaxRasterSide || height > kMaxRasterSide)
        return;
    std::array<std::array<int64_t, 2>, 3> p{};
    for (size_t i = 0; i < 3; ++i)
    {
        const double x = double(corners[i].x) * width;
        const double y = double(corners[i].y) * height;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxTexels + width ||
            std::fabs(y) > kMaxTexels + height)
            return;
        p[i] = {std::llround(x * kSub), std::llround(y * kSub)};
    }
    const int64_t area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    if (area == 0)
        return;
    const int64_t sign = area > 0 ? 1 : -1;
    // Edge i lies opposite corner i, so its value over the doubled area is corner i's weight.
    const std::array<Edge, 3> edges = {makeEdge(p[1], p[2], sign), makeEdge(p[2], p[0], sign),
                                       makeEdge(p[0], p[1], sign)};
    const double inverseArea = 1.0 / double(area * sign);

    // Texel x has its centre at x * kSub + kSub / 2.
    const auto [minX, maxX] = std::minmax({p[0][0], p[1][0], p[2][0]});
    const auto [minY, maxY] = std::minmax({p[0][1], p[1][1], p[2][1]});
    const int64_t x0 = std::max<int64_t>(0, floorTexel(minX - kSub / 2) + 1);
    const int64_t x1 = std::min<int64_t>(int64_t(width) - 1, floorTexel(maxX - kSub / 2));
    const int64_t y0 = std::max<int64_t>(0, floorTexel(minY - kSub / 2) + 1);
    const int64_t y1 = std::min<int64_t>(int64_t(height) - 1, floorTexel(maxY - kSub / 2));
    if (x0 > x1 || y0 > y1)
        return;

    TexelRun run;
    for (size_t i = 0; i < 3; ++i)
        run.weightStep[i] = double(edges[i].a * kSub) * inverseArea;
    std::array<int64_t, 3> rowStart{};
    for (size_t i = 0; i < 3; ++i)
        rowStart[i] = edges[i].at(x0 * kSub + kSub / 2, y0 * kSub + kSub / 2);
    for (int64_t y = y0; y <= y1; ++y)
    {
        std::array<int64_t, 3> e = rowStart;
        int64_t x = x0;
        // The triangle is convex: its texels in a row form one run.
        while (x <= x1 && !(e[0] + edges[0].bias >= 0 && e[1] + edges[1].bias >= 0 && e[2] + edges[2].bias >= 0))
        {
            for (size_t i = 0; i < 3; ++i)
                e[i] += edges[i].a * kSub;
            ++x;
        }
        if (x <= x1)
        {
            run.y = uint32_t(y);
            run.xBegin = uint32_t(x);
            for (size_t i = 0; i < 3; ++i)
                run.weights[i] = double(e[i]) * inverseArea;
            while (x <= x1 && e[0] + edges[0].bias >= 0 && e[1] + edges[1].bias >= 0 && e[2] + edges[2].bias >= 0)
            {
                for (size_t i = 0; i < 3; ++i)
                    e[i] += edges[i].a * kSub;
                ++x;
            }
            run.xEnd = uint32_t(x);
            visit(run);
        }
        for (size_t i = 0; i < 3; ++i)
            rowStart[i] += edges[i].b * kSub;
    }
}
