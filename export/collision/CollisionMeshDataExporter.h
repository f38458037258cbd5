#pragma once

#include "export/collision/CollisionFace.h"
#include "export/collision/CollisionVertexWeld.h"
#include "foundation/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

class OutStream;
class SceneNode;
class VertexBuffer;

// Turns the "col0" to "col9" nodes under a part's nonvis node into a collision record:
// per mesh the welded triangles (corners reversed) with their collision materials, the
// vertices, a material per vertex, the bounds, the split tree and the face adjacency.
// Collision geometry keeps the positions of its mesh nodes: transforms on the way do
// not move it. The driver uses a fresh exporter for every record.
class CollisionMeshDataExporter
{
public:
    // Writes the record of the nonvis node. False (with the reason in the error list)
    // when it holds no collision node, a collision mesh has no vertices, does not fit the
    // 16-bit indexes of the format or uses a position that is not a finite number; the
    // record is then incomplete and the export fails.
    bool writeCollisionRecord(SceneNode* nonvisNode, OutStream& out);

    // Collects the triangles of the node's subtree: a mesh node's groups with a material
    // (a non-triangle ends that mesh node), other nodes' children in order.
    void gatherCollisionGeometry(SceneNode* node);

    // The welded index of vertex vertexIndex of the buffer (which must have it).
    uint32_t addCollisionVertex(const VertexBuffer& vertices, size_t vertexIndex);

    const std::vector<CollisionFace>& getFaces() const { return m_faces; }
    const std::vector<Vector3>& getVertices() const { return m_vertices; }

private:
    bool writeMesh(SceneNode* nonvisNode, int number, int ordinal, OutStream& out);
    void gatherMesh(SceneNode& node);

    std::vector<CollisionFace> m_faces;
    std::vector<Vector3> m_vertices;
    CollisionVertexWeld m_weld;
    // Set when the mesh outgrows what 16-bit indexes name; gathering stops there.
    bool m_tooLarge = false;
    // Set when a mesh node's positions are not all finite (reported); gathering stops.
    bool m_nonFinite = false;
};
