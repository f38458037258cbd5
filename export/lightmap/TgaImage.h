#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Fills `cells` with the image's cells from index `first` on (row order).
using TgaCells = std::function<void(size_t first, std::span<uint32_t> cells)>;

// Writes an uncompressed 32-bit TGA image, replacing the file once it is complete: an
// 18-byte header (type 2, 32 bits per pixel, descriptor 0x28) followed by the cells as
// little-endian 32-bit values in row order, so each pixel's bytes are blue, green, red,
// alpha. The cells are asked for and written a large piece at a time. Sides above 65535
// do not fit the header: false, with a message in `error`, as when the file cannot be
// written.
bool writeTga32(const std::string& path, uint32_t width, uint32_t height, const TgaCells& cells, std::string& error);
