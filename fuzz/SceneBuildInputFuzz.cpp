// Feeds arbitrary bytes to scenebuild's own readers: the glTF and Collada checks that run
// before the importer, the UTF-16 transcoding, and the material sidecar.
#include "scenebuild/ColladaPrecheck.h"
#include "scenebuild/ConfinedFileSystem.h"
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
    ColladaFrame frame;
    precheckCollada(textAsUtf8(bytes), frame, error);
    MaterialSidecar sidecar;
    if (sidecar.parse(bytes, error))
        sidecar.find("wood");
    return 0;
}
