#pragma once

#include <cstdint>

// One element of a mesh file's vertex declaration: 8 bytes, laid out as the game's
// graphics API declares vertex elements. The declaration ends with kVertexDeclarationEnd,
// which counts as an element.
struct VertexElement
{
    uint16_t stream = 0;  // 0; 0xFF in the end marker
    uint16_t offset = 0;  // byte offset in the vertex
    uint8_t type = 0;     // VertexElementType
    uint8_t method = 0;   // always 0
    uint8_t usage = 0;    // VertexElementUsage
    uint8_t usageIndex = 0;  // texture coordinate set number
};
static_assert(sizeof(VertexElement) == 8);

enum VertexElementType : uint8_t
{
    VertexFloat1 = 0,
    VertexFloat2 = 1,
    VertexFloat3 = 2,
    VertexColor = 4,  // four bytes
    VertexUnused = 17,
};

enum VertexElementUsage : uint8_t
{
    UsagePosition = 0,
    UsageBlendWeight = 1,
    UsageBlendIndices = 2,
    UsageNormal = 3,
    UsageTexCoord = 5,
    UsageTangent = 6,
};

constexpr VertexElement kVertexDeclarationEnd = {0xFF, 0, VertexUnused, 0, 0, 0};

// Bytes an element of the type takes in the vertex.
constexpr uint16_t vertexElementSize(uint8_t type)
{
    switch (type)
    {
    case VertexFloat1:
    case VertexColor:
        return 4;
    case VertexFloat2:
        return 8;
    case VertexFloat3:
        return 12;
    default:
        return 0;
    }
}
