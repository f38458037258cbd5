/*
 * Turns a skinned LOD's tangent-space normal maps into object-space maps and points its materials
 * at them. transformNormalMaps makes a fresh converter for each call, so no state passes between
 * LODs. convertSkinnedMesh runs the steps in a fixed order: create3DData builds the vertex frames
 * and loads each source map once into m_maps, drawMaterials draws every material into its map's
 * result, outlineResults grows the drawn areas, and saveResults writes the files and renames
 * entries. Any failure before saving clears m_maps and the mesh data, which leaves every material
 * entry as it was.
 */
#include "export/mesh/TransformNormalMap.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportPaths.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "export/mesh/NormalMapNames.h"
#include "export/tangent/NormalMapOutline.h"
#include "foundation/FindFileIgnoringCase.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "platform/graphics/TextureFile.h"

#include <utility>

namespace
{

// Larger maps than this are refused, as a graphics card of the game's era would; it also
// keeps every image within what the rasteriser draws.
constexpr uint32_t kMaxMapSide = 8192;

// The entry's normal map, or null when the entry is not converted (see the class).
const std::string* convertedEntry(const MeshMaterialExporter::Entry& entry)
{
    // Texture slot 1 is read as the normal map. A missing or empty slot means there is nothing to
    // convert.
    if (entry.textures.size() < 2 || entry.textures[1].empty())
        return nullptr;
    if (toLowerCopy(entry.name).find("tangent") != std::string::npos)
        return nullptr;
    return &entry.textures[1];
}

NormalFrameVertex frameVertex(const ExportVertex& vertex)
{
    NormalFrameVertex out;
    out.normal = vertex.normal;
    out.binormal = vertex.binormal;
    // Recomputed from the other two rather than taken from the mender, so every frame is
    // right-handed: texels an object-space map gives a mirrored UV island cannot be shared
    // with its twin anyway.
    out.tangent = vertex.binormal.cross(vertex.normal);
    out.uv = vertex.uv[0];
    return out;
}

// These failures go only to the Info log. Unlike an unreadable map, they add nothing to the error
// list.
void logError(const std::string& text)
{
    COOK_LOG_INFO << "Transformnormalmap error: " << text;
}

} // namespace

// Frees the mesh data and maps even when the caller never calls releaseContext.
TransformNormalMap::~TransformNormalMap()
{
    releaseContext();
}

// Nothing here can fail: it only sets the flag that convertSkinnedMesh checks, and it returns
// true.
bool TransformNormalMap::initContext()
{
    COOK_LOG_INFO << "Begin TransformNormalMap::initContext()";
    m_contextReady = true;
    COOK_LOG_INFO << "Success TransformNormalMap::initContext()";
    return true;
}

void TransformNormalMap::releaseContext()
{
    releaseMeshData();
    m_contextReady = false;
}

// Fills m_meshVertices with one frame per vertex and m_meshIndices with the raw indices, then
// loads each distinct source map that a converted entry names. Every map loaded gets a blank
// result image of the same size.
bool TransformNormalMap::create3DData(const NormalMapMesh& mesh, const MeshMaterialExporter& materials)
{
    if (mesh.vertices.empty() || mesh.indices.empty())
    {
        logError("no vertices or no indices to draw");
        return false;
    }
    m_meshVertices.reserve(mesh.vertices.size());
    for (const ExportVertex& vertex : mesh.vertices)
        m_meshVertices.push_back(frameVertex(vertex));
    m_meshIndices.assign(mesh.indices.begin(), mesh.indices.end());

    for (size_t i = 0; i < materials.getEntryCount(); ++i)
    {
        const std::string* entry = convertedEntry(materials.getEntry(i));
        if (!entry)
            continue;
        const std::string path = normalMapSourcePath(mesh.scenePath, *entry);
        // When several materials share a map, it is loaded once. A map already found unreadable is
        // not warned about again.
        if (m_maps.count(path) || m_missingMaps.count(path))
            continue;
        MapImages images;
        images.found = findFileIgnoringCase(sceneDirectory(mesh.scenePath), path);
        // This text stays as the reason only when no file was found; otherwise loadTexture
        // supplies its own reason.
        std::string error = "no such file, whatever the case of its name";
        if (images.found.empty() || !loadTexture(images.found, images.source, error))
        {
            // The material keeps its tangent-space map; the others are still converted.
            const std::string text = "Normal map " + path + " of material " + materials.getEntry(i).name +
                                     " cannot be read; it is not converted to object space";
            COOK_LOG_WARNING << text;
            COOK_LOG_WARNING << "  " << error;
            addError(text);
            m_missingMaps.insert(path);
            continue;
        }
        // One oversized map stops the whole conversion. The mesh data is released so that no entry
        // is renamed.
        if (images.source.width > kMaxMapSide || images.source.height > kMaxMapSide)
        {
            logError(path + ": " + std::to_string(images.source.width) + " x " +
                     std::to_string(images.source.height) + " texels, more than " + std::to_string(kMaxMapSide) +
                     " on a side");
            releaseMeshData();
            return false;
        }
        images.result = TextureImage(images.source.width, images.source.height);
        m_maps.emplace(path, std::move(images));
    }
    return true;
}

// Each material draws only its own index range, which its record's base vertex, start and count
// define. Materials sharing a source map draw into the same result image, so their islands add up
// there.
bool TransformNormalMap::drawMaterials(const NormalMapMesh& mesh, const MeshMaterialExporter& materials)
{
    for (size_t i = 0; i < materials.getEntryCount(); ++i)
    {
        const MeshMaterialExporter::Entry& entry = materials.getEntry(i);
        const std::string* normalMap = convertedEntry(entry);
        if (!normalMap)
            continue;
        const auto found = m_maps.find(normalMapSourcePath(mesh.scenePath, *normalMap));
        // Maps that could not be read were never put in m_maps, so their materials are skipped
        // here.
        if (found == m_maps.end())
            continue;
        MapImages& images = found->second;
        NormalMapDraw draw;
        draw.baseVertexIndex = entry.record.baseVertexIndex;
        draw.startIndex = entry.record.startIndex;
        draw.indexCount = entry.record.indexCount;
        draw.vertexCount = entry.record.vertexCount;
        // Only the value 4 means a triangle list; any other value is treated as a strip.
        draw.triangleList = mesh.primitiveType == 4;
        std::string error;
        if (!drawObjectSpaceNormals(m_meshVertices, m_meshIndices, draw, images.source, images.result, error))
        {
            logError("material " + entry.name + ": " + error);
            return false;
        }
    }
    return true;
}

// Each pass writes the grown image into scratch, and the swap makes it the result. After two
// passes the result has grown by two texels, and scratch keeps a buffer for the next map.
void TransformNormalMap::outlineResults()
{
    TextureImage scratch;
    for (auto& [path, images] : m_maps)
    {
        for (int repeat = 0; repeat < 2; ++repeat)
        {
            growNormalOutline(images.result, scratch);
            std::swap(images.result, scratch);
        }
    }
}

// An entry is renamed only when its map's result was saved. After a failed save, which is logged
// only at Info level, the materials keep their tangent-space entries.
void TransformNormalMap::saveResults(const std::string& scenePath, MeshMaterialExporter& materials)
{
    for (const auto& [path, images] : m_maps)
    {
        const std::string name = convertedMapPath(images.found, "_os.dds");
        std::string error;
        if (!saveTexture(name, images.result, error))
        {
            COOK_LOG_INFO << "Failed to save converted texture " << name << " to disk.";
            continue;
        }
        for (size_t i = 0; i < materials.getEntryCount(); ++i)
        {
            MeshMaterialExporter::Entry& entry = materials.getEntry(i);
            const std::string* normalMap = convertedEntry(entry);
            // Matching by source path renames every material that uses this map, not just the
            // first one.
            if (normalMap && normalMapSourcePath(scenePath, *normalMap) == path)
                entry.textures[1] = objectSpaceEntry(*normalMap);
        }
    }
}

bool TransformNormalMap::convertSkinnedMesh(const NormalMapMesh& mesh, MeshMaterialExporter& materials)
{
    COOK_LOG_INFO << "Begin TransformNormalMap::convertSkinnedMesh";
    if (!m_contextReady)
    {
        logError("no device context");
        return false;
    }
    if (!create3DData(mesh, materials))
        return false;
    COOK_LOG_INFO << "3D Data created";

    COOK_LOG_INFO << "Beginning Pass 0 (conversion)";
    if (!drawMaterials(mesh, materials))
    {
        releaseMeshData();
        return false;
    }
    std::string ignored;
    for (auto& [path, images] : m_maps)
    {
        // The source image is no longer needed once drawing is done, so it is freed. Errors from
        // saving the pre-outline snapshot are ignored.
        images.source = TextureImage();
        saveTexture(convertedMapPath(images.found, "_beforeOL.dds"), images.result, ignored);
    }

    COOK_LOG_INFO << "Beginning Pass 1 (outlining)";
    outlineResults();
    COOK_LOG_INFO << "Ended effect";

    saveResults(mesh.scenePath, materials);
    releaseMeshData();
    COOK_LOG_INFO << "End TransformNormalMap::convertSkinnedMesh";
    return true;
}

void TransformNormalMap::releaseMeshData()
{
    m_maps.clear();
    m_missingMaps.clear();
    m_meshIndices.clear();
    m_meshVertices.clear();
}

// Every convertible entry is renamed, whether or not a converted file exists.
void TransformNormalMap::renameNormalMaps(MeshMaterialExporter& materials)
{
    for (size_t i = 0; i < materials.getEntryCount(); ++i)
    {
        MeshMaterialExporter::Entry& entry = materials.getEntry(i);
        if (const std::string* normalMap = convertedEntry(entry))
            entry.textures[1] = objectSpaceEntry(*normalMap);
    }
}

// A LOD other than 0 only gets its entries renamed. LOD 0 is converted on a fresh object that is
// released afterwards.
void transformNormalMaps(const NormalMapMesh& mesh, MeshMaterialExporter& materials, int lod)
{
    TransformNormalMap transform;
    if (lod != 0 || !transform.initContext())
    {
        TransformNormalMap::renameNormalMaps(materials);
        return;
    }
    transform.convertSkinnedMesh(mesh, materials);
    transform.releaseContext();
}
