#pragma once

#include "export/lightmap/UVTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Writes a ".samp" lightmap sample file, replacing the file once it is complete: "SMP2",
// width and height (uint32), the width * height samples (28 bytes each: position,
// normal, triangle index), the triangle count (uint32), then per triangle each corner's
// position and normal as given to the mapper (72 bytes). Little-endian, packed. With no
// samples every texel is written as an empty sample. False, with the reason in `error`,
// when it cannot be written.
bool writeSampleFile(const std::string& path, uint32_t width, uint32_t height, std::span<const LumelSample> samples,
                     std::span<const UVTriangle> triangles, std::string& error);

// The size in bytes of that file.
uint64_t sampleFileSize(uint32_t width, uint32_t height, size_t triangleCount);

// A sample file as stored: the samples row by row and each triangle's corners.
struct SampleFileContents
{
    struct Corner
    {
        Vector3 position;
        Vector3 normal;
    };
    static_assert(sizeof(Corner) == 24);
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<LumelSample> samples;                // width * height
    std::vector<std::array<Corner, 3>> triangles;
};

// Decodes a whole file, checking the tag and every count against the bytes left. Samples
// may name triangles the file does not hold (-1 is the usual "none"); readers of the
// triangle index check it. On failure out is unspecified and error says which field was
// wrong (the caller adds the file's name).
bool readSampleFile(std::span<const uint8_t> bytes, SampleFileContents& out, std::string& error);
