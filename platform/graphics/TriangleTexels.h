#pragma once

#include "foundation/math/Vector2.h"

#include <array>
#include <cstdint>
#include <functional>

// Texels 0 .. width - 1 of a row that one triangle covers: xBegin .. xEnd - 1 of row y.
// weights are the triangle's barycentric weights of corners 0, 1 and 2 at the centre of
// texel xBegin; each texel to the right adds weightStep.
struct TexelRun
{
    uint32_t y = 0;
    uint32_t xBegin = 0;
    uint32_t xEnd = 0;
    std::array<double, 3> weights{};
    std::array<double, 3> weightStep{};
};

// The largest image side the rasteriser draws into; larger images get nothing.
inline constexpr uint32_t kMaxRasterSide = 1u << 16;

// Rasterises one triangle given in texture coordinates into a width x height image, one
// run per covered row, top to bottom. (0, 0) is the image's top-left corner and (1, 1)
// its bottom-right one, so texel (x, y) has its centre at ((x + 0.5) / width,
// (y + 0.5) / height). A texel is covered when its centre lies inside the triangle; a
// centre exactly on an edge goes to one side only, so two triangles sharing an edge cover
// each texel along it once and leave no gap. Both windings are drawn. Corners are snapped
// to 1/256 of a texel and the edge functions stepped in exact integers across the
// triangle's bounding box (clipped to the image). Triangles of zero area, with a corner
// that is not finite or lies more than a million texels outside the image cover nothing.
void rasterizeTexels(const std::array<Vector2, 3>& corners, uint32_t width, uint32_t height,
                     const std::function<void(const TexelRun&)>& visit);
