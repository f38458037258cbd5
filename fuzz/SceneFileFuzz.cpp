// Feeds arbitrary bytes to the scene file reader (with an empty material library).
#include "foundation/InBuffer.h"
#include "scene/MaterialLibrary.h"
#include "scene/SceneParse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MaterialLibrary materials;
    MemoryInBuffer buffer({data, size}, "fuzz.scene");
    InStream stream(&buffer);
    SceneParse reader;
    reader.parseStream(stream, "fuzz.scene", materials);
    return 0;
}
