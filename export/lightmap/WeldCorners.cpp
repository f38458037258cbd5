#include "export/lightmap/WeldCorners.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace
{
constexpr float weldDistanceSquared = 0.0001f;
// Hash cells twice the weld distance wide: a neighbour within the distance lies in one of
// the (at most) 2 x 2 x 2 cells that the query box touches.
constexpr double cellSize = 0.02;
// A little more than the weld distance, so float rounding of the squared distance
// never lets a match slip past the cells searched.
constexpr double searchRadius = 0.0101;
// Cell coordinates are pinned here; pinning keeps neighbours neighbours.
constexpr double cellLimit = 1099511627776.0; // 2^40

struct CellKey
{
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash
{
    size_t operator()(const CellKey& k) const
    {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

int64_t cellOf(double v)
{
    return static_cast<int64_t>(std::clamp(std::floor(v / cellSize), -cellLimit, cellLimit));
}

bool isFinite(const Vector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool closeEnough(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < weldDistanceSquared;
}

// Welded positions per cell as singly linked lists in increasing index order.
class WeldGrid
{
public:
    explicit WeldGrid(size_t expected) { m_cells.reserve(expected); }

    // The lowest index within the weld distance of p, or -1.
    int32_t find(const Vector3& p, const std::vector<Vector3>& positions) const
    {
        int32_t best = -1;
        const int64_t x0 = cellOf(p.x - searchRadius), x1 = cellOf(p.x + searchRadius);
        const int64_t y0 = cellOf(p.y - searchRadius), y1 = cellOf(p.y + searchRadius);
        const int64_t z0 = cellOf(p.z - searchRadius), z1 = cellOf(p.z + searchRadius);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t z = z0; z <= z1; ++z)
                {
                    const auto cell = m_cells.find(CellKey{x, y, z});
                    if (cell == m_cells.end())
                        continue;
                    for (int32_t i = cell->second.head; i >= 0 && (best < 0 || i < best); i = m_next[i])
                    {
                        if (closeEnough(p, positions[i]))
                        {
                            best = i;
                            break;
                        }
                    }
                }
        return best;
    }

    void add(const Vector3& p, int32_t index)
    {
        if (m_next.size() <= static_cast<size_t>(index))
            m_next.resize(static_cast<size_t>(index) + 1, -1);
        const CellKey key{cellOf(p.x), cellOf(p.y), cellOf(p.z)};
        auto [cell, inserted] = m_cells.try_emplace(key, Cell{index, index});
        if (!inserted)
        {
            m_next[cell->second.tail] = index;
            cell->second.tail = index;
        }
    }

private:
    struct Cell
    {
        int32_t head;
        int32_t tail;
    };
    std::unordered_map<CellKey, Cell, CellKeyHash> m_cells;
    std::vector<int32_t> m_next;
};
} // namespace

void weldCorners(std::span<UVTriangle> triangles, std::vector<Vector3>& weldedPositions)
{
    WeldGrid grid(triangles.size() * 2);
    for (UVTriangle& triangle : triangles)
    {
        for (int k = 0; k < 3; ++k)
        {
            const Vector3& p = triangle.corners[k].position;
            // A position with an infinite or NaN coordinate is never within any distance.
            const bool finite = isFinite(p);
            const int32_t found = finite ? grid.find(p, weldedPositions) : -1;
            if (found >= 0)
            {
                triangle.weld[k] = found;
                continue;
            }
            const auto index = static_cast<int32_t>(weldedPositions.size());
            weldedPositions.push_back(p);
            if (finite)
                grid.add(p, index);
            triangle.weld[k] = index;
        }
    }
}
