// Feeds arbitrary bytes to the heightmap-parts reader and stitches what it accepts.

#include "tools/heightstitch/HeightStitcher.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeightmapParts parts;
    std::string error;
    if (!readHeightmapParts(std::span(data, size), parts, error))
        return 0;
    // Large grids are valid but only cost time here.
    if (parts.resolution > 512)
        parts.resolution = 512;
    if (stitchHeightmap(parts).size() != size_t(parts.resolution) * parts.resolution * 2)
        std::abort();
    return 0;
}
