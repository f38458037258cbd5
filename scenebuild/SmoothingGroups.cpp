/*
 * Computes one smoothing bit per triangle in three passes. A union-find merges triangles across
 * edges where both shared corners carry matching normals; a map then records which regions touch
 * each position; regions, taken in order of their first face, get the lowest bit none of their
 * already-assigned neighbours use. Every face of a region gets that region's single bit.
 */
#include "scenebuild/SmoothingGroups.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace
{
constexpr float NormalTolerance = 1e-3f;

// Tolerance is per component, not an angle.
bool sameNormal(const Vector3& a, const Vector3& b)
{
    return std::fabs(a.x - b.x) <= NormalTolerance && std::fabs(a.y - b.y) <= NormalTolerance &&
           std::fabs(a.z - b.z) <= NormalTolerance;
}

// Path halving: each step points an entry at its grandparent, so later lookups are shorter; parent
// is modified.
size_t findRoot(std::vector<size_t>& parent, size_t i)
{
    while (parent[i] != i)
    {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The corner of triangle face that uses position, or -1.
int cornerOf(std::span<const int32_t> indices, size_t face, int32_t position)
{
    for (int c = 0; c < 3; ++c)
    {
        if (indices[face * 3 + c] == position)
            return static_cast<int>(face * 3 + c);
    }
    return -1;
}
} // namespace

std::vector<uint32_t> smoothingGroupsFromNormals(std::span<const int32_t> indices,
                                                 std::span<const Vector3> cornerNormals,
                                                 std::vector<std::string>* problems)
{
    // Indices past the last whole triangle are ignored.
    const size_t faceCount = indices.size() / 3;
    std::vector<size_t> region(faceCount);
    std::iota(region.begin(), region.end(), 0);

    // Faces by edge (lower position first).
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> edgeFaces;
    for (size_t f = 0; f < faceCount; ++f)
    {
        for (int e = 0; e < 3; ++e)
        {
            const int32_t a = indices[f * 3 + e];
            const int32_t b = indices[f * 3 + (e + 1) % 3];
            if (a != b)
                edgeFaces[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    for (const auto& [edge, faces] : edgeFaces)
    {
        // Every pair of faces on the edge is compared, so an edge with three or more faces can
        // join several of them.
        for (size_t i = 0; i < faces.size(); ++i)
        {
            for (size_t j = i + 1; j < faces.size(); ++j)
            {
                bool smooth = true;
                for (int32_t position : {edge.first, edge.second})
                {
                    // Never -1 here: the edge key came from both faces' own positions.
                    const int ci = cornerOf(indices, faces[i], position);
                    const int cj = cornerOf(indices, faces[j], position);
                    smooth = smooth && sameNormal(cornerNormals[ci], cornerNormals[cj]);
                }
                if (smooth)
                    region[findRoot(region, faces[i])] = findRoot(region, faces[j]);
            }
        }
    }

    // Regions that meet at a position must not share a bit, or their normals would blend.
    std::map<int32_t, std::vector<size_t>> regionsAtPosition;
    for (size_t f = 0; f < faceCount; ++f)
    {
        const size_t root = findRoot(region, f);
        for (int c = 0; c < 3; ++c)
        {
            std::vector<size_t>& list = regionsAtPosition[indices[f * 3 + c]];
            if (std::find(list.begin(), list.end(), root) == list.end())
                list.push_back(root);
        }
    }
    // A pair of regions meeting at several positions is listed several times, which the OR below
    // absorbs.
    std::map<size_t, std::vector<size_t>> neighbours;
    for (const auto& [position, list] : regionsAtPosition)
    {
        for (size_t a : list)
        {
            for (size_t b : list)
            {
                if (a != b)
                    neighbours[a].push_back(b);
            }
        }
    }

    std::map<size_t, uint32_t> bitOfRegion;
    bool reported = false;
    std::vector<uint32_t> masks(faceCount);
    for (size_t f = 0; f < faceCount; ++f)
    {
        const size_t root = findRoot(region, f);
        auto found = bitOfRegion.find(root);
        if (found == bitOfRegion.end())
        {
            uint32_t used = 0;
            for (size_t other : neighbours[root])
            {
                auto it = bitOfRegion.find(other);
                if (it != bitOfRegion.end())
                    used |= it->second;
            }
            uint32_t bit = 0;
            // Lowest free bit; with used = 0b0101 the bit is 0b0010.
            for (int b = 0; b < 32 && !bit; ++b)
            {
                if (!(used & (1u << b)))
                    bit = 1u << b;
            }
            if (!bit)
            {
                // With all 32 bits taken, bits cycle by the number of regions assigned so far, and
                // the problem is reported once.
                bit = 1u << (bitOfRegion.size() % 32);
                if (problems && !reported)
                    problems->push_back("more than 32 smooth regions meet; some hard edges are smoothed");
                reported = true;
            }
            found = bitOfRegion.emplace(root, bit).first;
        }
        masks[f] = found->second;
    }
    return masks;
}
