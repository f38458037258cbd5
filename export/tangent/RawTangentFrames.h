#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where the tangent mender's inputs lie inside one vertex of an exporter's raw layout.
struct RawVertexLayout
{
    uint32_t stride = 0;                   // bytes per vertex
    uint32_t positionOffset = 0;           // 3 floats
    std::optional<uint32_t> normalOffset;  // 3 floats; absent: zero normals
    std::optional<uint32_t> uvOffset;      // 2 floats, the first pair; absent: zero coordinates
};

// Tangent frames for vertices in a raw layout (the mesh exporter's hand-off). Runs
// TangentMender on each vertex's position, normal and first texture coordinate pair.
// out receives one vertex per mended vertex, stride + 24 bytes each: the raw bytes of the
// input vertex it descends from, with position, normal and coordinates as the mender
// left them, followed by tangent and binormal (3 floats each). indices (3 per triangle,
// each below the vertex count) are rewritten for the new vertices; problems receives the
// mender's artist-facing texts. Fails (out and indices untouched, error says why) when
// the bytes are not whole vertices or a field lies outside the stride.
bool addTangentFrames(std::span<const uint8_t> vertices, const RawVertexLayout& layout,
                      std::vector<uint32_t>& indices, std::vector<uint8_t>& out,
                      std::vector<std::string>* problems, std::string& error);
