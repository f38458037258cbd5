#pragma once

// Plain records of what the plug-in hands its host to build: points, boxes and whole
// triangle meshes. The host turns them into its own scene objects.

#include <array>
#include <cstdint>
#include <vector>

struct HostPoint3
{
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const HostPoint3&) const = default;
};

struct HostBox
{
    HostPoint3 min;
    HostPoint3 max;
};

using HostTriangle = std::array<uint32_t, 3>;

struct HostFace
{
    HostTriangle v{};                 // vertex indexes
    uint32_t smoothing = 0;           // smoothing group bits
    uint16_t materialId = 0;          // sub-material number, from 0
    std::array<bool, 3> edgeVisible{};  // edges v0-v1, v1-v2, v2-v0
};

// One texture-coordinate channel: its own vertices and one face per mesh face.
struct HostMapChannel
{
    int channel = 0;
    std::vector<HostPoint3> verts;  // u, v, w
    std::vector<HostTriangle> faces;
};

// Flag bit of a mesh's normals: they are user-given (explicit).
constexpr uint32_t kNormalsExplicit = 0x20;

struct HostTriMesh
{
    std::vector<HostPoint3> verts;
    std::vector<HostFace> faces;
    std::vector<HostPoint3> normals;       // empty: the host computes normals
    std::vector<HostTriangle> normalFaces;  // one per face, indexes into normals
    uint32_t normalSpecFlags = 0;
    int numMaps = 0;                        // channels 0 .. numMaps - 1 exist
    std::vector<HostMapChannel> maps;       // the channels that carry data
};

// A host's transform: three axis rows and the translation row.
using HostMatrix3 = std::array<HostPoint3, 4>;

constexpr HostMatrix3 kIdentityMatrix3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
