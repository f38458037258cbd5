#pragma once

#include "foundation/math/Vector3.h"
#include "scene/Vertex.h"

#include <cstdint>
#include <string>
#include <vector>

class RecordReader;

// A skin record: the weights of the vertex at this position (matched byte for byte).
struct RSkinWeight
{
    Vector3 position;
    int32_t bones[4] = {};
    float weights[4] = {};
};
static_assert(sizeof(RSkinWeight) == 44);

// One texture-coordinate channel: map vertices (u, v, w) with their own corner indices.
struct RMeshMapChannel
{
    std::vector<Vector3> m_mapVerts;
    std::vector<int32_t> m_mapIndices; // 3 per triangle
};

// The raw mesh as the scene file stores it (record version 17).
class RMesh
{
public:
    static constexpr int32_t FileVersion = 17;

    // Reads one mesh record. -1 when the version is not 17, when the data ends early or
    // when a count cannot fit in what is left; the reader then holds the message.
    int load(RecordReader& in);

    // Checks the indices against the arrays they address. The mesh preparation steps
    // rely on this: position indices within the positions, one colour per position or
    // none, map-face entries within their channel, and every channel after the first one
    // map face per face (the first channel is regenerated when its count differs).
    // False with a message when something does not fit.
    bool validate(std::string& problem) const;

    // The first skin record at the position of vertex vertexIndex (compared byte for
    // byte), or null when the index is out of range or no record matches. A linear
    // search: whole meshes go through findSkinWeights.
    const RSkinWeight* findSkinWeight(size_t vertexIndex) const;
    // For every position, the index of its first skin record as findSkinWeight finds it,
    // or -1; one hash lookup per position.
    std::vector<int32_t> findSkinWeights() const;

    size_t getFaceCount() const { return m_indices.size() / 3; }

    std::vector<Vector3> m_verts;
    std::vector<Vector3> m_vertsN;
    std::vector<Color4> m_vertsC;
    std::vector<int32_t> m_indices;
    std::vector<int32_t> m_faceMatIds;
    std::vector<uint32_t> m_smoothingGroups;
    std::vector<RMeshMapChannel> m_mapChannels;
    std::vector<RSkinWeight> m_skinWeights;
    std::vector<std::string> m_influenceNames;
    bool m_verbose = false;
};
