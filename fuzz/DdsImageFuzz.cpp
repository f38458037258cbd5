// Feeds bytes to the DDS texture reader; whatever it accepts must survive a round trip
// through the writer.

#include "platform/graphics/DdsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextureImage image;
    std::string error;
    if (!readDdsImage({data, size}, image, error))
        return 0;
    TextureImage again;
    if (!readDdsImage(writeDdsImage(image), again, error) || again.pixels != image.pixels)
        __builtin_trap();
    return 0;
}
