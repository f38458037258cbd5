#pragma once

#include "platform/graphics/TextureImage.h"

#include <array>

// One texel's channels as values 0 to 1, in the order red, green, blue, alpha.
using TexelColor = std::array<float, 4>;

TexelColor unpackTexel(uint32_t argb);

// Samples image at texture coordinate (u, v) with bilinear filtering and wrap addressing.
// (0, 0) is the top-left corner of the image and texel (x, y) has its centre at
// ((x + 0.5) / width, (y + 0.5) / height), so a sample at a texel centre gives that
// texel exactly. Coordinates that are not finite sample at (0, 0); an empty image gives
// zeros.
TexelColor sampleTexture(const TextureImage& image, float u, float v);
