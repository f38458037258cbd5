/*
 * Imports one mesh file into the host. The kind is taken from the path and refused early, the
 * whole file is read into memory and parsed by readMeshFile, and only a fully parsed file is
 * turned into nodes. The node tree is a root dummy, a dummy per geom, a dummy per LOD, and one
 * mesh node per group from groupLodTriangles. On a full import, all mesh nodes share one
 * multi-material.
 */
#include "maxplugin/import/MeshImporter.h"

#include "maxplugin/import/ImportGrouping.h"
#include "maxplugin/import/ImportMaterials.h"
#include "maxplugin/import/ImportMeshBuild.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

namespace
{

// Every dummy node gets this box, spanning −2 to 2 on each axis.
constexpr HostBox kDummyBox = {{-2, -2, -2}, {2, 2, 2}};

HostNode* dummyNode(Host& host, const std::string& name, HostNode* parent)
{
    HostNode* node = host.createDummyNode(kDummyBox);
    host.setNodeName(node, name);
    // The root is created with a null parent, so it stays unattached.
    if (parent)
        host.attachChild(parent, node, true);
    return node;
}

// Regular files only: a pipe or device could block the import.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Reading to the end of the stream sets eofbit, so only bad() counts as a read error.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

HostNode* buildImportedMesh(Host& host, const MeshFileContents& file, bool lightmap, float scale)
{
    HostNode* root = dummyNode(host, "root_staticMesh", nullptr);
    // In lightmap mode no materials are created, and the mesh nodes get none.
    HostMaterial* multi = lightmap ? nullptr : createImportMaterials(host, file);
    // Declared outside the loops, so it is not reset per geom or LOD; the same variable is handed
    // to groupLodTriangles for every LOD.
    uint32_t materialNumber = 0;
    for (size_t g = 0; g < file.geoms.size(); ++g)
    {
        HostNode* geomNode = dummyNode(host, "geom" + std::to_string(g), root);
        for (size_t l = 0; l < file.geoms[g].size(); ++l)
        {
            HostNode* lodNode = dummyNode(host, "lod" + std::to_string(l), geomNode);
            for (const ImportGroup& group : groupLodTriangles(file, file.geoms[g][l], materialNumber))
            {
                HostNode* node = host.createMeshNode(buildGroupMesh(file, group, lightmap, scale));
                host.setNodeTransform(node, kIdentityMatrix3);
                // Each mesh node is named after its group key, written in decimal.
                host.setNodeName(node, std::to_string(group.key));
                if (multi)
                    host.setNodeMaterial(node, multi);
                host.attachChild(lodNode, node, true);
            }
        }
    }
    return root;
}

HostNode* importMeshFile(Host& host, const std::string& path, int mode, float scale, std::ostream& console)
{
    // Any nonzero mode, such as 2, also selects the lightmap import.
    const bool lightmap = mode != 0;
    const MeshKind kind = meshKindFromPath(path);
    console << "*************************\n";
    console << "import: " << path << "\n";
    console << "meshType: " << meshKindNumber(kind) << "\n";
    // Other kinds are refused before any of their bytes are read.
    if (!importableMeshKind(kind))
    {
        console << "ERROR! Unsupported type meshType: " << meshKindNumber(kind) << std::endl;
        return nullptr;
    }

    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes))
    {
        console << "ERROR! FILE OPEN FAILED!" << std::endl;
        return nullptr;
    }
    MeshFileContents file;
    std::string error;
    if (!readMeshFile(bytes, kind, console, file, error))
    {
        console << "ERROR! BAD MESH FILE " << path << ": " << error << std::endl;
        return nullptr;
    }
    // All progress lines are written out before the host starts building nodes.
    console.flush();
    return buildImportedMesh(host, file, lightmap, scale);
}
