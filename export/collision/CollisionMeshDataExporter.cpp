/*
 * Builds the collision record of one nonvis node. writeCollisionRecord finds which of col0 to col9
 * exist, then writeMesh handles each one in turn. For each mesh it resets the per-mesh state and
 * gathers triangles through gatherCollisionGeometry and gatherMesh. It then writes the faces,
 * vertices, a material per vertex and the bounds, followed either by a '0' flag or by a '1' flag
 * with the split tree and the face adjacency. gatherMesh welds corner positions through m_weld
 * into m_vertices and registers each group's material name in the shared collision material list.
 * m_tooLarge and m_nonFinite carry failures out of the recursive gather, which checks them on
 * entry and so stops at the first one.
 */
#include "export/collision/CollisionMeshDataExporter.h"

#include "export/collision/CollisionMaterialList.h"
#include "export/collision/CollisionTreeBuilder.h"
#include "export/collision/FaceAdjacency.h"
#include "export/context/ExportErrorList.h"
#include "export/context/FindNode.h"
#include "export/context/NonFiniteValues.h"
#include "foundation/Console.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/PrimitiveBuffer.h"
#include "scene/SceneMesh.h"
#include "scene/UtilMeshNode.h"
#include "scene/VertexBuffer.h"

#include <algorithm>
#include <cfloat>

namespace
{

// Vertex and face indexes (the half-edges 3f + i too) are stored in 16 bits.
constexpr size_t kMaxVertices = 0xFFFF;
// 0xFFFF / 3 is 21845 faces, so the largest half-edge 3 * 21844 + 2 = 65534 still fits 16 bits.
constexpr size_t kMaxFaces = 0xFFFF / 3;
// 65536 names use indexes 0 to 65535, the full uint16_t range.
constexpr size_t kMaxMaterials = 0x10000;
// A box whose diagonal is shorter than this gets no split tree (the '0' flag).
constexpr float kZeroBoxDiagonal = 0.001f;

void warnAndReport(const std::string& text)
{
    addError(text);
    COOK_LOG_WARNING << text;
}

// True only when the vertex index lies inside the buffer and that vertex's position index lies
// inside the position list, so callers may then index both without further checks.
bool hasPosition(const VertexBuffer& vertices, int vertexIndex)
{
    if (vertexIndex < 0 || static_cast<size_t>(vertexIndex) >= vertices.getVertexCount())
        return false;
    const int position = vertices.getVertex(static_cast<size_t>(vertexIndex)).getPosition();
    return position >= 0 && static_cast<size_t>(position) < vertices.getPositionCount();
}

// Largest distance from the origin to a corner of the box.
float boxRadius(const Vector3& min, const Vector3& max)
{
    float radius = 0;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of corner choose max or min on x, y and z; corner 5 (binary 101), for
        // example, is (max.x, min.y, max.z).
        const Vector3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
        radius = std::max(radius, p.length());
    }
    return radius;
}

// No collision file may hold a NaN or an infinity: the positions the mesh's primitives
// use must be finite, else the node is reported with one text.
bool positionsFinite(const SceneNode& node, const SceneMesh& mesh, const VertexBuffer& vertices)
{
    const PrimitiveBuffer& primitives = *mesh.getGeometry()->getPrimitiveBuffer();
    // Only positions some primitive actually reaches are checked, so unused non-finite positions
    // in the buffer do not fail the export.
    std::vector<bool> used(vertices.getPositionCount(), false);
    std::vector<int> corners;
    for (const PrimitiveGroup& group : mesh.getPrimitiveGroups())
    {
        for (int primitive : group.getPrimitives())
        {
            if (primitive < 0 || static_cast<size_t>(primitive) >= primitives.getPrimitiveCount())
                continue;
            primitives.getPrimitive(static_cast<size_t>(primitive), corners);
            for (int corner : corners)
                if (hasPosition(vertices, corner))
                    used[static_cast<size_t>(vertices.getVertex(static_cast<size_t>(corner)).getPosition())] = true;
        }
    }
    NonFiniteValues values;
    for (size_t i = 0; i < used.size(); ++i)
        values.add("position", used[i] ? countNonFinite(vertices.getPosition(i)) : 0);
    return values.report("Collision mesh node " + node.getName());
}

} // namespace

bool CollisionMeshDataExporter::writeCollisionRecord(SceneNode* nonvisNode, OutStream& out)
{
    std::vector<int> meshNumbers;
    // Only the numbers 0 to 9 are probed; the found numbers stay ascending, and their positions in
    // meshNumbers become the ordinals handed to writeMesh.
    for (int i = 0; i <= 9; ++i)
        if (findNode(nonvisNode, "col", i))
            meshNumbers.push_back(i);
    COOK_LOG_INFO << "number of collision meshes:" << meshNumbers.size();
    if (meshNumbers.empty())
    {
        const char* text = "Trying to export collision meshes, but non found under the nonvis node. Check if there "
                           "are hidden nodes in object hierarchy!";
        addError(text);
        COOK_LOG_INFO << text;
        return false;
    }
    // The mesh count is written before any mesh, so a later failing mesh leaves a record that
    // promises more meshes than it holds.
    out << static_cast<int32_t>(meshNumbers.size());
    for (size_t j = 0; j < meshNumbers.size(); ++j)
        if (!writeMesh(nonvisNode, meshNumbers[j], static_cast<int>(j), out))
            return false;
    return true;
}

bool CollisionMeshDataExporter::writeMesh(SceneNode* nonvisNode, int number, int ordinal, OutStream& out)
{
    // All per-mesh state, the weld included, is cleared, so vertices never weld across two
    // collision meshes of one record.
    m_vertices.clear();
    m_weld.clear();
    m_faces.clear();
    m_tooLarge = false;
    m_nonFinite = false;
    gatherCollisionGeometry(findNode(nonvisNode, "col", number));
    COOK_LOG_INFO << "collisionFaceList.sz=" << m_faces.size();
    // positionsFinite has already reported the node, so nothing more is added here.
    if (m_nonFinite)
        return false;
    if (m_tooLarge)
    {
        return failExport(formatString("Collision mesh col%d has more than %zu vertices, %zu faces or %zu materials, "
                                       "which its 16-bit indexes cannot name. Split it into smaller collision meshes "
                                       "and export again.",
                                       number, kMaxVertices, kMaxFaces, kMaxMaterials));
    }

    out << static_cast<int32_t>(number);
    COOK_LOG_INFO << "Number of collision faces:" << m_faces.size();
    out << static_cast<uint32_t>(m_faces.size());
    for (const CollisionFace& face : m_faces)
        out << face.a << face.b << face.c << face.material;
    COOK_LOG_INFO << "Number of collision vertices:" << m_vertices.size();
    out << static_cast<uint32_t>(m_vertices.size());
    for (const Vector3& v : m_vertices)
        out << v.x << v.y << v.z;

    // A vertex shared by faces of different materials keeps the last face's.
    std::vector<uint16_t> materialVector(m_vertices.size(), 0);
    // Corners index m_vertices directly; each is below m_vertices.size() because the gather keeps
    // only faces whose welded indexes came from the weld into that list.
    for (const CollisionFace& face : m_faces)
        for (unsigned i = 0; i < 3; ++i)
            materialVector[face.corner(i)] = face.material;
    for (uint16_t material : materialVector)
        out << material;

    // This check comes after the faces, vertices and materials are written, so the stream already
    // holds a partial mesh when it fails.
    if (m_vertices.empty())
    {
        warnAndReport("A collision mesh has no vertices, aborting !");
        return false;
    }
    // The min and max start at opposite extremes, so the first vertex sets both on every axis.
    Vector3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const Vector3& v : m_vertices)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            min[axis] = std::min(min[axis], v[axis]);
            max[axis] = std::max(max[axis], v[axis]);
        }
    }
    COOK_LOG_INFO << "Bounding box radius: " << formatFixed(boxRadius(min, max));
    out << min.x << min.y << min.z << max.x << max.y << max.z;
    // Example: all vertices at one point give a diagonal of 0, so the mesh gets flag '0' with no
    // tree or adjacency, which the reader accepts as a finished mesh.
    if ((max - min).length() < kZeroBoxDiagonal)
    {
        out << '0';
        COOK_LOG_WARNING << "Bounding box is zero for collisionmesh";
        return true;
    }

    CollisionTree tree;
    std::vector<std::string> problems;
    std::vector<std::string> consoleLines;
    std::vector<uint32_t> corners;
    corners.reserve(m_faces.size() * 3);
    // The builder takes a flat list of three corner indexes per face, in the same a, b, c order
    // written above.
    for (const CollisionFace& face : m_faces)
        corners.insert(corners.end(), {face.a, face.b, face.c});
    const bool built = CollisionTreeBuilder(m_vertices, corners, CollisionTreeOptions::forMesh(m_faces.size(), ordinal)).build(tree, &problems, &consoleLines);
    // The builder's console lines are printed whether or not the build succeeds.
    for (const std::string& line : consoleLines)
        printLine(line);
    if (!built)
        return failExport(formatString("Collision mesh col%d: %s, aborting", number, problems.at(0).c_str()));
    for (const std::string& problem : problems)
        COOK_LOG_WARNING << "Collision mesh col" << number << ": " << problem;
    // The '1' flag tells the reader that the tree and then the adjacency table follow.
    out << '1';
    tree.write(out);
    buildFaceAdjacency(m_faces, out);
    return true;
}

void CollisionMeshDataExporter::gatherCollisionGeometry(SceneNode* node)
{
    // Once either flag is set, the rest of the subtree is skipped.
    if (!node || m_tooLarge || m_nonFinite)
        return;
    // Only exactly UtilMeshNode counts as a mesh, and a mesh node's own children are not searched.
    if (exactKind<UtilMeshNode>(node))
        return gatherMesh(*node);
    for (SceneNode* child : node->getChildren())
        gatherCollisionGeometry(child);
}

void CollisionMeshDataExporter::gatherMesh(SceneNode& node)
{
    const SceneMesh* mesh = static_cast<UtilMeshNode&>(node).getMesh();
    const Geometry* geometry = mesh ? mesh->getGeometry() : nullptr;
    const VertexBuffer* vertices = geometry ? geometry->getVertexBuffer() : nullptr;
    const PrimitiveBuffer* primitives = geometry ? geometry->getPrimitiveBuffer() : nullptr;
    COOK_LOG_INFO << " MeshNodeName:" << node.getName() << " numVers:" << (vertices ? vertices->getVertexCount() : 0)
                  << " #materials:" << (mesh ? mesh->getPrimitiveGroupCount() : 0);
    // A mesh node without geometry, vertex buffer or primitive buffer adds nothing and is not an
    // error.
    if (!vertices || !primitives)
        return;
    if (!positionsFinite(node, *mesh, *vertices))
    {
        m_nonFinite = true;
        return;
    }

    std::vector<int> corners;
    for (const PrimitiveGroup& group : mesh->getPrimitiveGroups())
    {
        const Material* material = group.getMaterial();
        // Groups with no material add neither faces nor material names.
        if (!material)
            continue;
        const uint16_t materialIndex = addCollisionMaterial(material->getName());
        // Checked after adding, so the 65537th distinct name stops the gather before any face
        // stores its index, which 16 bits cannot hold.
        if (getCollisionMaterialNames().size() > kMaxMaterials)
        {
            m_tooLarge = true;
            return;
        }
        for (int primitive : group.getPrimitives())
        {
            if (primitive < 0 || static_cast<size_t>(primitive) >= primitives->getPrimitiveCount())
                continue;
            primitives->getPrimitive(static_cast<size_t>(primitive), corners);
            // A polygon ends this mesh node only (its remaining groups are skipped), and no flag
            // is set, so other nodes still gather and the mesh can still be written.
            if (corners.size() > 3)
            {
                addError("Non triangular collision faces not supported yet.\nTriangulate all collision meshes and "
                         "export again.");
                COOK_LOG_WARNING << "Non triangular collision faces not supported yet!";
                return;
            }
            if (!std::all_of(corners.begin(), corners.end(), [&](int c) { return hasPosition(*vertices, c); }))
            {
                COOK_LOG_WARNING << "Primitive " << primitive << " of collision mesh node " << node.getName()
                                 << " names a vertex the mesh does not have; skipped";
                continue;
            }
            // Primitives with more than three corners return above, so this runs once for a
            // triangle and not at all for fewer than three corners. For corners {7, 8, 9} the face
            // is a = weld(9), b = weld(8), c = weld(7).
            for (size_t k = 1; k + 1 < corners.size(); ++k)
            {
                const uint32_t w2 = addCollisionVertex(*vertices, static_cast<size_t>(corners[k + 1]));
                const uint32_t w1 = addCollisionVertex(*vertices, static_cast<size_t>(corners[k]));
                const uint32_t w0 = addCollisionVertex(*vertices, static_cast<size_t>(corners[0]));
                // Checked before pushing, so at most kMaxFaces faces are stored and no welded
                // index above 0xFFFF - 1 reaches a face.
                if (m_vertices.size() > kMaxVertices || m_faces.size() >= kMaxFaces)
                {
                    m_tooLarge = true;
                    return;
                }
                m_faces.push_back({static_cast<uint16_t>(w2), static_cast<uint16_t>(w1), static_cast<uint16_t>(w0),
                                   materialIndex});
            }
        }
    }
}

uint32_t CollisionMeshDataExporter::addCollisionVertex(const VertexBuffer& vertices, size_t vertexIndex)
{
    // The caller has already passed hasPosition, so both the vertex and its position index are in
    // range.
    const int position = vertices.getVertex(vertexIndex).getPosition();
    return m_weld.add(vertices.getPosition(static_cast<size_t>(position)), m_vertices);
}
