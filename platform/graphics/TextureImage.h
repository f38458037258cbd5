#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A texture in memory in A8R8G8B8: rows from the top, each pixel one 0xAARRGGBB value
// (stored little-endian, so its bytes read blue, green, red, alpha).
// pixels holds width * height entries.
struct TextureImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    TextureImage() = default;
    TextureImage(uint32_t w, uint32_t h, uint32_t fill = 0)
        : width(w), height(h), pixels(size_t(w) * h, fill)
    {
    }

    uint32_t& at(uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; }
    uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};
