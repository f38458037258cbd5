#pragma once

#include "foundation/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One vertex as the tangent mender sees it: 56 bytes of floats.
struct MenderVertex
{
    Vector3 position;
    Vector3 normal;
    float s = 0;
    float t = 0;
    Vector3 tangent;
    Vector3 binormal;
};
static_assert(sizeof(MenderVertex) == 56);

// Per-vertex tangent frames for an indexed triangle list with texture coordinates.
// Triangles that meet at a position are grouped by how well their texture directions
// agree; each group gets one averaged direction, and a vertex shared by groups that
// disagree is split, so texture seams stay sharp while smooth regions are averaged.
// Tangents and binormals are grouped separately (tangents first at each position) with
// a smoothing threshold of cosine 0.2; normals are used as given.
class TangentMender
{
public:
    static constexpr int32_t NO_GROUP = -1;

    struct Triangle
    {
        uint32_t index[3] = {0, 0, 0};
        Vector3 tangent;  // texture gradient along s, not normalised
        Vector3 binormal; // texture gradient along t, not normalised
        bool handled = false;
        int32_t group = NO_GROUP;
        uint32_t number = 0; // position in m_Triangles
    };

    // vertices: in/out; on return the input vertices (with tangent, binormal and, where
    //   it was zero, normal filled in) followed by the copies made at splits.
    // indices: in/out, 3 per triangle, each < vertices.size(); on return they refer to
    //   the copies where triangles were split off.
    // mapping: out, one entry per output vertex: the input vertex it descends from.
    // problems: when given, receives one artist-facing text per vertex whose normal had
    //   zero length (it gets (0, 0, 1)).
    // An index count that is not a multiple of 3 or an index out of range is a caller
    // error and stops the program (assertion). Returns true.
    bool mend(std::vector<MenderVertex>& vertices, std::vector<uint32_t>& indices,
              std::vector<uint32_t>& mapping, std::vector<std::string>* problems = nullptr);

    // True when some edge of a and some edge of b join the same two positions, in either
    // direction, whatever their vertex indices. Positions compare exactly.
    static bool SharesEdge(const Triangle& a, const Triangle& b, std::span<const MenderVertex> vertices);

private:
    // A number (corner sequence or entry) tied to a position, sorted by position first.
    struct PlacedNumber
    {
        Vector3 position;
        uint32_t number;
    };

    // Which half of the frame a grouping pass works on.
    struct FramePart
    {
        Vector3 Triangle::*triangleVector;
        const std::vector<Vector3>* unitVectors; // per triangle, normalised
        Vector3 MenderVertex::*vertexVector;
        float threshold;
    };

    void buildTriangles(const std::vector<uint32_t>& indices);
    void findNeighbours(const Vector3& position);
    void offerNeighbour(uint32_t entry, int64_t candidate);
    void processPosition(const Vector3& position, const FramePart& part);
    void buildGroups(uint32_t entry, const FramePart& part);
    void joinGroup(Triangle& triangle, int32_t group);
    bool canSmooth(const Triangle& a, const Triangle& b, const FramePart& part) const;
    void assignVertices(const Vector3& position, const FramePart& part);
    uint32_t copyVertex(uint32_t index);
    void orthogonalise(MenderVertex& vertex, std::vector<std::string>* problems) const;

    std::vector<Triangle> m_Triangles;
    std::vector<Vector3> m_unitTangents;
    std::vector<Vector3> m_unitBinormals;
    std::vector<MenderVertex>* m_vertices = nullptr;
    std::vector<uint32_t>* m_mapping = nullptr;

    // Position table: corner triangle numbers ordered by position, then visiting order.
    std::vector<uint32_t> m_positionEntries;

    // Scratch of the position being processed. Entries are positions in its triangle
    // list; neighbours are entries, or -1.
    std::span<const uint32_t> m_entries;
    std::vector<int64_t> m_firstNeighbour;
    std::vector<int64_t> m_secondNeighbour;
    std::vector<PlacedNumber> m_edgeEnds; // far ends of the edges at the position, with their entry
    std::vector<uint32_t> m_stack;
    std::vector<uint32_t> m_groupVertices; // indices this group set
    std::vector<std::pair<int32_t, uint32_t>> m_memberships; // (group, triangle) in joining order
    int32_t m_groupCount = 0;

    // Vertex marks, one per vertex, compared with the current stamps.
    std::vector<uint32_t> m_usedStamp;  // vertex index used by an earlier group here
    std::vector<uint32_t> m_copyStamp;  // vertex index replaced within the current group
    std::vector<uint32_t> m_copyTarget;
    uint32_t m_usedCounter = 0;
    uint32_t m_copyCounter = 0;
};
