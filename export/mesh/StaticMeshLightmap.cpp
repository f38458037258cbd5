// The lightmap step of StaticMeshDataExporter: every triangle of the LOD gets a place in
// the geom's lightmap, read back into the next UV set, and the LOD's samples go to a
// ".samp" file listed in the manifest.

#include "export/mesh/StaticMeshDataExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/ExportPaths.h"
#include "export/context/MeshExportSettings.h"
#include "export/lightmap/UVMapper.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"

namespace
{
// Both cores map a lightmap; the threads are started once and kept for every LOD of every
// export the process runs.
WorkerPool& lightmapWorkers()
{
    static WorkerPool workers;
    return workers;
}
} // namespace

std::string lightmapSamplePath(const std::string& scenePath, int geom, int lod)
{
    const std::string suffix = geom == 0 && lod == 0 ? "" : formatString("_%d%d", geom, lod);
    return meshSideFilePath(scenePath, "samp" + suffix);
}

bool StaticMeshDataExporter::createLightmap(MaterialTable& table, int lod, int geom)
{
    // Each LOD halves the size (with the default scale); shifting a 32-bit size by 32 or
    // more leaves nothing, which the mapper raises to its smallest lightmap.
    const uint64_t shift = uint64_t(lod) * getLightmapScale();
    const uint32_t size = shift >= 32 ? 0 : getLightmapSize(geom) >> shift;
    COOK_LOG_INFO << "Starting to create lightmap UVs with size " << size;
    UVMapper mapper;
    mapper.setSize(size, size);
    for (size_t m = 0; m < table.size(); ++m)
    {
        const VertexList& corners = table[m].corners;
        for (size_t first = 0; first + 2 < corners.size(); first += 3)
        {
            mapper.addTriangle(corners[first].position, corners[first + 1].position, corners[first + 2].position,
                               corners[first].normal, corners[first + 1].normal, corners[first + 2].normal,
                               static_cast<int32_t>(first), static_cast<int32_t>(m));
        }
    }
    if (!mapper.map(&lightmapWorkers()))
        return failExport(formatString("Lightmap UVs of lod%d of geom%d not created: its triangles need a larger "
                                       "lightmap than the largest there is",
                                       lod, geom));

    // The lightmap set goes after the scene's sets; set 0 is the scene's own and there
    // are five slots.
    const uint32_t set = m_uvSetCount;
    const bool placed = set > 0 && set < ExportVertex::kUvSets;
    if (placed)
    {
        for (size_t t = 0; t < mapper.getTriangleCount(); ++t)
        {
            const UVTriangle& triangle = mapper.getTriangle(t);
            VertexList& corners = table[static_cast<size_t>(triangle.tag)].corners;
            for (size_t c = 0; c < 3; ++c)
                corners[static_cast<size_t>(triangle.firstIndex) + c].uv[set] = triangle.corners[c].uv;
        }
    }
    else
    {
        for (size_t m = 0; m < table.size(); ++m)
        {
            const std::string text =
                formatString("Generated lightmap UVs are not placed in a correct position %u", set);
            addError(text);
            COOK_LOG_WARNING << text;
        }
    }
    if (set < ExportVertex::kUvSets)
        ++m_uvSetCount;
    // Samples whose coordinates the mesh does not hold would pair with nothing.
    if (!placed)
        return true;

    const std::string path = lightmapSamplePath(m_scenePath, geom, lod);
    COOK_LOG_INFO << "(lightmap)saveSamples:" << path;
    if (!mapper.saveSamples(path))
        return failExport("lightmap samples not written: " + path);
    if (toLowerCopy(path).find("rawdata/") == std::string::npos)
        addError(formatString("ERROR: Adding samples file that doesn't reside under RawData %s", path.c_str()));
    addToManifest(path);
    return true;
}
