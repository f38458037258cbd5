/*
 * Implements MeshExportBackend for the mesh kinds. exportLod builds a LOD's data exporter through
 * MeshKindFactory, then its material exporter, and keeps both in m_lods by geom and LOD.
 * writeMeshFile later gathers them into one mesh file, adding shadow blocks built from the shadow
 * node table. Collision records and object templates go to their own writers. exportLod must run
 * for each LOD before writeMeshFile, which refuses any LOD slot left unfilled.
 */
#include "export/driver/MeshExportBackend.h"

#include "export/collision/CollisionMaterialList.h"
#include "export/collision/CollisionMeshDataExporter.h"
#include "export/context/ExportErrorList.h"
#include "export/context/ExportType.h"
#include "export/context/FindNode.h"
#include "export/driver/MeshKindFactory.h"
#include "export/mesh/MeshDataExporter.h"
#include "export/mesh/MeshFileWriter.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "export/templates/ObjectTemplateWriter.h"
#include "foundation/FileCommit.h"
#include "foundation/Log.h"
#include "scene/SceneNode.h"

#include <cassert>

namespace
{

// Exports the four mesh kinds through their data exporters.
class KindMeshExportBackend : public MeshExportBackend
{
public:
    bool exportLod(Scene&, const std::string& scenePath, SceneNode* lodNode, int geom, int lod,
                   std::vector<MeshPart>& parts) override
    {
        // The driver exports LODs of the mesh kinds only, and each has its exporter.
        std::unique_ptr<MeshDataExporter> data = newMeshDataExporter(scenePath, false);
        // newMeshDataExporter gives null for any type that is not a mesh kind, and this backend is
        // only meant to be used for mesh kinds.
        assert(data);
        if (!data->exportLod(lodNode, lod, geom))
            return false;
        parts = data->getParts();
        std::unique_ptr<MeshMaterialExporter> materials = MeshMaterialExporter::create(data->getDrawRecords());
        if (!materials)
            return false;
        // The material exporter is created from this data exporter's draw records, and only then
        // is it attached for this lod.
        data->attachMaterials(*materials, lod);
        // m_lods grows on demand, so LODs can arrive in any order. A slot that is never filled
        // keeps a null data pointer, and writeMeshFile refuses it.
        if (m_lods.size() <= size_t(geom))
            m_lods.resize(size_t(geom) + 1);
        if (m_lods[size_t(geom)].size() <= size_t(lod))
            m_lods[size_t(geom)].resize(size_t(lod) + 1);
        // A repeated call for the same geom and LOD replaces, and so destroys, the earlier
        // exporters.
        m_lods[size_t(geom)][size_t(lod)] = {std::move(data), std::move(materials)};
        return true;
    }

    bool writeMeshFile(const std::string& path, const ShadowNodeTable& shadowNodes) override
    {
        // geoms only borrows the exporters owned by m_lods, and it lives only inside this call.
        MeshFileGeoms geoms(m_lods.size());
        for (size_t g = 0; g < m_lods.size(); ++g)
        {
            for (const Lod& lod : m_lods[g])
            {
                if (!lod.data)
                    return failExport(path + " not written: a LOD of geom" + std::to_string(g) + " was not exported");
                geoms[g].push_back({lod.data.get(), lod.materials.get()});
            }
        }
        // Refused when no geom was exported at all or when geom 0 has no LOD.
        if (geoms.empty() || geoms[0].empty())
            return failExport(path + " not written: no LOD was exported");

        // shadowExporters owns the shadow block exporters and shadows holds pointers to them, so
        // both must live until the bytes are built.
        std::vector<std::unique_ptr<MeshDataExporter>> shadowExporters;
        ShadowBlockTable shadows;
        const bool withShadows = hasShadowNode(shadowNodes);
        if (withShadows && !buildShadowBlocks(shadowNodes, shadowExporters, shadows))
            return false;

        std::vector<uint8_t> bytes;
        // Without any shadow node the writer gets null instead of a table of empty blocks.
        if (!::writeMeshFile(geoms, withShadows ? &shadows : nullptr, bytes))
            return false;
        std::string error;
        return writeFileReplacing(path, bytes, error) || failExport("mesh file not written: " + error);
    }

    bool writeCollisionRecord(SceneNode* nonvisNode, OutStream& out) override
    {
        return CollisionMeshDataExporter().writeCollisionRecord(nonvisNode, out);
    }
    bool writeObjectTemplate(Scene&, const std::string& scenePath, const GeomPartTable& parts,
                             bool collisionVariant) override
    {
        return writeObjectTemplates(parts, scenePath, collisionVariant, getCollisionMaterialNames());
    }

private:
    struct Lod
    {
        std::unique_ptr<MeshDataExporter> data;
        std::unique_ptr<MeshMaterialExporter> materials;
    };

    static bool hasShadowNode(const ShadowNodeTable& shadowNodes)
    {
        for (const auto& lods : shadowNodes)
            for (const auto& nodes : lods)
                for (const SceneNode* node : nodes)
                    if (node)
                        return true;
        return false;
    }

    // A part's shadow block is the LOD block of the first "shadow..." node in its nonvis
    // node, built like a LOD of its own (without lightmap); a part without one gets the
    // block of an empty LOD.
    static bool buildShadowBlocks(const ShadowNodeTable& shadowNodes,
                                  std::vector<std::unique_ptr<MeshDataExporter>>& exporters, ShadowBlockTable& shadows)
    {
        shadows.assign(shadowNodes.size(), {});
        for (size_t g = 0; g < shadowNodes.size(); ++g)
        {
            shadows[g].resize(shadowNodes[g].size());
            for (size_t l = 0; l < shadowNodes[g].size(); ++l)
            {
                // Each entry, with or without a shadow node, gets exactly one block, so every
                // block list follows its LOD's part order.
                for (SceneNode* nonvis : shadowNodes[g][l])
                {
                    SceneNode* shadow = findNode(nonvis, "shadow");
                    std::unique_ptr<MeshDataExporter> block =
                        shadow ? createMeshDataExporter(shadow, "", static_cast<int>(l), static_cast<int>(g), true)
                               : newMeshDataExporter("", true);
                    if (!block)
                        return failExport("shadow block of " + (nonvis ? nonvis->getName() : std::string("a part")) +
                                          " in lod" + std::to_string(l) + " of geom" + std::to_string(g) +
                                          " not built");
                    // The raw pointer is taken before ownership moves into exporters; moving a
                    // unique_ptr keeps the object at the same address.
                    shadows[g][l].push_back(block.get());
                    exporters.push_back(std::move(block));
                }
            }
        }
        return true;
    }

    // Indexed [geom][lod]; the exporters stay alive until the backend is destroyed or an entry is
    // replaced.
    std::vector<std::vector<Lod>> m_lods;
};

} // namespace

std::unique_ptr<MeshExportBackend> createMeshExportBackend()
{
    return std::make_unique<KindMeshExportBackend>();
}
