#include "export/lightmap/TgaImage.h"

#include <cstring>

bool encodeTga32(uint32_t width, uint32_t height, std::span<const uint32_t> cells, std::vector<uint8_t>& bytes,
                 std::string& error)
{
    if (width > 0xFFFF || height > 0xFFFF)
    {
        error = "image of " + std::to_string(width) + "x" + std::to_string(height) + " is too large for a TGA header";
        return false;
    }
    if (cells.size() != static_cast<size_t>(width) * height)
    {
        error = "image cell count does not match its size";
        return false;
    }
    bytes.assign(18, 0);
    bytes[2] = 2; // uncompressed true colour
    bytes[12] = static_cast<uint8_t>(width & 0xFF);
    bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height & 0xFF);
    bytes[15] = static_cast<uint8_t>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28; // 8 alpha bits, first row at the top
    bytes.reserve(18 + cells.size() * 4);
    for (uint32_t cell : cells)
    {
        bytes.push_back(static_cast<uint8_t>(cell));
        bytes.push_back(static_cast<uint8_t>(cell >> 8));
        bytes.push_back(static_cast<uint8_t>(cell >> 16));
        bytes.push_back(static_cast<uint8_t>(cell >> 24));
    }
    return true;
}
