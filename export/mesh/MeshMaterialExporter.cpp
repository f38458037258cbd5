/*
 * Reads each draw record's material attributes (effect file, technique, texture list) into
 * entries, then writes them as the mesh file's material block. create does not stop on a bad
 * material: it reports the problem to the error list and still builds the entry. write emits, per
 * entry, the alpha mode (except for skinned meshes), the length-prefixed shader and technique
 * texts, the textures, and the draw-range words. Static meshes also get their bounds.
 */
#include "export/mesh/MeshMaterialExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/ExportType.h"
#include "export/mesh/MaterialAttributes.h"
#include "export/mesh/MaterialTechnique.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "scene/Material.h"

#include <cassert>

namespace
{

// Length-prefixed text: a signed 32-bit byte count, then whatever writeString emits for the
// characters.
void writeText(OutStream& out, const std::string& text)
{
    out << static_cast<int32_t>(text.size());
    out.writeString(text);
}

// Used twice: create redirects matching entries to this name, and write keeps entries containing
// it out of the manifest.
const char* const kSpecularLookup = "SpecularLUT_pow36.dds";

} // namespace

std::unique_ptr<MeshMaterialExporter> MeshMaterialExporter::create(const std::vector<MaterialDrawRecord>& records)
{
    COOK_LOG_INFO << "start";
    if (records.empty())
    {
        addError("This geometry has no materials");
        COOK_LOG_INFO << "end";
        return nullptr;
    }
    auto exporter = std::make_unique<MeshMaterialExporter>();
    for (const MaterialDrawRecord& record : records)
    {
        assert(record.material);
        const Material& material = *record.material;
        Entry entry;
        entry.name = material.getName();
        COOK_LOG_INFO << "material:" << entry.name;
        entry.shaderFile = textAttribute(material, "kelo_FxFileName");
        if (!entry.shaderFile.empty())
        {
            COOK_LOG_INFO << "fxFilename:" << entry.shaderFile;
        }
        else
        {
            COOK_LOG_INFO << "no cgfx specified for material";
        }
        entry.technique = textAttribute(material, "kelo_TechniqueName");
        const int32_t textureCount = intAttribute(material, "kelo_NumFxTextures");
        // A count below one is reported but not fatal. The loop below then runs zero times, so the
        // entry is kept with no textures.
        if (textureCount < 1)
        {
            addError(formatString("This mesh material %s has no valid textures %d < 1", entry.name.c_str(),
                                  textureCount));
            COOK_LOG_WARNING << "This mesh material " << entry.name << " has no valid textures " << textureCount;
        }
        for (int32_t i = 0; i < textureCount; ++i)
        {
            std::string texture = textAttribute(material, formatString("kelo_FxTexture%d", i));
            // Matched case-insensitively anywhere in the entry, whatever its directory. For
            // example "C:/Art/specularLUT_POW36.dds" becomes
            // "Common\Textures\SpecularLUT_pow36.dds".
            if (toLowerCopy(texture).find("specularlut_pow36.dds") != std::string::npos)
                texture = std::string("Common\\Textures\\") + kSpecularLookup;
            entry.textures.push_back(std::move(texture));
        }
        entry.record = record;
        exporter->m_entries.push_back(std::move(entry));
    }
    COOK_LOG_INFO << "end";
    return exporter;
}

void MeshMaterialExporter::write(OutStream& out) const
{
    const ExportType type = getExportType();
    out << static_cast<uint32_t>(m_entries.size());
    COOK_LOG_INFO << "numMaterials:" << m_entries.size();
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const Entry& entry = m_entries[i];
        const MaterialDrawRecord& record = entry.record;
        // The block layout therefore depends on the export type: a skinned entry starts directly
        // with the shader text.
        if (type != ExportType::SkinnedMesh)
            out << static_cast<uint32_t>(record.alphaMode);
        COOK_LOG_INFO << "Material#" << i;
        writeText(out, entry.shaderFile);
        COOK_LOG_INFO << "   Shader:" << entry.shaderFile;
        const std::string technique = writtenTechnique(type, entry.name, entry.technique, record.alphaMode);
        writeText(out, technique);
        COOK_LOG_INFO << "   Technique:" << technique;
        COOK_LOG_INFO << "   Num textures:" << entry.textures.size();
        out << static_cast<int32_t>(entry.textures.size());
        for (const std::string& texture : entry.textures)
        {
            // An empty entry is written as "default.dds" and never reaches the manifest.
            if (texture.empty())
            {
                writeText(out, "default.dds");
                continue;
            }
            writeText(out, texture);
            // After create, every specular lookup entry holds the exact-case name, so this
            // case-sensitive search keeps it out of the manifest. A name without '/' is placed
            // under "Textures/". A name with a '\' but no '/' also counts as bare.
            if (texture.find(kSpecularLookup) == std::string::npos)
                addTextureToManifest(texture.find('/') == std::string::npos ? "Textures/" + texture : texture);
        }
        // Word order is base vertex, start index, index count, vertex count, then two zero words.
        // The log lines in between write nothing.
        out << record.baseVertexIndex << static_cast<uint32_t>(record.startIndex);
        COOK_LOG_INFO << "   baseVertexIndex:" << record.baseVertexIndex;
        COOK_LOG_INFO << "   indexCount:" << record.indexCount;
        COOK_LOG_INFO << "   numVers:" << record.vertexCount;
        // Part offset and part size are never assigned by any exporter.
        COOK_LOG_INFO << "   partOffset:" << 0;
        COOK_LOG_INFO << "   partSize:" << 0;
        out << static_cast<uint32_t>(record.indexCount) << static_cast<uint32_t>(record.vertexCount) << uint32_t(0)
            << uint32_t(0);
        // Only static meshes carry bounds: six floats, the minimum x, y, z then the maximum.
        if (type == ExportType::StaticMesh)
        {
            for (const Vector3& v : {record.boundsMin, record.boundsMax})
                out << v.x << v.y << v.z;
        }
    }
}
