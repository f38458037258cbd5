/*
 * Builds the import multi-material. It gathers every material of every geom and LOD in file order
 * and creates one sub-material for each. Each sub-material is named from its technique, cut to 250
 * characters, or "Default" when the technique is empty. Bitmap textures are then attached in the
 * slots that importTextureSlots picks.
 */
#include "maxplugin/import/ImportMaterials.h"

#include "maxplugin/import/TextCase.h"

#include <string_view>

namespace
{

constexpr size_t kMaxMaterialNameLength = 250;
constexpr size_t kMaxMapNameLength = 380;

} // namespace

std::vector<std::pair<int, size_t>> importTextureSlots(const MeshFileMaterial& material)
{
    std::vector<std::pair<int, size_t>> slots;
    const size_t t = material.textures.size();
    // With StaticMesh.fx, textures 0 to t-2 go to slots 1 to t-1. For example, three textures give
    // (1,0) and (2,1).
    if (equalsIgnoringCase(material.effect, "StaticMesh.fx"))
    {
        // The last texture (the lightmap) has no slot.
        for (size_t i = 0; i + 1 < t; ++i)
            slots.emplace_back(static_cast<int>(i) + 1, i);
        return slots;
    }
    // Otherwise a single texture maps nothing, and two textures map only the diffuse one.
    if (t <= 1)
        return slots;
    slots.emplace_back(SlotDiffuse, 0);
    if (t <= 2)
        return slots;
    // When the second texture is that lookup table, it gets no slot and the third becomes
    // self-illumination; any fourth is not mapped. Otherwise four textures give diffuse 0, bump 1
    // and self-illumination 3, and texture 2 gets no slot.
    if (equalsIgnoringCase(material.textures[1], "Common\\Textures\\SpecularLUT_pow36.dds"))
    {
        slots.emplace_back(SlotSelfIllumination, 2);
        return slots;
    }
    slots.emplace_back(SlotBump, 1);
    if (t > 3)
        slots.emplace_back(SlotSelfIllumination, 3);
    return slots;
}

HostMaterial* createImportMaterials(Host& host, const MeshFileContents& file)
{
    std::vector<const MeshFileMaterial*> materials;
    for (const std::vector<MeshFileLod>& geom : file.geoms)
        for (const MeshFileLod& lod : geom)
            for (const MeshFileMaterial& material : lod.materials)
                materials.push_back(&material);

    HostMaterial* multi = host.newMultiMaterial(static_cast<int>(materials.size()));
    host.setMaterialName(multi, "QornObject");
    for (size_t m = 0; m < materials.size(); ++m)
    {
        HostMaterial* sub = host.subMaterial(multi, static_cast<int>(m));
        // A sub-material index the host does not have is skipped, so its material gets no name or
        // textures.
        if (!sub)
            continue;
        const MeshFileMaterial& material = *materials[m];
        const std::string_view technique = material.technique;
        host.setMaterialName(sub, technique.empty() ? "Default" : technique.substr(0, kMaxMaterialNameLength));
        for (const auto& [slot, texture] : importTextureSlots(material))
        {
            HostTexture* bitmap = host.newBitmapTexture();
            host.setMapName(bitmap, std::string_view(material.textures[texture]).substr(0, kMaxMapNameLength));
            // Each map name is cut to 380 characters, and its alpha is marked as none (opaque).
            host.setAlphaSource(bitmap, kAlphaSourceNone);
            host.setSubTexmap(sub, slot, bitmap);
        }
    }
    return multi;
}
