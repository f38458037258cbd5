// Feeds bytes to the image header reader behind the image size query.

#include "platform/graphics/ImageSize.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::string error;
    if (imageSizeFromHeader({data, size}, width, height, error) && (width == 0 || height == 0))
        __builtin_trap();
    return 0;
}
