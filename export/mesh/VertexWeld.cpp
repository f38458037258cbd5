#include "export/mesh/VertexWeld.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
constexpr float kTolerance = 0.0001f;
constexpr float kToleranceSquared = kTolerance * kTolerance;

// trunc(v * 100) as a 32-bit integer; values it cannot hold count as 0.
int32_t scaledTrunc(float v)
{
    const float scaled = v * 100.0f;
    if (!(scaled > -2147483520.0f && scaled < 2147483520.0f))
        return 0;
    return static_cast<int32_t>(scaled);
}

bool closeTo(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.dot(d) < kToleranceSquared;
}

bool closeTo(const Vector2& a, const Vector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy < kToleranceSquared;
}

bool matches(const ExportVertex& a, const ExportVertex& b)
{
    if (!closeTo(a.position, b.position) || !(a.normal.dot(b.normal) > 1.0f - kTolerance))
        return false;
    for (unsigned s = 0; s < ExportVertex::kUvSets; ++s)
    {
        if (!closeTo(a.uv[s], b.uv[s]))
            return false;
    }
    return closeTo(a.tangent, b.tangent) && closeTo(a.binormal, b.binormal) &&
           a.uvAnimationType == b.uvAnimationType && a.boundNode == b.boundNode && a.skinPart == b.skinPart &&
           a.blendIndices == b.blendIndices;
}

// Within a bucket, vertices are also filed in a grid of cells four times the position
// tolerance wide, so a corner is compared only with the vertices of its bucket in its
// own cell and, near a cell side, the cell beyond it: the same vertices as a search of
// the whole bucket could match.
constexpr double kCell = 4.0 * kTolerance;
constexpr double kCellLimit = 1e15;
// A little more than a tolerance from each side (in cells), so rounding cannot hide a
// neighbour.
constexpr double kNearSide = 0.25 + 1e-3;

struct CellKey
{
    uint32_t bucket;
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash
{
    size_t operator()(const CellKey& k) const
    {
        uint64_t h = k.bucket;
        for (int64_t c : {k.x, k.y, k.z})
            h = (h ^ static_cast<uint64_t>(c)) * 0x100000001B3ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// The corner's cell and, per axis, which neighbour cells (-1, +1) may hold a match.
struct CellReach
{
    CellKey key;
    int64_t low[3];
    int64_t high[3];
};

bool reachOf(const Vector3& p, uint32_t bucket, CellReach& reach)
{
    int64_t cell[3];
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        // Non-finite positions never match anything, so they are not filed.
        if (!std::isfinite(p[axis]))
            return false;
        const double scaled = p[axis] / kCell;
        const double whole = std::floor(scaled);
        if (!(std::abs(whole) < kCellLimit))
        {
            // So far out, neighbouring floats lie much further apart than the tolerance:
            // only the same coordinate matches, so its bits name a cell beyond the grid.
            uint32_t bits = 0;
            std::memcpy(&bits, &p[axis], sizeof(bits));
            cell[axis] = 2 * static_cast<int64_t>(kCellLimit) + bits;
            reach.low[axis] = reach.high[axis] = 0;
            continue;
        }
        cell[axis] = static_cast<int64_t>(whole);
        reach.low[axis] = scaled - whole < kNearSide ? -1 : 0;
        reach.high[axis] = scaled - whole > 1.0 - kNearSide ? 1 : 0;
    }
    reach.key = {bucket, cell[0], cell[1], cell[2]};
    return true;
}
} // namespace

uint32_t weldBucket(const Vector3& position)
{
    const uint32_t sum = static_cast<uint32_t>(scaledTrunc(position.x)) +
                         static_cast<uint32_t>(scaledTrunc(position.y)) +
                         static_cast<uint32_t>(scaledTrunc(position.z));
    return sum & 0xFFF;
}

void weldVertices(std::span<const ExportVertex> corners, std::vector<ExportVertex>& vertices,
                  std::vector<uint32_t>& indices)
{
    vertices.clear();
    indices.clear();
    indices.reserve(corners.size());
    std::unordered_map<CellKey, std::vector<uint32_t>, CellKeyHash> cells;
    for (const ExportVertex& corner : corners)
    {
        const uint32_t bucket = weldBucket(corner.position);
        CellReach reach;
        const bool filed = reachOf(corner.position, bucket, reach);
        const CellKey& key = reach.key;
        uint32_t found = UINT32_MAX;
        if (filed)
        {
            // The first match in bucket order is the one with the lowest index.
            for (int64_t dx = reach.low[0]; dx <= reach.high[0]; ++dx)
                for (int64_t dy = reach.low[1]; dy <= reach.high[1]; ++dy)
                    for (int64_t dz = reach.low[2]; dz <= reach.high[2]; ++dz)
                    {
                        const auto cell = cells.find({bucket, key.x + dx, key.y + dy, key.z + dz});
                        if (cell == cells.end())
                            continue;
                        for (uint32_t candidate : cell->second)
                        {
                            if (candidate < found && matches(vertices[candidate], corner))
                                found = candidate;
                        }
                    }
        }
        if (found == UINT32_MAX)
        {
            found = static_cast<uint32_t>(vertices.size());
            vertices.push_back(corner);
            if (filed)
                cells[key].push_back(found);
        }
        indices.push_back(found);
    }
}
