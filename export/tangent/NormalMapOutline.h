#pragma once

#include "platform/graphics/TextureImage.h"

// One step of the outline pass, which grows the drawn areas of a converted normal map by
// a texel so that filtering and mip levels near UV seams do not pull in empty texels.
// to receives from's size; every drawn texel (NormalEncoding's alpha) is copied, an empty
// texel with drawn texels among its eight neighbours (inside the image) gets the unit
// average of their normals, and every other texel stays 0.
void growNormalOutline(const TextureImage& from, TextureImage& to);
