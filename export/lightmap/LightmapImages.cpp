/*
 * Builds and writes the two debug images of a lightmap. drawClusterEdges rasterises every triangle
 * edge of every cluster into a per-texel draw count, scaling the corner uvs by the map size and
 * snapping them with nearestCell. That buffer then goes to writeEdgeImage, which maps counts to
 * colours, while writeSampleImage colours each sample by its triangle index. Both writers first
 * check that their buffer holds exactly width × height cells, then fill the cells writeTga32 asks
 * for from the row-major buffer.
 */
#include "export/lightmap/LightmapImages.h"

#include "export/lightmap/LightmapMath.h"
#include "export/lightmap/TgaImage.h"

#include <algorithm>
#include <cstdlib>

namespace
{
void drawEdge(LargeBuffer<uint8_t>& cells, uint32_t width, uint32_t height, const Vector2& from, const Vector2& to)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const int32_t x0 = nearestCell(w * from.x), y0 = nearestCell(h * from.y);
    const int32_t x1 = nearestCell(w * to.x), y1 = nearestCell(h * to.y);
    auto inside = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < width && static_cast<uint32_t>(y) < height;
    };
    // An edge with either end off the map is dropped whole, not clipped.
    if (!inside(x0, y0) || !inside(x1, y1))
        return;
    auto plot = [&](int32_t x, int32_t y) {
        uint8_t& cell = cells[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
        // Saturates at 2, so any cell drawn two or more times gets the same value.
        cell = cell == 0 ? 1 : 2;
    };
    const int32_t dx = x1 - x0, dy = y1 - y0;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    // Both corners land in one cell.
    if (steps == 0)
    {
        plot(x0, y0);
        return;
    }
    // One cell per step along the longer axis (the vertical one on a tie).
    float x = static_cast<float>(x0), y = static_cast<float>(y0);
    float stepX, stepY;
    if (std::abs(dx) > std::abs(dy))
    {
        stepX = dx > 0 ? 1.0f : -1.0f;
        stepY = static_cast<float>(dy) / static_cast<float>(std::abs(dx));
    }
    else
    {
        stepY = dy > 0 ? 1.0f : -1.0f;
        stepX = static_cast<float>(dx) / static_cast<float>(std::abs(dy));
    }
    // Example: from cell (0,0) to (4,2), dx = 4 and dy = 2, so steps = 4, stepX = 1 and stepY =
    // 0.5; y runs 0, 0.5, 1, 1.5 and the cells drawn are (0,0), (1,0), (2,1), (3,1), leaving the
    // end cell (4,2) undrawn.
    for (int32_t s = 0; s < steps; ++s)
    {
        const auto cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
        if (inside(cx, cy))
            plot(cx, cy);
        x += stepX;
        y += stepY;
    }
}

bool holdsEveryCell(size_t count, uint32_t width, uint32_t height, std::string& error)
{
    // The product is taken in size_t so large maps do not wrap in 32 bits.
    if (count == static_cast<size_t>(width) * height)
        return true;
    error = "image cell count does not match its size";
    return false;
}
} // namespace

LargeBuffer<uint8_t> drawClusterEdges(std::span<const UVTriangle> triangles, std::span<const UVCluster> clusters,
                                      uint32_t width, uint32_t height)
{
    LargeBuffer<uint8_t> cells(static_cast<size_t>(width) * height, 0);
    for (const UVCluster& cluster : clusters)
        for (int32_t index : cluster.triangles)
        {
            const auto& corners = triangles[index].corners;
            for (int k = 0; k < 3; ++k)
                drawEdge(cells, width, height, corners[k].uv, corners[(k + 1) % 3].uv);
        }
    return cells;
}

uint32_t edgeColour(uint8_t draws)
{
    return draws == 0 ? 0 : draws == 1 ? 0xFF0000 : 0xFFFFFF;
}

uint32_t sampleColour(int32_t triangle)
{
    const int32_t n = triangle;
    // Example: triangle 5 gives bits 1, 0, 1 and shade 45, so 0x2D002D; triangle 0 has no bits
    // set, takes all three and gives 0x282828; -1 sets all bits and wraps shade to 39, giving
    // 0x272727.
    uint32_t f0 = n & 1, f1 = (n >> 1) & 1, f2 = (n >> 2) & 1;
    if (f0 == 0 && f1 == 0 && f2 == 0)
        f0 = f1 = f2 = 1;
    // 32-bit wrap-around arithmetic, no masking of the channels.
    const uint32_t shade = static_cast<uint32_t>(n) + 40u;
    return ((f0 * shade) << 16) | ((f1 * shade) << 8) | (f2 * shade);
}

bool writeEdgeImage(const std::string& path, uint32_t width, uint32_t height, std::span<const uint8_t> draws,
                    std::string& error)
{
    if (!holdsEveryCell(draws.size(), width, height, error))
        return false;
    return writeTga32(
        path, width, height,
        [&](size_t first, std::span<uint32_t> cells) {
            for (size_t i = 0; i < cells.size(); ++i)
                cells[i] = edgeColour(draws[first + i]);
        },
        error);
}

bool writeSampleImage(const std::string& path, uint32_t width, uint32_t height, std::span<const LumelSample> samples,
                      std::string& error)
{
    if (!holdsEveryCell(samples.size(), width, height, error))
        return false;
    return writeTga32(
        path, width, height,
        [&](size_t first, std::span<uint32_t> cells) {
            for (size_t i = 0; i < cells.size(); ++i)
                cells[i] = sampleColour(samples[first + i].triangle);
        },
        error);
}
