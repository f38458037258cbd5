#pragma once

// Decodes the PNG files cookview writes, for checking them by content.

#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colourType = 0;  // from the header: 2 is RGB without alpha
    std::vector<uint32_t> pixels;  // 0xRRGGBB, rows from the top

    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// False when libpng cannot read the file.
bool readPng(const std::string& path, DecodedPng& out);
