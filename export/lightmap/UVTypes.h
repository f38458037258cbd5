#pragma once

#include "foundation/LargeBuffer.h"
#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"

#include <array>
#include <cstdint>
#include <vector>

// One corner of a triangle handed to the lightmap mapper.
struct UVCorner
{
    Vector3 position; // world position from the caller
    Vector3 normal;   // vertex normal from the caller, kept as given
    Vector2 uv;       // lightmap coordinate, filled by the mapping
    Vector2 plane;    // position projected onto the cluster plane
    Vector2 local;    // plane point relative to the cluster's bounds, each component in [0, 1]
};

// One triangle; its position in the mapper's list is its triangle index.
struct UVTriangle
{
    std::array<UVCorner, 3> corners;
    std::array<int32_t, 3> weld = {-1, -1, -1}; // welded position index per corner
    int32_t firstIndex = 0;                      // caller's index of corner 0, handed back
    int32_t tag = 0;                             // caller's group tag, handed back
    int32_t cluster = -1;                        // index from clustering (not the packing order)
    Vector3 faceNormal;
};

// A planar chart: triangles that share one dominant axis and one rectangle in the lightmap.
struct UVCluster
{
    std::vector<int32_t> triangles; // the first is the seed
    int32_t axis = 0;               // dominant axis of all members
    Vector3 boundsMin;
    Vector3 boundsMax;
    Vector2 extent; // projected bounds size in world units
    float area = 0;
    int32_t x = 0; // top-left texel of the rectangle
    int32_t y = 0;
    uint32_t width = 0; // rectangle size in texels, at least 2 once sized
    uint32_t height = 0;
};

// The surface point a lightmap texel stands for; 28 bytes as stored in sample files.
struct LumelSample
{
    Vector3 position;
    Vector3 normal;
    int32_t triangle = -1; // -1: the texel lies on no triangle
};
static_assert(sizeof(LumelSample) == 28);

// Everything one mapping run produces besides the triangles' own fields.
struct UVMapping
{
    uint32_t width = 0; // final lightmap size, after any doubling
    uint32_t height = 0;
    float lumelsPerMeter = 0;
    std::vector<Vector3> weldedPositions;
    std::vector<UVCluster> clusters;   // in packing order
    LargeBuffer<int32_t> occupancy;    // packing order index per texel, -1 free
    LargeBuffer<uint8_t> edgeDraws;    // draws per cell of the "uvs.tga" debug image
    LargeBuffer<LumelSample> samples;  // one per texel, row-major
    uint64_t realSamples = 0;          // samples found by the inside or corner test
};
