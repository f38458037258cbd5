#pragma once

#include "foundation/math/Vector3.h"
#include "platform/graphics/TextureSampling.h"

#include <cstdint>

// How normals lie in the normal-map images: each component c (-1 to 1) is stored unsigned
// with a 0.5 bias, byte = round((c * 0.5 + 0.5) * 255), x in red, y in green, z in blue,
// and read back as c = byte / 255 * 2 - 1. A converted texel has alpha 255; alpha 0 marks
// a texel nothing was drawn into (the outline pass fills those).

// The texel for a normal (components clamped to -1 .. 1, one that is not a number
// stored as 0), alpha 255.
uint32_t encodeNormal(const Vector3& normal);

// The normal a texel's channels hold (alpha is ignored).
Vector3 decodeNormal(const TexelColor& color);

// Whether something was drawn into the texel.
inline bool isDrawnTexel(uint32_t argb)
{
    return (argb >> 24) != 0;
}
