// Feeds bytes to the collision mesh file reader; whatever it accepts has faces and leaves
// that stay within what the mesh stores.

#include "export/collision/CollisionMeshFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CollisionFileContents file;
    std::string error;
    if (!readCollisionFile({data, size}, file, error))
        return 0;
    for (const auto& slot : file.records)
        for (const auto& record : slot)
            for (const CollisionFileMesh& mesh : record)
            {
                for (const CollisionFace& face : mesh.faces)
                    if (face.a >= mesh.vertices.size() || face.b >= mesh.vertices.size() || face.c >= mesh.vertices.size())
                        __builtin_trap();
                for (uint32_t index : mesh.tree.faceIndexes)
                    if (index >= mesh.faces.size())
                        __builtin_trap();
            }
    return 0;
}
