#pragma once

#include <cstdint>
#include <span>
#include <string>

// Width and height in pixels of the image file at path, read from its header: DDS, PNG
// and BMP are recognised by their signatures, TGA (which has none) by a header whose
// fields all hold values the format allows. On failure (no file, a truncated header,
// an unknown format, an empty image) width and height are left alone and error names
// the file and what was wrong.
bool imageSize(const std::string& path, uint32_t& width, uint32_t& height, std::string& error);

// The same from the first bytes of a file (the first 128 are enough for every format);
// error then says only what was wrong.
bool imageSizeFromHeader(std::span<const uint8_t> head, uint32_t& width, uint32_t& height,
                         std::string& error);
