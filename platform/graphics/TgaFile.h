#pragma once

#include "platform/graphics/TextureImage.h"

#include <cstdint>
#include <span>
#include <string>

// TGA image files as paint programs and our own tools write them: true-colour (24 or 32
// bits per pixel) and greyscale (8 bits), raw or run-length encoded, any origin corner.
// Colour-mapped images are refused. Pixels without alpha come back opaque. On failure
// out is left as it was and error names the field that was wrong; the caller adds the
// file name.
bool readTgaImage(std::span<const uint8_t> bytes, TextureImage& out, std::string& error);
