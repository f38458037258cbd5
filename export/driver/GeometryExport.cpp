/*
 * Drives the geometry half of a mesh export. discoverGeoms finds the geoms and LODs, then the
 * backend exports each LOD while the loop fills per-geom tables of collision and shadow nodes from
 * the parts. Next the mesh file is written, and the collision mesh file only when some lod0 part
 * has a collision node. Locator parts are left out of every table, and both file paths go into the
 * manifest before the files are written.
 */
#include "export/driver/GeometryExport.h"

#include "export/collision/CollisionFileFrame.h"
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/context/ExportPaths.h"
#include "export/context/ExportType.h"
#include "export/context/FindNode.h"
#include "export/driver/GeomDiscovery.h"
#include "export/driver/MeshExportBackend.h"
#include "foundation/FileCommit.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "scene/SceneNode.h"

#include <algorithm>

namespace
{

// step is taken by reference and advanced even without a callback, so the second report in
// exportGeometries gets step + 1.
void report(const ProgressCallback& progress, const char* message, int& step)
{
    if (progress)
        progress(message, step);
    ++step;
}

// The part's nonvis node when it is named "nonvis..." and holds a node whose name
// begins with what; else null.
SceneNode* nonvisHolding(const MeshPart& part, const char* what)
{
    static const std::string nonvis = "nonvis";
    SceneNode* node = part.nonvisNode;
    // The node name must begin with "nonvis" ignoring case; a name shorter than that is refused
    // before the prefix comparison.
    if (!node || node->getName().size() < nonvis.size() ||
        !equalsIgnoreCase(node->getName(), nonvis, nonvis.size()))
        return nullptr;
    return findNode(node, what) ? node : nullptr;
}

bool writeCollisionFile(const std::string& scenePath, const CollisionNodeTable& collisionNodes,
                        const std::vector<uint32_t>& geomPartCounts, MeshExportBackend& backend)
{
    const std::string path = meshSideFilePath(scenePath, "collisionMesh");
    addToManifest(path);
    VectorOutBuffer buffer;
    OutStream out(&buffer);
    // The slot count is the largest part count of any geom: counts 3, 5, 2 give 5. The vector is
    // not empty here because discoverGeoms fails when there is no geom.
    const uint32_t slotCount = *std::max_element(geomPartCounts.begin(), geomPartCounts.end());
    // The lambda lets the frame writer have the backend write each collision record into the
    // frame's stream.
    if (!writeCollisionFrame(out, collisionNodes, slotCount, [&backend](SceneNode* node, OutStream& stream) {
            return backend.writeCollisionRecord(node, stream);
        }))
        return false;
    std::string error;
    // The file is written only after the whole frame is in the buffer, so a failed record returns
    // before any file is touched.
    return writeFileReplacing(path, buffer.bytes(), error) || failExport("collision mesh not written: " + error);
}

} // namespace

bool exportGeometries(Scene& scene, const std::string& scenePath, SceneNode* marker, const ProgressCallback& progress,
                      int step, MeshExportBackend& backend, GeomPartTable& partData)
{
    report(progress, "export geometries", step);
    std::vector<GeomNodes> geoms;
    if (!discoverGeoms(marker, geoms))
        return false;

    // Every table is sized per geom up front so it can be indexed by g directly.
    partData.assign(geoms.size(), {});
    CollisionNodeTable collisionNodes(geoms.size());
    ShadowNodeTable shadowNodes(geoms.size());
    std::vector<uint32_t> geomPartCounts(geoms.size(), 0);
    bool collisionNeeded = false;
    bool ok = true;
    for (size_t g = 0; g < geoms.size(); ++g)
    {
        const size_t lodCount = geoms[g].lods.size();
        partData[g].resize(lodCount);
        shadowNodes[g].resize(lodCount);
        for (size_t l = 0; l < lodCount; ++l)
        {
            std::vector<MeshPart>& parts = partData[g][l];
            // A failed LOD does not stop the loop: the remaining LODs are still exported so their
            // errors reach the list as well, and ok blocks the writing later.
            if (!backend.exportLod(scene, scenePath, geoms[g].lods[l], static_cast<int>(g), static_cast<int>(l),
                                   parts))
                ok = false;
            for (const MeshPart& part : parts)
            {
                if (part.isLocator)
                    continue;
                // Collision entries come only from lod0, one per non-locator part and null when
                // the part has none, so they follow the lod0 part order. Shadow entries are kept
                // for every LOD.
                if (l == 0)
                {
                    SceneNode* collision = nonvisHolding(part, "col");
                    collisionNodes[g].push_back(collision);
                    collisionNeeded = collisionNeeded || collision;
                }
                shadowNodes[g][l].push_back(nonvisHolding(part, "shadow"));
                // The count adds up non-locator parts over all of the geom's LODs, not lod0 alone.
                ++geomPartCounts[g];
            }
        }
    }

    // "save data" is reported even when a LOD failed, just before the early return.
    report(progress, "save data", step);
    if (!ok)
        return false;
    const std::string meshPath = meshSideFilePath(scenePath, meshFileTypeName(getExportType()));
    addToManifest(meshPath);
    if (!backend.writeMeshFile(meshPath, shadowNodes))
        return false;
    return !collisionNeeded || writeCollisionFile(scenePath, collisionNodes, geomPartCounts, backend);
}
