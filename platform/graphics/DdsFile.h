#pragma once

#include "platform/graphics/TextureImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// DDS texture files: the top level of a 2D texture, uncompressed RGB (any channel masks
// of 8 to 32 bits per pixel, with or without alpha) or block-compressed DXT1, DXT3 and
// DXT5. Cube maps, volume textures, premultiplied DXT2/DXT4 and the extended DX10 header
// are refused. On failure out is left as it was and error names the field that was
// wrong; the caller adds the file name.
bool readDdsImage(std::span<const uint8_t> bytes, TextureImage& out, std::string& error);

// An uncompressed A8R8G8B8 DDS file of one level. image.pixels must hold
// width * height entries.
std::vector<uint8_t> writeDdsImage(const TextureImage& image);
