#pragma once

#include "export/lightmap/UVTypes.h"

#include <cstdint>
#include <span>
#include <string>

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
