/*
 * Turns decoded points into the raw heightmap: each point's x and y are scaled to a column and a
 * row, and its z to a 16-bit height written little-endian into a zeroed grid.
 */
#include "tools/heightstitch/HeightStitcher.h"

#include <cmath>

namespace
{

// trunc(scaled), or -1 when that is no cell of a side of `resolution` cells.
int64_t cellOf(float scaled, int32_t resolution)
{
    // trunc(-0.5) is -0.0, which passes cell >= 0, so a point just before the grid's edge lands in
    // cell 0 directly.
    const double cell = std::trunc(double(scaled));
    return cell >= 0 && cell < resolution ? int64_t(cell) : -1;  // NaN fails both tests
}

uint16_t lowSixteenBits(float value)
{
    const double truncated = std::trunc(double(value));
    if (!std::isfinite(truncated))
        return 0;
    // fmod keeps the sign of its first argument, so -255 stays -255 here and becomes 65281 below.
    double low = std::fmod(truncated, 65536.0);
    if (low < 0)
        low += 65536.0;
    return static_cast<uint16_t>(low);
}

} // namespace

std::vector<uint8_t> stitchHeightmap(const HeightmapParts& parts)
{
    const int32_t resolution = parts.resolution;
    const bool odd = resolution % 2 != 0;
    const float horizontalScale = float(odd ? resolution - 1 : resolution) / parts.size;
    const float heightScale = 65535.0f / (parts.yScale * 2560.0f);

    std::vector<uint8_t> cells(uint64_t(resolution) * uint64_t(resolution) * 2, 0);
    for (const HeightPoint& point : parts.points)
    {
        int64_t row = cellOf(point.y * horizontalScale, resolution);
        int64_t column = cellOf(point.x * horizontalScale, resolution);
        if (odd && (row < 0 || column < 0))
            continue;
        // An even grid sends both a negative and a too-large position to 0, not to the nearest
        // edge: x = 4 on a 4-cell grid of size 4 lands in column 0.
        row = row < 0 ? 0 : row;
        column = column < 0 ? 0 : column;
        const uint16_t value = lowSixteenBits(heightScale * point.z);
        const uint64_t index = uint64_t(row) * uint64_t(resolution) + uint64_t(column);
        cells[index * 2] = static_cast<uint8_t>(value);
        cells[index * 2 + 1] = static_cast<uint8_t>(value >> 8);
    }
    return cells;
}
