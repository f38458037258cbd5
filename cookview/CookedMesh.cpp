/*
 * Turns a mesh file into the CookedMesh form that the preview and glTF code read. readMeshFile
 * decodes the bytes, then readCookedMesh copies the vertices, the LODs of each geom, the skin
 * parts and the materials into owned vectors. Each material's index range becomes a list of
 * absolute vertex indexes. cookedMeshKindFromPath and triangleCount are small helpers over the
 * same types; the first maps the reader's MeshKind onto CookedMeshKind.
 */
#include "cookview/CookedMesh.h"

#include "maxplugin/import/MeshFileReader.h"
#include "maxplugin/import/MeshKind.h"

#include <sstream>

// For now the mesh file importer's reader decodes the file; it keeps the first blend
// index of each vertex only, so skinned vertices come with their first bone at full weight.

size_t CookedMesh::triangleCount(size_t geom, size_t lod) const
{
    // Sums whole triangles over the LOD's materials, so a material with 9 indexes adds 3; at()
    // throws std::out_of_range for a geom or LOD that does not exist.
    size_t count = 0;
    for (const CookedMaterial& material : geoms.at(geom).at(lod).materials)
        count += material.triangles.size() / 3;
    return count;
}

bool cookedMeshKindFromPath(std::string_view path, CookedMeshKind& kind)
{
    switch (meshKindFromPath(path))
    {
    case MeshKind::Static: kind = CookedMeshKind::Static; return true;
    case MeshKind::Bundled: kind = CookedMeshKind::Bundled; return true;
    case MeshKind::Skinned: kind = CookedMeshKind::Skinned; return true;
    // Any other kind from the reader's path test returns false and leaves kind unchanged.
    default: return false;
    }
}

bool readCookedMesh(std::span<const uint8_t> bytes, CookedMeshKind kind, CookedMesh& out, std::string& error)
{
    const MeshKind fileKind = kind == CookedMeshKind::Static    ? MeshKind::Static
                              : kind == CookedMeshKind::Bundled ? MeshKind::Bundled
                                                                : MeshKind::Skinned;
    // The reader's progress text is collected here and then dropped.
    std::ostringstream progress;
    MeshFileContents file;
    if (!readMeshFile(bytes, fileKind, progress, file, error))
        return false;
    // out is reset only after the read has succeeded, so a failed read leaves it as it was.
    out = CookedMesh();
    out.kind = kind;
    // Sets past kCookedUvSets are dropped: a file with 10 sets keeps 8.
    out.uvSetCount = std::min(file.uvSetCount, kCookedUvSets);
    out.vertices.resize(file.vertices.size());
    for (size_t v = 0; v < file.vertices.size(); ++v)
    {
        const MeshFileVertex& in = file.vertices[v];
        CookedVertex& vertex = out.vertices[v];
        vertex.position = Vector3(in.position[0], in.position[1], in.position[2]);
        vertex.normal = Vector3(in.normal[0], in.normal[1], in.normal[2]);
        for (size_t set = 0; set < out.uvSetCount; ++set)
            vertex.uv[set] = Vector2(in.uv[set][0], in.uv[set][1]);
        // The first byte of the blend indexes: the part, or a skinned vertex's first bone.
        if (kind == CookedMeshKind::Skinned)
            vertex.bones = {static_cast<uint8_t>(in.blendIndex), 0};
        else
            vertex.part = static_cast<uint8_t>(in.blendIndex);
    }
    // geoms takes the file's geom count, and each LOD is appended in file order, so geom and LOD
    // indexes match the file's.
    out.geoms.resize(file.geoms.size());
    for (size_t g = 0; g < file.geoms.size(); ++g)
        for (const MeshFileLod& inLod : file.geoms[g])
        {
            CookedLod& lod = out.geoms[g].emplace_back();
            lod.boundsMin = Vector3(inLod.boundsMin[0], inLod.boundsMin[1], inLod.boundsMin[2]);
            lod.boundsMax = Vector3(inLod.boundsMax[0], inLod.boundsMax[1], inLod.boundsMax[2]);
            for (const std::vector<MeshFileBone>& part : inLod.skinParts)
            {
                std::vector<CookedSkinBone>& bones = lod.skinParts.emplace_back();
                for (const MeshFileBone& bone : part)
                    bones.push_back({bone.id, bone.matrix});
            }
            for (const MeshFileMaterial& inMaterial : inLod.materials)
            {
                CookedMaterial& material = lod.materials.emplace_back();
                material.alphaMode = inMaterial.alphaMode;
                material.effect = inMaterial.effect;
                material.technique = inMaterial.technique;
                material.textures = inMaterial.textures;
                // The reader has checked that these indexes address the vertices.
                const uint64_t used = uint64_t(inMaterial.indexCount) / 3 * 3;
                // Drops a trailing partial triangle (an indexCount of 8 uses 6 indexes, 2
                // triangles); each index is offset by the signed baseVertex before narrowing to 32
                // bits.
                for (uint64_t i = inMaterial.firstIndex; i < inMaterial.firstIndex + used; ++i)
                    material.triangles.push_back(static_cast<uint32_t>(int64_t(file.indices[i]) + inMaterial.baseVertex));
            }
        }
    return true;
}
