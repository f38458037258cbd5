// Feeds arbitrary text to the material file parser.
#include "scene/MaterialLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MaterialLibrary library;
    library.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each name the library reports is looked up again, so the name list and the lookup are
    // exercised together on whatever the parser kept.
    for (size_t i = 0; i < library.getObjectCount(); ++i)
        library.findObject(library.getObjectName(i));
    return 0;
}
