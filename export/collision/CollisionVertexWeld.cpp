/*
 * Welds collision vertices by position. add sums a position's coordinates, each truncated to
 * hundredths, into a key. It compares the position with the stored ones in that key's bucket and
 * the two beside it, and returns a match or appends the position.
 */
#include "export/collision/CollisionVertexWeld.h"

#include <cmath>

namespace
{

constexpr float kWeldTolerance = 1.1920929e-7f;  // 2^-23

// The coordinate in hundredths, truncated towards zero; huge values are clamped and
// NaN counts as 0, so no position leaves the integer range.
int64_t hundredths(float value)
{
    // The product is taken in double so it cannot overflow to infinity for large floats. Three
    // clamped coordinates sum to at most 3e18, which is still within int64_t.
    const double scaled = std::trunc(double(value) * 100.0);
    if (!(std::fabs(scaled) < 1e18))
        return std::isnan(scaled) ? 0 : (scaled < 0 ? int64_t(-1e18) : int64_t(1e18));
    return static_cast<int64_t>(scaled);
}

bool within(const Vector3& a, const Vector3& b)
{
    return std::fabs(a.x - b.x) <= kWeldTolerance && std::fabs(a.y - b.y) <= kWeldTolerance &&
           std::fabs(a.z - b.z) <= kWeldTolerance;
}

} // namespace

void CollisionVertexWeld::clear()
{
    for (auto& bucket : m_buckets)
        bucket.clear();
}

uint32_t CollisionVertexWeld::add(const Vector3& position, std::vector<Vector3>& vertices)
{
    const int64_t key = hundredths(position.x) + hundredths(position.y) + hundredths(position.z);
    for (int64_t offset : {-1, 0, 1})
    {
        // kBuckets is a power of two, so the mask works as a modulo that also maps negative keys:
        // key -1 lands in bucket 4095.
        for (const auto& [index, known] : m_buckets[(key + offset) & (kBuckets - 1)])
            if (within(known, position))
                return index;
    }
    const uint32_t index = static_cast<uint32_t>(vertices.size());
    m_buckets[key & (kBuckets - 1)].emplace_back(index, position);
    vertices.push_back(position);
    return index;
}
