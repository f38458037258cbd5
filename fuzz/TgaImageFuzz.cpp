// Feeds bytes to the TGA image reader; whatever it accepts holds a pixel per cell.

#include "platform/graphics/TgaFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextureImage image;
    std::string error;
    if (readTgaImage({data, size}, image, error) && image.pixels.size() != size_t(image.width) * image.height)
        __builtin_trap();
    return 0;
}
