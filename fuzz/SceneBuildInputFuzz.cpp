// Feeds arbitrary bytes to scenebuild's own readers: the glTF check that runs before the
// importer, and the material sidecar.
#include "scenebuild/GltfPrecheck.h"
#include "scenebuild/MaterialSidecar.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    precheckGltf(bytes, "input.gltf", error);
    MaterialSidecar sidecar;
    if (sidecar.parse(bytes, error))
        sidecar.find("wood");
    return 0;
}
