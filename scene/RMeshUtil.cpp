#include "scene/RMeshUtil.h"

#include "foundation/Assert.h"
#include "foundation/Console.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numeric>

namespace
{
// Past this many distinct smoothing masks at one position the corners get their flat
// face normals: summing per mask would grow with the square of the corner count.
constexpr size_t MaxMasksPerPosition = 256;

// New consecutive numbers for the values that indices refer to (in their old order),
// or an empty map when every value is referenced. Indices outside the values are left
// alone.
std::vector<int32_t> compactionMap(size_t valueCount, std::vector<int32_t>& indices)
{
    std::vector<int32_t> map(valueCount, -1);
    for (int32_t index : indices)
    {
        if (index >= 0 && static_cast<size_t>(index) < valueCount)
            map[index] = 0;
    }
    int32_t next = 0;
    for (int32_t& entry : map)
    {
        if (entry == 0)
            entry = next++;
    }
    if (static_cast<size_t>(next) == valueCount)
        return {};
    for (int32_t& index : indices)
    {
        if (index >= 0 && static_cast<size_t>(index) < valueCount)
            index = map[index];
    }
    return map;
}

template <typename T>
void applyCompaction(std::vector<T>& values, const std::vector<int32_t>& map)
{
    size_t kept = 0;
    for (size_t i = 0; i < map.size(); ++i)
    {
        if (map[i] >= 0)
            values[kept++] = values[i];
    }
    values.resize(kept);
}

template <typename T>
void keepFaces(std::vector<T>& values, const std::vector<uint32_t>& keptFaces, size_t perFace)
{
    for (size_t f = 0; f < keptFaces.size(); ++f)
    {
        for (size_t k = 0; k < perFace; ++k)
            values[f * perFace + k] = values[keptFaces[f] * perFace + k];
    }
    values.resize(keptFaces.size() * perFace);
}

void normalizeIfLong(Vector3& v)
{
    const float length = v.length();
    if (length > 0)
        v = Vector3(v.x / length, v.y / length, v.z / length);
}

// The unit normal (c - b) × (c - a) of a triangle; zero for a degenerate one. Where the
// cross product or its length leaves the float range (coordinates around 1e12 and up,
// or tiny triangles) the same is done in double precision, so any finite corners give
// the right direction.
Vector3 unitFaceNormal(const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 e1 = c - b;
    const Vector3 e2 = c - a;
    const Vector3 normal(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    const float length = normal.length();
    if (std::isfinite(length) && length >= FLT_MIN)
        return Vector3(normal.x / length, normal.y / length, normal.z / length);

    const double d1[3] = {double(c.x) - b.x, double(c.y) - b.y, double(c.z) - b.z};
    const double d2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                         d1[0] * d2[1] - d1[1] * d2[0]};
    const double wide = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(wide > 0))
        return Vector3();
    return Vector3(float(n[0] / wide), float(n[1] / wide), float(n[2] / wide));
}
} // namespace

int RMeshUtil::removeUnreferencedVertices(RMesh& mesh)
{
    const size_t positions = mesh.m_verts.size();
    const std::vector<int32_t> map = compactionMap(positions, mesh.m_indices);
    if (!map.empty())
    {
        applyCompaction(mesh.m_verts, map);
        if (mesh.m_vertsC.size() == positions)
            applyCompaction(mesh.m_vertsC, map);
    }
    for (RMeshMapChannel& channel : mesh.m_mapChannels)
    {
        const std::vector<int32_t> mapVerts = compactionMap(channel.m_mapVerts.size(), channel.m_mapIndices);
        if (!mapVerts.empty())
            applyCompaction(channel.m_mapVerts, mapVerts);
    }
    return 0;
}

int RMeshUtil::calcNormals(RMesh& mesh)
{
    if (m_verbose)
        printLine("RMeshUtil::calcNormals()");
    const size_t positionCount = mesh.m_verts.size();
    size_t n = mesh.m_indices.size();
    if (positionCount < 3)
    {
        printLine("  ERROR! Numverts < 3!");
        return -1;
    }
    if (n < 3)
    {
        printLine("  ERROR! numIndices < 3!");
        return -1;
    }
    const size_t faceCount = n / 3;
    mesh.m_smoothingGroups.resize(faceCount, 1);
    // Missing material ids read as 0, extra ones are dropped.
    mesh.m_faceMatIds.resize(faceCount, 0);

    if (mesh.m_mapChannels.empty())
        mesh.m_mapChannels.emplace_back();
    RMeshMapChannel& first = mesh.m_mapChannels[0];
    if (first.m_mapIndices.size() != n)
    {
        printLine("Generating UVs");
        first.m_mapIndices.resize(n, 0);
        first.m_mapVerts.resize(positionCount, Vector3());
        // Kept entries must still address a map vertex.
        for (int32_t& entry : first.m_mapIndices)
        {
            if (entry < 0 || static_cast<size_t>(entry) >= positionCount)
                entry = 0;
        }
    }
    std::string problem;
    COOK_ASSERT_MSG(mesh.validate(problem), problem);
    if (m_verbose)
        printLine(" map Channels Count!: " + std::to_string(mesh.m_mapChannels.size()));

    // Degenerate triangles go, with their face attributes and map faces.
    std::vector<uint32_t> keptFaces;
    keptFaces.reserve(faceCount);
    for (size_t t = 0; t < faceCount; ++t)
    {
        const int32_t* corner = &mesh.m_indices[3 * t];
        if (corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2])
            keptFaces.push_back(static_cast<uint32_t>(t));
    }
    if (keptFaces.size() < faceCount)
    {
        printLine("newFaceMap.size(): " + std::to_string(keptFaces.size()) +
                  "  original: " + std::to_string(faceCount));
        keepFaces(mesh.m_faceMatIds, keptFaces, 1);
        keepFaces(mesh.m_smoothingGroups, keptFaces, 1);
        keepFaces(mesh.m_indices, keptFaces, 3);
        for (RMeshMapChannel& channel : mesh.m_mapChannels)
        {
            if (channel.m_mapIndices.size() == n)
                keepFaces(channel.m_mapIndices, keptFaces, 3);
        }
        n = 3 * keptFaces.size();
    }

    // Corner lists per position, each in corner order.
    m_cornerStart.assign(positionCount + 1, 0);
    for (size_t k = 0; k < n; ++k)
        ++m_cornerStart[mesh.m_indices[k] + 1];
    std::partial_sum(m_cornerStart.begin(), m_cornerStart.end(), m_cornerStart.begin());
    m_corners.resize(n);
    {
        std::vector<uint32_t> fill(m_cornerStart.begin(), m_cornerStart.end() - 1);
        for (size_t k = 0; k < n; ++k)
            m_corners[fill[mesh.m_indices[k]]++] = static_cast<uint32_t>(k);
    }

    computeFaceNormals(mesh);

    // Positions no triangle uses keep a zero normal.
    mesh.m_vertsN.assign(positionCount, Vector3());
    for (size_t p = 0; p < positionCount; ++p)
    {
        const size_t cornerCount = m_cornerStart[p + 1] - m_cornerStart[p];
        if (cornerCount == 0)
            continue;
        if (cornerCount == 1)
        {
            mesh.m_vertsN[p] = m_faceNormals[m_corners[m_cornerStart[p]] / 3];
            continue;
        }
        computeCornerNormals(mesh, p);
        splitCorners(mesh, p);
    }

    unifyMapChannels(mesh);
    return 0;
}

void RMeshUtil::computeFaceNormals(const RMesh& mesh)
{
    const size_t faceCount = mesh.m_indices.size() / 3;
    m_faceNormals.resize(faceCount);
    for (size_t t = 0; t < faceCount; ++t)
    {
        m_faceNormals[t] = unitFaceNormal(mesh.m_verts[mesh.m_indices[3 * t]], mesh.m_verts[mesh.m_indices[3 * t + 1]],
                                          mesh.m_verts[mesh.m_indices[3 * t + 2]]);
    }
}

// Corner normal: the face normal for mask 0, else the normalised sum of the face normals
// of every corner of the position whose mask shares a bit (summed in corner order).
// Corners with equal masks have equal sums, so each distinct mask is summed once.
void RMeshUtil::computeCornerNormals(const RMesh& mesh, size_t position)
{
    const uint32_t* begin = &m_corners[m_cornerStart[position]];
    const size_t count = m_cornerStart[position + 1] - m_cornerStart[position];
    auto maskOf = [&](uint32_t corner) { return mesh.m_smoothingGroups[corner / 3]; };

    m_distinctMasks.clear();
    bool tooMany = false;
    for (size_t i = 0; i < count && !tooMany; ++i)
    {
        const uint32_t mask = maskOf(begin[i]);
        if (mask != 0 && std::find(m_distinctMasks.begin(), m_distinctMasks.end(), mask) == m_distinctMasks.end())
        {
            m_distinctMasks.push_back(mask);
            tooMany = m_distinctMasks.size() > MaxMasksPerPosition;
        }
    }
    if (tooMany)
    {
        printLine("  WARNING! Too many smoothing groups at vertex " + std::to_string(position) +
                  ", using face normals");
        m_distinctMasks.clear();
    }

    m_maskNormals.assign(m_distinctMasks.size(), Vector3());
    for (size_t d = 0; d < m_distinctMasks.size(); ++d)
    {
        for (size_t j = 0; j < count; ++j)
        {
            if (maskOf(begin[j]) & m_distinctMasks[d])
                m_maskNormals[d] += m_faceNormals[begin[j] / 3];
        }
        normalizeIfLong(m_maskNormals[d]);
    }

    m_cornerNormals.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t mask = maskOf(begin[i]);
        auto found = std::find(m_distinctMasks.begin(), m_distinctMasks.end(), mask);
        m_cornerNormals[i] = mask == 0 || found == m_distinctMasks.end()
                                 ? m_faceNormals[begin[i] / 3]
                                 : m_maskNormals[found - m_distinctMasks.begin()];
    }
}

// Corners with bit-equal normals and map vertices share a vertex: the first of them in
// corner order is the representative. Corners grouped with the first corner keep the
// position; every other group gets a new vertex at the end of the arrays.
void RMeshUtil::splitCorners(RMesh& mesh, size_t position)
{
    const uint32_t* begin = &m_corners[m_cornerStart[position]];
    const size_t count = m_cornerStart[position + 1] - m_cornerStart[position];
    auto mapVertex = [&](const RMeshMapChannel& channel, uint32_t corner) -> const Vector3& {
        return channel.m_mapVerts[channel.m_mapIndices[corner]];
    };
    // Sorting by (normal bytes, map vertex bytes, corner order) puts each group together
    // with its representative first, without comparing every pair.
    auto compareKeys = [&](uint32_t a, uint32_t b) {
        int order = std::memcmp(&m_cornerNormals[a], &m_cornerNormals[b], sizeof(Vector3));
        for (size_t c = 0; order == 0 && c < mesh.m_mapChannels.size(); ++c)
            order = std::memcmp(&mapVertex(mesh.m_mapChannels[c], begin[a]),
                                &mapVertex(mesh.m_mapChannels[c], begin[b]), sizeof(Vector3));
        return order;
    };
    m_order.resize(count);
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
        const int order = compareKeys(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<uint32_t>& representative = m_representative;
    representative.resize(count);
    for (size_t s = 0; s < count; ++s)
    {
        const bool startsGroup = s == 0 || compareKeys(m_order[s - 1], m_order[s]) != 0;
        representative[m_order[s]] = startsGroup ? m_order[s] : representative[m_order[s - 1]];
    }

    mesh.m_vertsN[position] = m_cornerNormals[0];
    const bool hasColors = mesh.m_vertsC.size() == mesh.m_verts.size();
    for (size_t i = 1; i < count; ++i)
    {
        const uint32_t corner = begin[i];
        if (representative[i] != i)
        {
            mesh.m_indices[corner] = mesh.m_indices[begin[representative[i]]];
            continue;
        }
        const int32_t newVertex = static_cast<int32_t>(mesh.m_verts.size());
        const Vector3 positionCopy = mesh.m_verts[position];
        mesh.m_verts.push_back(positionCopy);
        mesh.m_vertsN.push_back(m_cornerNormals[i]);
        if (hasColors)
        {
            const Color4 colorCopy = mesh.m_vertsC[position];
            mesh.m_vertsC.push_back(colorCopy);
        }
        for (RMeshMapChannel& channel : mesh.m_mapChannels)
        {
            const Vector3 mapCopy = mapVertex(channel, corner);
            channel.m_mapIndices[corner] = static_cast<int32_t>(channel.m_mapVerts.size());
            channel.m_mapVerts.push_back(mapCopy);
        }
        mesh.m_indices[corner] = newVertex;
    }
}

void RMeshUtil::unifyMapChannels(RMesh& mesh)
{
    const size_t positionCount = mesh.m_verts.size();
    for (size_t c = 0; c < mesh.m_mapChannels.size(); ++c)
    {
        RMeshMapChannel& channel = mesh.m_mapChannels[c];
        printLine(" map chan: " + std::to_string(c));
        const size_t oldCount = channel.m_mapVerts.size();
        if (oldCount < positionCount)
            printLine(" INFO: There are less Mapping Verts than there are visible verts");
        std::vector<Vector3> unified(std::max(oldCount, positionCount));
        printLine(" newMapVerts.size(): " + std::to_string(unified.size()));
        for (size_t k = 0; k < mesh.m_indices.size(); ++k)
        {
            const int32_t index = mesh.m_indices[k];
            const int32_t entry = k < channel.m_mapIndices.size() ? channel.m_mapIndices[k] : -1;
            if (index < 0 || static_cast<size_t>(index) >= unified.size())
                printLine("ERROR! Face specifies vertex out of range: " + std::to_string(index));
            else if (entry < 0 || static_cast<size_t>(entry) >= oldCount)
                printLine("ERROR! MapFace specifies vertex out of range: " + std::to_string(entry));
            else
                unified[index] = channel.m_mapVerts[entry];
        }
        channel.m_mapVerts = std::move(unified);
        channel.m_mapIndices = mesh.m_indices;
    }
}
