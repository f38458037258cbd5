/*
 * Turns one geom of a cooked mesh into preview panels: one per LOD, or only the requested LOD,
 * with one surface per material. Each surface re-indexes the material's triangle corners into its
 * own compact vertex list. It takes a palette colour by material order, and gets the material's
 * first texture from the lookup only when it has UVs.
 */
#include "cookview/Previews.h"

namespace
{

// The material's triangles over its own compact vertex list.
PreviewSurface materialSurface(const CookedMesh& mesh, const CookedMaterial& material, std::vector<uint32_t>& slot)
{
    PreviewSurface surface;
    surface.indices.reserve(material.triangles.size());
    for (uint32_t vertex : material.triangles)
    {
        // slot maps a mesh vertex to its index in this surface, with UINT32_MAX meaning not yet
        // added. For example, corners {7,3,7} give positions for vertices 7 and 3 and indices
        // {0,1,0}.
        if (slot[vertex] == UINT32_MAX)
        {
            slot[vertex] = static_cast<uint32_t>(surface.positions.size());
            const CookedVertex& v = mesh.vertices[vertex];
            surface.positions.push_back(v.position);
            surface.normals.push_back(v.normal);
            // Only the first UV set is used, and only when the mesh has one, so uvs is either
            // empty or parallel to positions.
            if (mesh.uvSetCount > 0)
                surface.uvs.push_back(v.uv[0]);
        }
        surface.indices.push_back(slot[vertex]);
    }
    // Resetting just the touched entries returns slot to all UINT32_MAX, so the next material can
    // reuse the mesh-sized array without refilling it.
    for (uint32_t vertex : material.triangles)
        slot[vertex] = UINT32_MAX;
    return surface;
}

} // namespace

bool meshPreview(const CookedMesh& mesh, size_t geom, std::optional<size_t> lod, TextureLookup& textures,
                 PreviewScene& scene, std::string& error)
{
    if (geom >= mesh.geoms.size())
    {
        error = "geom " + std::to_string(geom) + " does not exist (the file has " + std::to_string(mesh.geoms.size()) + ")";
        return false;
    }
    const std::vector<CookedLod>& lods = mesh.geoms[geom];
    if (lod && *lod >= lods.size())
    {
        error = "LOD " + std::to_string(*lod) + " does not exist (geom " + std::to_string(geom) + " has " +
                std::to_string(lods.size()) + ")";
        return false;
    }
    std::vector<uint32_t> slot(mesh.vertices.size(), UINT32_MAX);
    scene.panels.clear();
    // Without lod, l covers every LOD; with lod = 2 the range is 2..2 only.
    for (size_t l = lod.value_or(0); l < (lod ? *lod + 1 : lods.size()); ++l)
    {
        PreviewPanel& panel = scene.panels.emplace_back();
        uint32_t materialNumber = 0;
        for (const CookedMaterial& material : lods[l].materials)
        {
            PreviewSurface surface = materialSurface(mesh, material, slot);
            surface.colour = paletteColour(materialNumber++);
            if (!material.textures.empty() && !surface.uvs.empty())
                surface.texture = textures.find(material.textures.front());
            panel.surfaces.push_back(std::move(surface));
        }
        panel.caption = "LOD" + std::to_string(l) + " " + std::to_string(panel.triangleCount()) + " TRIS";
    }
    return true;
}
