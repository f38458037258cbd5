#pragma once

#include "export/mesh/ExportVertex.h"
#include "export/tangent/ObjectSpaceNormals.h"
#include "platform/graphics/TextureImage.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

class MeshMaterialExporter;

// What the conversion reads of a LOD's geometry, as its data exporter holds it.
struct NormalMapMesh
{
    std::span<const ExportVertex> vertices;  // normal, binormal and uv set 0 are read
    std::span<const uint16_t> indices;  // relative to each material's first vertex
    int32_t primitiveType = 4;  // 4: triangle list; anything else: triangle strip
    std::string scenePath;  // the source maps lie in its directory's "Textures/"
};

// Converts the tangent-space normal maps of a skinned LOD to object space: each material's
// triangles are drawn in texture space into a result image per source map, one texel at a
// time from the source map and the interpolated vertex frame; an outline pass then grows
// the drawn areas twice by a texel. Results are saved beside the source maps as
// "_os.dds" (and, before the outline pass, "_beforeOL.dds"), and the materials' normal-map
// entries (their second texture) are renamed to them. Draws on our software device, so
// the device set-up cannot fail for want of a graphics card.
//
// Materials whose lower-cased name contains "tangent" keep their tangent-space map: they
// are neither converted nor renamed. Entries with fewer than two textures, or an empty
// second one, have no normal map and are skipped.
class TransformNormalMap
{
public:
    ~TransformNormalMap();

    bool initContext();
    // Needs initContext. Source maps are looked up in "Textures/" whatever the case of the
    // folder's name; a map that cannot be read is a Warning and an error-list entry naming
    // the material and the path, and that material keeps its entry. False (logged, no
    // entry changed) when the mesh data is empty, a map is too large or a material's draw
    // range does not fit the mesh.
    bool convertSkinnedMesh(const NormalMapMesh& mesh, MeshMaterialExporter& materials);
    void releaseContext();
    // Renames the normal-map entries without reading or writing a file.
    static void renameNormalMaps(MeshMaterialExporter& materials);

private:
    struct MapImages
    {
        std::string found;  // the source map as the file system spells it; results go beside it
        TextureImage source;
        TextureImage result;
    };

    bool create3DData(const NormalMapMesh& mesh, const MeshMaterialExporter& materials);
    bool drawMaterials(const NormalMapMesh& mesh, const MeshMaterialExporter& materials);
    void outlineResults();
    void saveResults(const std::string& scenePath, MeshMaterialExporter& materials);
    void releaseMeshData();

    bool m_contextReady = false;
    std::vector<NormalFrameVertex> m_meshVertices;
    std::vector<uint16_t> m_meshIndices;
    // By source map path.
    std::map<std::string, MapImages> m_maps;  // by the source path the system forms
    std::set<std::string> m_missingMaps;      // source paths reported unreadable
};

// The skinned exporter's hand-over: LOD 0 has its normal maps converted, every other LOD
// (and LOD 0 when no device can be set up) only has its entries renamed, so the mesh file
// names the maps LOD 0's conversion makes.
void transformNormalMaps(const NormalMapMesh& mesh, MeshMaterialExporter& materials, int lod);
