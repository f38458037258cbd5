#pragma once

// What a preview shows, independent of the file it came from: panels side by side, each
// either a 3D view of surfaces, lines and points or a flat picture.

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"
#include "platform/graphics/TextureImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Triangles sharing one look.
struct PreviewSurface
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;           // one per position, or empty for face normals
    std::vector<Vector2> uvs;               // one per position when texture is set
    std::vector<uint32_t> indices;          // 3 per triangle, each < positions.size()
    std::vector<uint32_t> triangleColours;  // 0xRRGGBB per triangle, or empty for colour
    uint32_t colour = 0xB4B4B4;
    std::shared_ptr<const TextureImage> texture;  // rows from the top, uv (0, 0) its top-left
};

struct PreviewLine
{
    Vector3 from;
    Vector3 to;
    uint32_t colour = 0xFFFFFF;
};

struct PreviewPanel
{
    std::string caption;
    std::vector<PreviewSurface> surfaces;
    std::vector<PreviewLine> lines;  // drawn over the surfaces
    std::vector<Vector3> points;     // small squares over everything
    std::optional<TextureImage> image;  // a flat picture instead of the 3D content

    size_t triangleCount() const
    {
        size_t count = 0;
        for (const PreviewSurface& surface : surfaces)
            count += surface.indices.size() / 3;
        return count;
    }
};

struct PreviewScene
{
    std::vector<PreviewPanel> panels;
};

// A distinct, light colour for the n-th material, island or leaf.
uint32_t paletteColour(uint32_t n);
