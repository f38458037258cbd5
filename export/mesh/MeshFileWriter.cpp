/*
 * Builds one mesh file out of every geom's LODs. fillSharedBuffers joins all vertex and index
 * lists into one shared pair and moves each material's draw record to global offsets. checkRanges
 * then tests those records, static meshes get fresh per-material bounds, and the stream is written
 * in this order: header, declaration, vertices, indices, LOD blocks, material tables and optional
 * shadow blocks. The first LOD's data exporter sets the declaration, stride, primitive type and
 * raw vertex layout for every LOD. Records are shifted in place, so the whole sequence must run
 * only once per set of LODs.
 */
#include "export/mesh/MeshFileWriter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/ExportType.h"
#include "export/mesh/MeshDataExporter.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"

#include <algorithm>
#include <cassert>

namespace
{
// A byte count compared with vertex count times stride; the test is >=, so 256000 vertices of
// stride 32 (exactly 8192000) already fail.
constexpr uint64_t kVertexMemoryLimit = 8192000;

struct SharedBuffers
{
    std::vector<ExportVertex> vertices;
    std::vector<uint16_t> indices;
};

// Appends every LOD's lists and makes its materials' ranges global.
void fillSharedBuffers(const MeshFileGeoms& geoms, SharedBuffers& shared)
{
    for (const std::vector<MeshFileLod>& lods : geoms)
    {
        for (size_t l = 0; l < lods.size(); ++l)
        {
            const MeshFileLod& lod = lods[l];
            // Offsets are read before this LOD's lists are appended, so they point at its first
            // shared slot: if LOD 0 holds 100 vertices and 300 indices, every record of LOD 1
            // gains 100 and 300.
            const int32_t vertexOffset = static_cast<int32_t>(shared.vertices.size());
            const int32_t indexOffset = static_cast<int32_t>(shared.indices.size());
            for (size_t m = 0; m < lod.materials->getEntryCount(); ++m)
            {
                MaterialDrawRecord& record = lod.materials->getEntry(m).record;
                record.baseVertexIndex += vertexOffset;
                record.startIndex += indexOffset;
            }
            const std::vector<ExportVertex>& vertices = lod.data->getVertices();
            const std::vector<uint16_t>& indices = lod.data->getIndices();
            shared.vertices.insert(shared.vertices.end(), vertices.begin(), vertices.end());
            shared.indices.insert(shared.indices.end(), indices.begin(), indices.end());
            if (lod.materials->getEntryCount() > 0)
            {
                // By now the first record holds the global start, so this logs where the LOD's
                // indices begin in the shared buffer.
                COOK_LOG_INFO << "lod " << l << " indexOffset " << lod.materials->getEntry(0).record.startIndex;
            }
        }
    }
}

// Each material's vertices must lie in the shared vertex buffer and its stored indices
// (up to the next material of its LOD, pre-sorted copies included) in the index buffer.
bool checkRanges(const MeshFileGeoms& geoms, const SharedBuffers& shared)
{
    const uint64_t vertexCount = shared.vertices.size();
    for (const std::vector<MeshFileLod>& lods : geoms)
    {
        for (const MeshFileLod& lod : lods)
        {
            const MeshMaterialExporter& materials = *lod.materials;
            for (size_t m = 0; m < materials.getEntryCount(); ++m)
            {
                const MaterialDrawRecord& record = materials.getEntry(m).record;
                // The signed fields are tested for being non-negative before they are widened, so
                // a negative value cannot wrap into a large unsigned sum that passes.
                const bool fits = record.baseVertexIndex >= 0 && record.startIndex >= 0 && record.vertexCount >= 0 &&
                                  record.indexCount >= 0 &&
                                  uint64_t(record.baseVertexIndex) + uint64_t(record.vertexCount) <= vertexCount &&
                                  uint64_t(record.startIndex) + uint64_t(record.indexCount) <= shared.indices.size();
                if (!fits)
                    return failExport("Data missmatch");
            }
        }
    }
    return true;
}

// Warns of indices that reach past the shared vertices and lists the zero ones.
void reportIndices(const MeshFileGeoms& geoms, const SharedBuffers& shared)
{
    const size_t vertexCount = shared.vertices.size();
    size_t lodStart = 0;
    for (const std::vector<MeshFileLod>& lods : geoms)
    {
        for (const MeshFileLod& lod : lods)
        {
            const MeshMaterialExporter& materials = *lod.materials;
            // lodStart follows the LOD's place in the shared index list by adding up list sizes in
            // the same geom-then-LOD order fillSharedBuffers used.
            const size_t lodEnd = lodStart + lod.data->getIndices().size();
            // A material's indices run up to the next material's (sorted copies included).
            for (size_t m = 0; m < materials.getEntryCount(); ++m)
            {
                const MaterialDrawRecord& record = materials.getEntry(m).record;
                // Only the last material runs to the LOD's end; any other stops at the next
                // material's start, which after fillSharedBuffers is also global.
                const size_t end = m + 1 < materials.getEntryCount()
                                       ? static_cast<size_t>(materials.getEntry(m + 1).record.startIndex)
                                       : lodEnd;
                for (size_t p = static_cast<size_t>(record.startIndex); p < end && p < shared.indices.size(); ++p)
                {
                    const uint16_t index = shared.indices[p];
                    // An out-of-range index is only logged here and does not stop the export.
                    if (static_cast<size_t>(record.baseVertexIndex) + index >= vertexCount)
                    {
                        COOK_LOG_WARNING << "ERROR " << p << " " << index << " " << vertexCount;
                    }
                    if (index == 0)
                    {
                        COOK_LOG_INFO << "indexData[" << p << "] = " << index;
                    }
                }
            }
            lodStart = lodEnd;
        }
    }
}

// Static meshes store each material's bounds: the positions its drawn indices reach.
void computeMaterialBounds(const MeshFileGeoms& geoms, const SharedBuffers& shared)
{
    for (const std::vector<MeshFileLod>& lods : geoms)
    {
        for (const MeshFileLod& lod : lods)
        {
            for (size_t m = 0; m < lod.materials->getEntryCount(); ++m)
            {
                MaterialDrawRecord& record = lod.materials->getEntry(m).record;
                // Starting values of plus and minus 10000; if none of a material's indices reach a
                // stored vertex, min stays above max.
                record.boundsMin = Vector3(10000, 10000, 10000);
                record.boundsMax = Vector3(-10000, -10000, -10000);
                for (int32_t i = 0; i < record.indexCount; ++i)
                {
                    // Only indexCount indices are read, which is the one drawn copy. start plus i
                    // is not bounds-checked here because checkRanges has already passed.
                    const size_t vertex = static_cast<size_t>(record.baseVertexIndex) +
                                          shared.indices[static_cast<size_t>(record.startIndex + i)];
                    if (vertex >= shared.vertices.size())
                        continue;
                    const Vector3& p = shared.vertices[vertex].position;
                    for (unsigned axis = 0; axis < 3; ++axis)
                    {
                        record.boundsMin[axis] = std::min(record.boundsMin[axis], p[axis]);
                        record.boundsMax[axis] = std::max(record.boundsMax[axis], p[axis]);
                    }
                }
            }
        }
    }
}

void writeElement(OutStream& out, const VertexElement& element)
{
    out << element.stream << element.offset << element.type << element.method << element.usage
        << element.usageIndex;
}

} // namespace

uint32_t meshFileVersion()
{
    const ExportType type = getExportType();
    // Bundled and particle meshes are written as version 10, all other export types as version 11.
    return type == ExportType::BundledMesh || type == ExportType::MeshParticleMesh ? 10 : 11;
}

bool writeMeshFile(const MeshFileGeoms& geoms, const ShadowBlockTable* shadows, std::vector<uint8_t>& bytes)
{
    // The first geom's first LOD must exist, since its exporter supplies the vertex format for the
    // whole file.
    assert(!geoms.empty() && !geoms[0].empty());
    const MeshDataExporter& format = *geoms[0][0].data;

    uint64_t vertexCount = 0;
    for (const std::vector<MeshFileLod>& lods : geoms)
        for (const MeshFileLod& lod : lods)
            vertexCount += lod.data->getVertices().size();
    // The limit covers the total across all LODs, using the first exporter's stride, and is
    // checked before any buffer is built.
    if (vertexCount * format.getStride() >= kVertexMemoryLimit)
        return failExport("Vertex memory exceeds Memory limit of 8Mb");

    SharedBuffers shared;
    fillSharedBuffers(geoms, shared);
    if (!checkRanges(geoms, shared))
        return false;
    if (getExportType() == ExportType::StaticMesh)
        computeMaterialBounds(geoms, shared);
    reportIndices(geoms, shared);

    VectorOutBuffer buffer;
    OutStream out(&buffer);
    // The fixed header fields around the version are all written as zero.
    out << uint32_t(0) << meshFileVersion() << uint32_t(0) << uint32_t(0) << uint32_t(0) << uint8_t(0);
    // The geom count is followed by each geom's LOD count, which tells a reader how many LOD
    // blocks and material tables follow.
    out << static_cast<uint32_t>(geoms.size());
    for (const std::vector<MeshFileLod>& lods : geoms)
        out << static_cast<uint32_t>(lods.size());

    out << static_cast<int32_t>(format.getDeclaration().size());
    for (const VertexElement& element : format.getDeclaration())
        writeElement(out, element);
    out << format.getPrimitiveType() << static_cast<int32_t>(format.getStride());
    out << static_cast<uint32_t>(shared.vertices.size());
    std::vector<uint8_t> vertexBytes;
    // The format exporter turns the shared vertices into its raw layout, so every LOD's vertices
    // share one stride.
    format.writeVertices(shared.vertices, vertexBytes);
    out.write(vertexBytes.data(), vertexBytes.size());
    out << static_cast<uint32_t>(shared.indices.size());
    out.write(shared.indices.data(), shared.indices.size() * sizeof(uint16_t));
    format.writeAfterIndices(out);

    // All LOD blocks come before any material table, and both run in the same geom-then-LOD order
    // as the shared buffers.
    for (const std::vector<MeshFileLod>& lods : geoms)
        for (const MeshFileLod& lod : lods)
            lod.data->writeLod(out);
    for (const std::vector<MeshFileLod>& lods : geoms)
        for (const MeshFileLod& lod : lods)
            lod.materials->write(out);

    if (shadows)
    {
        // No count precedes a LOD's blocks: there is one per non-locator part.
        for (size_t g = 0; g < shadows->size(); ++g)
        {
            // Each geom and LOD index is written ahead of its blocks; the blocks themselves carry
            // no count.
            out << static_cast<uint32_t>(g);
            for (size_t l = 0; l < (*shadows)[g].size(); ++l)
            {
                out << static_cast<uint32_t>(l);
                for (const MeshDataExporter* block : (*shadows)[g][l])
                    block->writeLod(out);
            }
        }
    }
    // bytes is replaced only here, so on any earlier failure the caller's buffer stays as it was.
    bytes = std::move(buffer.bytes());
    return true;
}
