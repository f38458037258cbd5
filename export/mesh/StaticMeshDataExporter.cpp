#include "export/mesh/StaticMeshDataExporter.h"

#include "export/mesh/AlphaSortedCopies.h"
#include "export/mesh/ExportErrorList.h"
#include "export/mesh/MeshExportSettings.h"
#include "export/mesh/VertexWeld.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "platform/graphics/VertexCacheOrder.h"
#include "scene/Material.h"

namespace
{
// Indices are 16 bits wide and relative to the material's first vertex.
constexpr size_t kMaxMaterialVertices = 65535;
// The part index travels in one byte of the vertex.
constexpr size_t kMaxPartIndex = 255;
} // namespace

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
    v.blendIndices = {m_currentPart, 0, 0, 0};
    return v;
}

bool StaticMeshDataExporter::build(SceneNode* lodNode, int lod, int geom)
{
    MaterialMap materials;
    processNode(lodNode, Matrix(), -1, materials);
    if (m_nonFiniteInput)
        return false;
    // A larger part index would wrap in its byte and bind the vertices to another part.
    for (size_t index = kMaxPartIndex + 1; index < m_parts.size(); ++index)
    {
        if (!m_parts[index].isLocator)
            return failExport("Too many parts in lod" + std::to_string(lod) + " of geom" + std::to_string(geom) +
                              ": mesh " + m_parts[index].name + " is part " + std::to_string(index) +
                              ", but vertices can name parts 0 to 255 only");
    }

    MaterialTable table;
    sortMaterials(table, materials);
    if (!m_shadowBlock && hasLightmap(geom) && !table.empty() && !createLightmap(table, lod, geom))
        return false;

    m_primitiveType = 4;
    addElement(VertexFloat3, UsagePosition);
    addElement(VertexFloat3, UsageNormal);
    addElement(VertexColor, UsageBlendIndices);
    for (uint32_t set = 0; set < declaredUvSets(); ++set)
        addElement(VertexFloat2, UsageTexCoord, static_cast<uint8_t>(set));

    for (const MaterialTriangles& material : table)
    {
        // The table holds only materials with triangles left, so none comes here empty.
        COOK_LOG_INFO << "addTangentSpaceData to material";
        VertexList vertices;
        std::vector<uint32_t> indices;
        int32_t alphaMode = AlphaOpaque;
        if (!buildMaterial(material, vertices, indices, alphaMode))
            return false;
        if (vertices.size() > kMaxMaterialVertices)
            return failExport("Too many vertices in material. Max 65535 vertices allowed. this mesh:" +
                              std::to_string(vertices.size()));
        COOK_LOG_INFO << "num vers:" << vertices.size() << " numIndices:" << indices.size();

        MaterialDrawRecord record;
        record.alphaMode = alphaMode;
        record.baseVertexIndex = static_cast<int32_t>(m_vertices.size());
        record.startIndex = static_cast<int32_t>(m_indices.size());
        const size_t copies = alphaMode == AlphaBlended ? kAlphaSortDirections : 1;
        record.indexCount = static_cast<int32_t>(indices.size() / copies);
        record.vertexCount = static_cast<int32_t>(vertices.size());
        record.material = material.material;
        m_records.push_back(record);
        m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
        m_indices.insert(m_indices.end(), indices.begin(), indices.end());
    }

    m_hasTangents = true;
    addElement(VertexFloat3, UsageTangent);
    m_declaration.push_back(kVertexDeclarationEnd);
    computeBounds();
    return true;
}

bool StaticMeshDataExporter::buildMaterial(const MaterialTriangles& material, VertexList& vertices,
                                           std::vector<uint32_t>& indices, int32_t& alphaMode) const
{
    // Degenerate and duplicate triangles went when the material table was made.
    alphaMode = staticAlphaMode(material.material->getName());
    weldVertices(material.corners, vertices, indices);
    if (!addTangentSpace(vertices, indices))
        return false;
    std::string error;
    if (!reorderTriangles(indices, vertices.size(), &error))
    {
        COOK_LOG_WARNING << "Triangles of material " << material.material->getName()
                         << " keep their order: " << error;
    }
    if (alphaMode == AlphaBlended)
        indices = alphaSortedCopies(vertices, indices);
    // A file whose first LOD declares more UV sets writes the sets this LOD lacks as a
    // copy of its last one.
    if (m_uvSetCount > 0)
    {
        for (ExportVertex& v : vertices)
            for (uint32_t set = m_uvSetCount; set < ExportVertex::kUvSets; ++set)
                v.uv[set] = v.uv[m_uvSetCount - 1];
    }
    return true;
}

void StaticMeshDataExporter::writeLod(OutStream& out) const
{
    MeshDataExporter::writeLod(out);
    out << static_cast<uint32_t>(m_parts.size());
    for (const MeshPart& part : m_parts)
    {
        for (float value : part.transform.toMatrix4x4())
            out << value;
    }
}
