#pragma once

// Packs single-channel images into one colour channel each of a 24-bit TGA image.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr size_t kTgaHeaderSize = 18;

// The image being assembled: the header of the first image merged into it, then
// blue, green, red bytes per pixel.
struct PackedImage
{
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> bytes;  // kTgaHeaderSize + width * height * 3
};

enum class ChannelMergeResult
{
    Merged,
    Unusable,          // not an uncompressed 24-bit TGA, or shorter than its header says
    SizeMismatch,      // its width and height differ from the image's
};

// Copies the first stored byte of every pixel of tga (an uncompressed 24-bit TGA file)
// into byte `target` (0 blue, 1 green, 2 red) of the image's pixels. When the image has
// no width or height yet, it first becomes an all-zero image of tga's size under tga's
// header (with no image ID and no colour map, which it does not carry over). On failure
// the image keeps what it had, and for Unusable, reason says why.
ChannelMergeResult mergeChannel(std::span<const uint8_t> tga, int target, PackedImage& image, std::string& reason);
