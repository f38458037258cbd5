#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An opaque 8-bit RGB PNG of the pixels (red, green, blue bytes, rows from the top),
// encoded by libpng. False with libpng's message in error.
bool encodePng(uint32_t width, uint32_t height, std::span<const uint8_t> rgb, std::vector<uint8_t>& bytes,
               std::string& error);
