#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An uncompressed 32-bit TGA image: 18-byte header (type 2, 32 bits per pixel,
// descriptor 0x28) followed by the cells as little-endian 32-bit values in row order,
// so each pixel's bytes are blue, green, red, alpha. Sides above 65535 do not fit the
// header: false, with a message in `error`.
bool encodeTga32(uint32_t width, uint32_t height, std::span<const uint32_t> cells, std::vector<uint8_t>& bytes,
                 std::string& error);
