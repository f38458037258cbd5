/*
 * Reads a version-17 mesh record, checks its indices against the arrays they address, and matches
 * skin records to positions by their raw bytes. load resets the mesh, then reads each array as a
 * count followed by its elements. readCount gets the size of one element, so it can reject a count
 * that cannot fit in the remaining data. Skin records are found either by a linear search for one
 * vertex or through a hash map covering every vertex.
 */
#include "scene/RMesh.h"

#include "foundation/Console.h"
#include "scene/RecordReader.h"

#include <string_view>
#include <unordered_map>

// Colours are read as raw 16-byte elements, so Color4 must keep that size.
static_assert(sizeof(Color4) == 16);

int RMesh::load(RecordReader& in)
{
    // Assigning a fresh RMesh clears everything left by an earlier load, including m_verbose, so
    // the flag is saved first and restored afterwards.
    const bool verbose = m_verbose;
    *this = RMesh();
    m_verbose = verbose;
    int32_t version = 0;
    if (!in.readInt(version, "mesh version"))
        return -1;
    if (version != FileVersion)
    {
        in.fail("mesh record version " + std::to_string(version) + " is not " +
                std::to_string(FileVersion));
        return -1;
    }

    int32_t count = 0;
    if (!in.readCount(count, sizeof(Vector3), "numVerts") || !in.readArray(m_verts, count, "verts"))
        return -1;
    if (!in.readCount(count, sizeof(Vector3), "numNormals") ||
        !in.readArray(m_vertsN, count, "normals"))
        return -1;
    if (!in.readCount(count, sizeof(Color4), "numColors") || !in.readArray(m_vertsC, count, "colors"))
        return -1;
    if (!in.readCount(count, sizeof(RSkinWeight), "numSkinWeights") ||
        !in.readArray(m_skinWeights, count, "skinWeights"))
        return -1;
    // The record stores a triangle count, so the array holds 3 * count indices; for example, 4
    // faces give 12 indices.
    if (!in.readCount(count, 3 * sizeof(int32_t), "numFaces") ||
        !in.readArray(m_indices, 3 * count, "indices"))
        return -1;
    if (!in.readCount(count, sizeof(int32_t), "numFaceMatIds") ||
        !in.readArray(m_faceMatIds, count, "faceMatIds"))
        return -1;
    if (!in.readCount(count, sizeof(uint32_t), "numSmoothingGroups") ||
        !in.readArray(m_smoothingGroups, count, "smoothingGroups"))
        return -1;

    // Each channel needs at least its two counts.
    if (!in.readCount(count, 2 * sizeof(int32_t), "numMapChannels"))
        return -1;
    // The channel vector is sized here because count is then reused for each channel's own counts.
    m_mapChannels.resize(static_cast<size_t>(count));
    for (RMeshMapChannel& channel : m_mapChannels)
    {
        if (!in.readCount(count, sizeof(Vector3), "numMapVerts") ||
            !in.readArray(channel.m_mapVerts, count, "mapVerts"))
            return -1;
        if (!in.readCount(count, 3 * sizeof(int32_t), "numMapFaces") ||
            !in.readArray(channel.m_mapIndices, 3 * count, "mapFaces"))
            return -1;
    }

    if (!in.readCount(count, sizeof(int32_t), "numInfluenceObjects"))
        return -1;
    m_influenceNames.resize(static_cast<size_t>(count));
    for (std::string& name : m_influenceNames)
    {
        // Each name is stored as a byte length followed by exactly that many bytes.
        if (!in.readCount(count, 1, "influence name length"))
            return -1;
        name.resize(static_cast<size_t>(count));
        if (!in.readBytes(name.data(), name.size(), "influence name"))
            return -1;
    }

    if (m_verbose)
    {
        printLine(" m_verts: " + std::to_string(m_verts.size()));
        printLine(" m_vertsN: " + std::to_string(m_vertsN.size()));
        printLine(" m_vertsC: " + std::to_string(m_vertsC.size()));
        printLine(" SkinWeights: " + std::to_string(m_skinWeights.size()));
        printLine(" indices: " + std::to_string(m_indices.size()));
        printLine(" faces_matIDs: " + std::to_string(m_faceMatIds.size()));
        printLine(" m_smoothingGroups: " + std::to_string(m_smoothingGroups.size()));
        printLine(" m_mapChannels.Count: " + std::to_string(m_mapChannels.size()));
        for (size_t c = 0; c < m_mapChannels.size(); ++c)
            printLine("   " + std::to_string(c) + "_mapIndices: " +
                      std::to_string(m_mapChannels[c].m_mapIndices.size()));
        printLine(" numInfluenceObjects: " + std::to_string(m_influenceNames.size()));
        for (const std::string& name : m_influenceNames)
            printLine("   " + std::to_string(name.size()) + "_: " + name);
    }
    return 0;
}

namespace
{
// The position's bytes, the key skin records are matched by.
std::string_view positionBytes(const Vector3& position)
{
    // The view points into the Vector3 itself. Positions equal as floats but different in bits,
    // such as 0 and -0, therefore do not match.
    return {reinterpret_cast<const char*>(&position), sizeof(Vector3)};
}

// The first index of the list outside 0 .. limit - 1, or -1 when all fit.
long long firstOutOfRange(const std::vector<int32_t>& indices, size_t limit)
{
    for (size_t k = 0; k < indices.size(); ++k)
    {
        // Negative indices are out of range too.
        if (indices[k] < 0 || static_cast<size_t>(indices[k]) >= limit)
            return static_cast<long long>(k);
    }
    return -1;
}
} // namespace

bool RMesh::validate(std::string& problem) const
{
    // The checks stop at the first problem. For example, index 7 at corner 5 with 6 positions
    // reports "face corner 5 uses position 7 of 6".
    if (long long k = firstOutOfRange(m_indices, m_verts.size()); k >= 0)
    {
        problem = "face corner " + std::to_string(k) + " uses position " +
                  std::to_string(m_indices[k]) + " of " + std::to_string(m_verts.size());
        return false;
    }
    // An empty colour array passes because it means the mesh has no colours.
    if (!m_vertsC.empty() && m_vertsC.size() != m_verts.size())
    {
        problem = std::to_string(m_vertsC.size()) + " colours for " +
                  std::to_string(m_verts.size()) + " positions";
        return false;
    }
    for (size_t c = 0; c < m_mapChannels.size(); ++c)
    {
        const RMeshMapChannel& channel = m_mapChannels[c];
        if (channel.m_mapIndices.size() != m_indices.size())
        {
            // A first channel with the wrong count also skips its range check, since calcNormals
            // rebuilds that channel.
            if (c == 0)
                continue; // regenerated by the normal step
            problem = "map channel " + std::to_string(c) + " has " +
                      std::to_string(channel.m_mapIndices.size() / 3) + " map faces for " +
                      std::to_string(getFaceCount()) + " faces";
            return false;
        }
        if (long long k = firstOutOfRange(channel.m_mapIndices, channel.m_mapVerts.size()); k >= 0)
        {
            problem = "map channel " + std::to_string(c) + " corner " + std::to_string(k) +
                      " uses map vertex " + std::to_string(channel.m_mapIndices[k]) + " of " +
                      std::to_string(channel.m_mapVerts.size());
            return false;
        }
    }
    return true;
}

const RSkinWeight* RMesh::findSkinWeight(size_t vertexIndex) const
{
    if (vertexIndex >= m_verts.size())
        return nullptr;
    for (const RSkinWeight& weight : m_skinWeights)
    {
        // The records are searched in storage order, so the earliest match wins.
        if (positionBytes(weight.position) == positionBytes(m_verts[vertexIndex]))
            return &weight;
    }
    return nullptr;
}

std::vector<int32_t> RMesh::findSkinWeights() const
{
    // The keys view into m_skinWeights, which this method does not change, so they stay valid
    // while the map lives.
    std::unordered_map<std::string_view, int32_t> first;
    first.reserve(m_skinWeights.size());
    for (size_t i = 0; i < m_skinWeights.size(); ++i)
        first.emplace(positionBytes(m_skinWeights[i].position), static_cast<int32_t>(i));
    std::vector<int32_t> found(m_verts.size(), -1);
    for (size_t v = 0; v < m_verts.size(); ++v)
    {
        auto it = first.find(positionBytes(m_verts[v]));
        if (it != first.end())
            found[v] = it->second;
    }
    return found;
}
