/*
 * Builds and writes the LODs of static meshes. build gathers the LOD's corners per material and
 * stops on non-finite input or a failed part check. It then sorts the materials into a table and,
 * for a lightmapped geom outside the shadow block, adds lightmap UVs. Next it declares the UV
 * elements, and each material goes through buildMaterial and appendMaterial before finishLod
 * closes the LOD. writeLod later puts the part transforms after the base block. Each vertex's part
 * index is m_currentPart at the moment makeVertex runs.
 */
#include "export/mesh/StaticMeshDataExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/MeshExportSettings.h"
#include "export/mesh/AlphaSortedCopies.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "scene/Material.h"

// The name is lower-cased first, so the checks ignore case. For example, "Glass_AlphaTest" is
// alpha tested, "AlphaWater" is alpha blended, and "water_alpha" is opaque, because rfind from
// position 0 only matches a name that begins with "alpha".
int32_t staticAlphaMode(const std::string& materialName)
{
    const std::string name = toLowerCopy(materialName);
    if (name.find("alphatest") != std::string::npos)
        return AlphaTested;
    return name.rfind("alpha", 0) == 0 ? AlphaBlended : AlphaOpaque;
}

StaticMeshDataExporter::StaticMeshDataExporter(std::string scenePath, bool shadowBlock)
    : MeshDataExporter(std::move(scenePath), shadowBlock)
{
}

ExportVertex StaticMeshDataExporter::makeVertex(const UtilMeshNode&, const VertexBuffer& vertices, size_t vertexIndex,
                                                size_t uvSetCount)
{
    ExportVertex v = makeBaseVertex(vertices, vertexIndex, uvSetCount);
    // The part index rides in the first blend index. Triangle clean-up compares that slot when it
    // tells parts apart, so two equal triangles in different parts both survive.
    v.blendIndices = {m_currentPart, 0, 0, 0};
    return v;
}

bool StaticMeshDataExporter::build(SceneNode* lodNode, int lod, int geom)
{
    MaterialMap materials;
    processNode(lodNode, Matrix(), -1, materials);
    if (m_nonFiniteInput || !checkPartIndices(lod, geom, true))
        return false;

    MaterialTable table;
    sortMaterials(table, materials);
    // createLightmap adds one to m_uvSetCount, so it has to run before anything counts the UV
    // sets. A shadow block or an empty table never maps a lightmap.
    if (!m_shadowBlock && hasLightmap(geom) && !table.empty() && !createLightmap(table, lod, geom))
        return false;

    startDeclaration();
    for (uint32_t set = 0; set < declaredUvSets(); ++set)
        addElement(VertexFloat2, UsageTexCoord, static_cast<uint8_t>(set));

    for (const MaterialTriangles& material : table)
    {
        // The table holds only materials with triangles left, so none comes here empty.
        COOK_LOG_INFO << "addTangentSpaceData to material";
        VertexList vertices;
        std::vector<uint32_t> indices;
        int32_t alphaMode = AlphaOpaque;
        // A blended material's indices already hold kAlphaSortDirections sorted copies, and
        // appendMaterial is told how many copies there are. Any other material passes one copy.
        if (!buildMaterial(material, vertices, indices, alphaMode) ||
            !appendMaterial(material.material, vertices, indices, alphaMode,
                            alphaMode == AlphaBlended ? kAlphaSortDirections : 1))
            return false;
    }

    finishLod();
    return true;
}

bool StaticMeshDataExporter::buildMaterial(const MaterialTriangles& material, VertexList& vertices,
                                           std::vector<uint32_t>& indices, int32_t& alphaMode) const
{
    // Degenerate and duplicate triangles went when the material table was made.
    alphaMode = staticAlphaMode(material.material->getName());
    if (!weldFrameAndOrder(material, vertices, indices))
        return false;
    if (alphaMode == AlphaBlended)
        indices = alphaSortedCopies(vertices, indices);
    // A file whose first LOD declares more UV sets writes the sets this LOD lacks as a
    // copy of its last one.
    if (m_uvSetCount > 0)
    {
        // For example, with two sets and five slots, sets 2, 3 and 4 each take set 1's
        // coordinates.
        for (ExportVertex& v : vertices)
            for (uint32_t set = m_uvSetCount; set < ExportVertex::kUvSets; ++set)
                v.uv[set] = v.uv[m_uvSetCount - 1];
    }
    return true;
}

void StaticMeshDataExporter::writeLod(OutStream& out) const
{
    MeshDataExporter::writeLod(out);
    // The count covers every entry of m_parts, followed by each transform's floats in the order
    // toMatrix4x4 yields them.
    out << static_cast<uint32_t>(m_parts.size());
    for (const MeshPart& part : m_parts)
    {
        for (float value : part.transform.toMatrix4x4())
            out << value;
    }
}
