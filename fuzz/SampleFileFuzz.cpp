// Feeds bytes to the lightmap sample file reader; whatever it accepts holds a sample per
// texel.

#include "export/lightmap/SampleFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SampleFileContents file;
    std::string error;
    if (readSampleFile({data, size}, file, error) && file.samples.size() != size_t(file.width) * file.height)
        __builtin_trap();
    return 0;
}
