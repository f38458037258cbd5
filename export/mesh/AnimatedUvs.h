#pragma once

// Texture coordinate animation of bundled meshes. The artist codes it per triangle in
// the vertex colours of materials named "...AnimatedUV...": a colour channel above 0.09
// on the first corner names a UV matrix by its first decimal (0.9 matrix 1, 0.8 matrix
// 2, ... 0.3 matrix 7) when all three corners agree, and the animation type by its
// second decimal (0 translation, 1 rotation about the second UV set).

#include "export/mesh/ExportVertex.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Scales a rotating corner's offset from its centre so that it turns on a square of
// texels whatever the texture's aspect.
struct UvAspectFactors
{
    float u = 1;
    float v = 1;
};

// (1, 1) for a square texture, else the longer side over the shorter (integer division)
// on the longer side's axis: 512 x 256 gives (2, 1). width, height: above 0.
UvAspectFactors uvAspectFactors(uint32_t width, uint32_t height);

// Decodes one triangle from its corners' colours and sets its UV matrix index (blend
// index 3), animation type and second UV set; returns the matrix index, 0 when the
// triangle names none. A first corner without colour is not animated: matrix 0, type
// -1, second UVs zero. Colours that name no matrix, more than one or one outside 1 to
// 7 leave the triangle as it is; these and a rotation without a second UV set or an
// unknown type add the artist's text to problems (may be null).
uint32_t animateTriangle(std::span<ExportVertex, 3> corners, const UvAspectFactors& aspect,
                         std::vector<std::string>* problems);
