/*
 * Walks each material of the LOD and turns every three indexes into a triangle of file vertexes.
 * Each triangle goes under the blend index of its first vertex. GroupBuilder renumbers the
 * vertexes within each group in order of first use, so every group becomes a compact mesh. The
 * std::map hands the groups back sorted by key.
 */
#include "maxplugin/import/ImportGrouping.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace
{

struct GroupBuilder
{
    ImportGroup group;
    std::unordered_map<uint32_t, uint32_t> localOf;  // file vertex -> position in the group

    uint32_t local(uint32_t vertex)
    {
        // try_emplace claims the next position only for an unseen vertex. For example, triangles
        // (7,9,4) and then (9,4,12) give vertices 7, 9, 4, 12 and locals (0,1,2) and (1,2,3).
        const auto [entry, added] = localOf.try_emplace(vertex, static_cast<uint32_t>(group.vertices.size()));
        if (added)
            group.vertices.push_back(vertex);
        return entry->second;
    }
};

} // namespace

std::vector<ImportGroup> groupLodTriangles(const MeshFileContents& file, const MeshFileLod& lod,
                                           uint32_t& materialNumber)
{
    std::map<uint32_t, GroupBuilder> groups;  // by key, so they come out in key order
    for (const MeshFileMaterial& material : lod.materials)
    {
        // The number is advanced before use, so the LOD's first material gets the incoming number
        // plus one. A material with no triangles still takes a number.
        ++materialNumber;
        // Indexes left over beyond a multiple of three form no triangle.
        const size_t triangles = material.indexCount / 3;
        for (size_t t = 0; t < triangles; ++t)
        {
            ImportFace face;
            face.materialNumber = materialNumber;
            for (size_t k = 0; k < 3; ++k)
                face.global[k] = static_cast<uint32_t>(file.indices[material.firstIndex + 3 * t + k] +
                                                       int64_t(material.baseVertex));
            const uint32_t key = file.vertices[face.global[0]].blendIndex;
            GroupBuilder& builder = groups[key];
            // The key is set on each visit so that a newly created builder carries it.
            builder.group.key = key;
            for (size_t k = 0; k < 3; ++k)
                face.local[k] = builder.local(face.global[k]);
            builder.group.faces.push_back(face);
        }
    }
    std::vector<ImportGroup> result;
    result.reserve(groups.size());
    for (auto& [key, builder] : groups)
        result.push_back(std::move(builder.group));
    return result;
}
