#pragma once

#include "foundation/math/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

// Joins collision vertices whose positions differ by at most 2^-23 on every axis. A
// position's bucket comes from the sum of its coordinates in hundredths, so neighbours
// across a bucket boundary are found in the two buckets beside it.
class CollisionVertexWeld
{
public:
    void clear();
    // The index in vertices of the first earlier position within the tolerance, else of
    // position appended to vertices.
    uint32_t add(const Vector3& position, std::vector<Vector3>& vertices);

private:
    static constexpr unsigned kBuckets = 4096;
    std::vector<std::pair<uint32_t, Vector3>> m_buckets[kBuckets];
};
