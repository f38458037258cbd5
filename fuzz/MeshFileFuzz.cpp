// Feeds arbitrary bytes to the importer's mesh file reader (the first byte picks the
// static, bundled or skinned kind) and builds whatever it accepts in an in-memory host.

#include "maxplugin/host/InMemoryHost.h"
#include "maxplugin/import/MeshFileReader.h"
#include "maxplugin/import/MeshImporter.h"

#include <ostream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const MeshKind kinds[] = {MeshKind::Static, MeshKind::Bundled, MeshKind::Skinned};
    const MeshKind kind = kinds[data[0] % 3];
    std::ostream silent(nullptr);
    MeshFileContents file;
    std::string error;
    if (!readMeshFile(std::span(data + 1, size - 1), kind, silent, file, error))
        return 0;
    InMemoryHost host;
    buildImportedMesh(host, file, data[0] & 0x80, 1.0f);
    return 0;
}
