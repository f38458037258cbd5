/*
 * Turns one LOD's scene graph into the vertex, index and draw-record lists shared by the mesh data
 * exporters. processNode walks the graph depth first, recording locators and mesh nodes as parts
 * and gathering per-material triangle corners through the virtual makeVertex. sortMaterials then
 * drops bad triangles and puts alpha materials last. A derived build welds each material, adds
 * tangents and reorders it before appendMaterial adds it to m_vertices, m_indices and m_records.
 * The vertex layout is built by startDeclaration, addElement calls and finishLod in that order,
 * and writeVertices emits bytes that follow the same layout flags.
 */
#include "export/mesh/MeshDataExporter.h"

#include "export/context/ExportErrorList.h"
#include "export/context/NonFiniteValues.h"
#include "export/mesh/AlphaSortedCopies.h"
#include "export/mesh/AppendBytes.h"
#include "export/mesh/TriangleCleanup.h"
#include "export/mesh/VertexWeld.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "foundation/StringUtil.h"
#include "platform/graphics/VectorNormalize.h"
#include "platform/graphics/VertexCacheOrder.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/PrimitiveBuffer.h"
#include "scene/SceneMesh.h"
#include "scene/UtilLocatorNode.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/VertexBuffer.h"

#include <algorithm>
#include <cfloat>

namespace
{

// Indices are 16 bits wide and relative to the material's first vertex.
constexpr size_t kMaxMaterialVertices = 65535;
// The part index travels in one byte of the vertex.
constexpr int kMaxPartIndex = 255;

// The node's name up to its first "_".
std::string namePrefix(const std::string& name)
{
    // Without a "_", find gives npos and the whole name is kept.
    return name.substr(0, name.find('_'));
}

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix)
{
    // Compares only the first prefix.size() characters; the length check keeps that in bounds.
    return text.size() >= prefix.size() && equalsIgnoreCase(text, prefix, prefix.size());
}

void warnAndReport(const std::string& text)
{
    addError(text);
    COOK_LOG_WARNING << text;
}

// Second-set coordinates beyond 8.0: the first of the mesh with its values, then how
// many there are, so the log grows with the meshes and not with their vertices.
void logSecondSetBeyondEight(const UtilMeshNode& node, const VertexBuffer& vertices, const std::vector<bool>& used)
{
    size_t count = 0;
    for (size_t i = 0; i < used.size(); ++i)
    {
        // used marks second-set values by their own index; unmarked ones read as zero and are
        // never reported.
        const Vector2 uv = used[i] ? vertices.getUv(1, i) : Vector2();
        if (!(uv.x > 8.0f || uv.y > 8.0f))
            continue;
        // Only the first offending value is logged with its numbers.
        if (count++ == 0)
        {
            COOK_LOG_INFO << "u " << formatFixed(uv.x) << " v " << formatFixed(uv.y) << " exceeds 8.0";
        }
    }
    if (count > 1)
    {
        COOK_LOG_INFO << count << " texture coordinates of the second set in mesh node " << node.getName()
                      << " exceed 8.0";
    }
}

// Each value the used vertices read once, however many corners share it: positions,
// normals and the UV sets the export takes. False, with one error-list text naming the
// node, when some are not finite. Logs second-set coordinates beyond 8.0.
bool usedValuesFinite(const UtilMeshNode& node, const VertexBuffer& vertices, const std::vector<bool>& usedVertices,
                      size_t uvSets)
{
    // One flag per stored value, so a value shared by many vertices is checked once.
    std::vector<bool> positions(vertices.getPositionCount()), normals(vertices.getNormalCount());
    std::vector<std::vector<bool>> uvs(uvSets);
    for (size_t set = 0; set < uvSets; ++set)
        uvs[set].resize(vertices.getUvCount(set));
    // Indices outside the buffer are ignored here; makeBaseVertex leaves such fields at their
    // defaults.
    const auto mark = [](std::vector<bool>& used, int index) {
        if (index >= 0 && static_cast<size_t>(index) < used.size())
            used[static_cast<size_t>(index)] = true;
    };
    for (size_t v = 0; v < usedVertices.size(); ++v)
    {
        if (!usedVertices[v])
            continue;
        const Vertex& vertex = vertices.getVertex(v);
        mark(positions, vertex.getPosition());
        mark(normals, vertex.getNormal());
        // Limited by both the exported set count and the sets the vertex itself names.
        for (size_t set = 0; set < uvSets && set < vertex.getUvCount(); ++set)
            mark(uvs[set], vertex.getUv(static_cast<int>(set)));
    }
    NonFiniteValues values;
    for (size_t i = 0; i < positions.size(); ++i)
        values.add("position", positions[i] ? countNonFinite(vertices.getPosition(i)) : 0);
    for (size_t i = 0; i < normals.size(); ++i)
        values.add("normal", normals[i] ? countNonFinite(vertices.getNormal(i)) : 0);
    for (size_t set = 0; set < uvSets; ++set)
        for (size_t i = 0; i < uvs[set].size(); ++i)
            values.add("texture coordinate", uvs[set][i] ? countNonFinite(vertices.getUv(set, i)) : 0);
    logSecondSetBeyondEight(node, vertices, uvSets > 1 ? uvs[1] : std::vector<bool>());
    const SceneMesh* mesh = node.getMesh();
    // The mesh's name is added only when it is set and differs from the node's.
    const bool named = mesh && !mesh->getName().empty() && mesh->getName() != node.getName();
    return values.report((named ? "Mesh " + mesh->getName() + " of node " : "Mesh node ") + node.getName());
}

} // namespace

bool MeshDataExporter::MaterialOrder::operator()(const Material* a, const Material* b) const
{
    // Keys materials by creation number, so the map iterates in the order the materials were
    // created rather than by address.
    return a->getCreationNumber() < b->getCreationNumber();
}

// The bounds start inverted, FLT_MAX over -FLT_MAX, until computeBounds fills them.
MeshDataExporter::MeshDataExporter(std::string scenePath, bool shadowBlock)
    : m_scenePath(std::move(scenePath)),
      m_shadowBlock(shadowBlock),
      m_boundsMin(FLT_MAX, FLT_MAX, FLT_MAX),
      m_boundsMax(-FLT_MAX, -FLT_MAX, -FLT_MAX)
{
}

bool MeshDataExporter::exportLod(SceneNode* lodNode, int lod, int geom)
{
    // A build that returns true still fails when processNode met non-finite input.
    return build(lodNode, lod, geom) && !m_nonFiniteInput;
}

void MeshDataExporter::attachMaterials(MeshMaterialExporter&, int)
{
}

// Returns the part index of a locator or mesh node, and -1 for every other node.
int MeshDataExporter::processNode(SceneNode* node, const Matrix& transform, int parentPart, MaterialMap& materials)
{
    const std::string name = namePrefix(node->getName());
    // Nodes are matched on the name up to its first "_", ignoring case. Nonvis, col0, locator and
    // mesh nodes are not descended into here.
    if (equalsIgnoreCase(name, "nonvis"))
    {
        // Its "col" and "shadow" nodes belong to the part before it; the driver looks
        // into it.
        if (parentPart >= 0)
            m_parts[static_cast<size_t>(parentPart)].nonvisNode = node;
        else
            warnAndReport("Wrong hierarchy for nonvis node. Please make sure it has a valid parent.");
        return -1;
    }
    if (equalsIgnoreCase(name, "col0"))
    {
        addError(formatString("Wrong nod naming %s: Cannot parse collision node in visual geometry.", name.c_str()));
        COOK_LOG_WARNING << "Wrong hierarchy for nonvis node. Please make sure it has a valid parent.";
        return -1;
    }
    // This is only reported; the node is still processed as whatever kind it is.
    if (parentPart >= 0 && equalsIgnoreCase(name, "CollisionMesh"))
    {
        addError("Use of unsupported nodeName CollisionMesh, should be nonvis");
        COOK_LOG_WARNING << "Use of unsupported nodeName CollisionMesh, should be nonvis ";
    }

    // A locator is a part with no geometry: it takes the next part index and the accumulated
    // transform.
    if (exactKind<UtilLocatorNode>(node))
    {
        ++m_currentPart;
        COOK_LOG_INFO << "Found locator:" << node->getName();
        MeshPart part;
        part.transform = transform;
        part.parentPartIndex = parentPart;
        part.name = node->getName();
        part.parentNode = node->getParents().empty() ? nullptr : node->getParents().front();
        part.isLocator = true;
        m_parts.push_back(part);
        return m_currentPart;
    }
    if (UtilMeshNode* meshNode = exactKind<UtilMeshNode>(node))
        return processMesh(*meshNode, transform, parentPart, materials);

    Matrix current = transform;
    const UtilTransformNode* transformNode = exactKind<UtilTransformNode>(node);
    if (transformNode)
        current = transform * transformNode->getLocalMatrix();  // the local matrix applies first
    const size_t partsBefore = m_parts.size();
    // Each child part becomes the parent of the siblings after it: under a group holding meshes A
    // then B, A gets parentPart and B gets A's index. Children that create no part of their own,
    // such as groups, leave it unchanged.
    int part = parentPart;
    for (SceneNode* child : node->getChildren())
    {
        const int childPart = processNode(child, current, part, materials);
        if (childPart != -1)
            part = childPart;
    }
    // Its matrix matters only when it places a part.
    if (transformNode && m_parts.size() > partsBefore)
    {
        NonFiniteValues values;
        values.add("transform", countNonFinite(transformNode->getLocalMatrix()));
        // A failed report only flags the input; the walk goes on, and exportLod fails at the end.
        if (!values.report("Transform node " + node->getName()))
            m_nonFiniteInput = true;
    }
    // Groups and transforms never return a part, so the parts inside them do not become parents of
    // later siblings.
    return -1;
}

int MeshDataExporter::processMesh(UtilMeshNode& node, const Matrix& transform, int parentPart, MaterialMap& materials)
{
    // m_currentPart counts every part and must equal the new entry's position in m_parts.
    // m_meshPartCounter counts mesh parts only, and it is the value the corners of this node
    // carry.
    ++m_currentPart;
    ++m_meshPartCounter;
    const int partIndex = m_currentPart;
    // The entry is filled in once the corners are gathered.
    m_parts.emplace_back();

    const MeshBuffers buffers = meshBuffers(node);
    // If any one mesh has normals, writeVertices writes every vertex's normal; otherwise it writes
    // zeros.
    if (buffers.vertices && buffers.vertices->getNormalCount() > 0)
        m_hasNormals = true;
    COOK_LOG_INFO << " PartIndex:" << partIndex << " MeshNodeName:" << node.getName()
                  << " numVers:" << (buffers.vertices ? buffers.vertices->getVertexCount() : 0);

    // The part records the last group's material, even when that group was skipped.
    Material* lastMaterial = nullptr;
    UsedVertices used;
    for (const PrimitiveGroup& group : buffers.groups())
    {
        lastMaterial = group.getMaterial();
        // materials[...] creates the material's list on first use, and only for materials that
        // pass.
        if (buffers.complete() && isExportedMaterial(node, group.getMaterial(), "- Check spelling of nonvis node."))
            addGroupCorners(node, buffers, group, materials[group.getMaterial()], used);
    }
    // Runs even when no corners were gathered, after every group of the node has marked its
    // vertices.
    checkUsedValues(node, buffers, used);

    MeshPart& part = m_parts[static_cast<size_t>(partIndex)];
    part.transform = transform;
    part.parentPartIndex = parentPart;
    part.parentNode = node.getParents().empty() ? nullptr : node.getParents().front();
    part.material = lastMaterial;
    part.name = node.getName();
    return partIndex;
}

const std::vector<PrimitiveGroup>& MeshDataExporter::MeshBuffers::groups() const
{
    static const std::vector<PrimitiveGroup> noGroups;
    // A node without a mesh yields no groups, through a shared empty list.
    return mesh ? mesh->getPrimitiveGroups() : noGroups;
}

MeshDataExporter::MeshBuffers MeshDataExporter::meshBuffers(const UtilMeshNode& node)
{
    MeshBuffers buffers;
    buffers.mesh = node.getMesh();
    const Geometry* geometry = buffers.mesh ? buffers.mesh->getGeometry() : nullptr;
    buffers.vertices = geometry ? geometry->getVertexBuffer() : nullptr;
    buffers.primitives = geometry ? geometry->getPrimitiveBuffer() : nullptr;
    if (!buffers.complete())
    {
        COOK_LOG_WARNING << "Mesh node " << node.getName() << " has no vertex or primitive buffer";
    }
    return buffers;
}

bool MeshDataExporter::isExportedMaterial(const UtilMeshNode& node, const Material* material,
                                          const char* spellingReason) const
{
    if (!material)
    {
        COOK_LOG_WARNING << "Primitive group without a material in mesh node " << node.getName() << " skipped";
        return false;
    }
    // Materials loaded from a material file pass; "locator" is skipped without an error, and any
    // other material is an error with a reason.
    if (material->isFromMaterialFile())
        return true;
    if (material->getName() == "locator")
        return false;
    const char* reason =
        material->getName() == "lambert1" ? "- Use of Maya default material lambert1, check your model." : spellingReason;
    addError(formatString("Unsupported shader material used %s. \nPossible reasons:\n%s", material->getName().c_str(),
                          reason));
    COOK_LOG_WARNING << "Non Hw shader material " << material->getName();
    return false;
}

void MeshDataExporter::addGroupCorners(const UtilMeshNode& node, const MeshBuffers& buffers,
                                       const PrimitiveGroup& group, VertexList& list, UsedVertices& used)
{
    const VertexBuffer& vertices = *buffers.vertices;
    const PrimitiveBuffer& primitives = *buffers.primitives;
    size_t uvSets = vertices.getUvSetCount();
    if (uvSets > ExportVertex::kUvSets)
    {
        COOK_LOG_WARNING << "Mesh node " << node.getName() << " has " << uvSets << " UV sets; only the first "
                         << ExportVertex::kUvSets << " are exported";
        uvSets = ExportVertex::kUvSets;
    }
    // The export's set count is the largest of any mesh, capped at kUvSets.
    m_uvSetCount = std::max(m_uvSetCount, static_cast<uint32_t>(uvSets));
    used.uvSets = std::max(used.uvSets, uvSets);
    // Resizing to the buffer's own size keeps the marks from earlier groups of the same node.
    used.vertices.resize(vertices.getVertexCount());
    // Every primitive becomes a fan around its first corner.
    std::vector<int> corners;
    for (int primitive : group.getPrimitives())
    {
        // A primitive index outside the buffer is skipped without being counted; corners outside
        // the vertex buffer are counted in skippedPrimitives.
        if (primitive < 0 || static_cast<size_t>(primitive) >= primitives.getPrimitiveCount())
            continue;
        primitives.getPrimitive(static_cast<size_t>(primitive), corners);
        const bool valid = std::all_of(corners.begin(), corners.end(), [&](int c) {
            return c >= 0 && static_cast<size_t>(c) < vertices.getVertexCount();
        });
        if (!valid)
        {
            ++used.skippedPrimitives;
            continue;
        }
        // An n-corner primitive gives n − 2 triangles: a quad 0 1 2 3 becomes (0, 1, 2) and (0, 2,
        // 3), and fewer than three corners give none.
        for (size_t k = 1; k + 1 < corners.size(); ++k)
        {
            for (size_t c : {size_t(0), k, k + 1})
            {
                // Each corner is made separately, so shared scene vertices are duplicated here and
                // merged later by weldVertices.
                list.push_back(makeVertex(node, vertices, static_cast<size_t>(corners[c]), uvSets));
                used.vertices[static_cast<size_t>(corners[c])] = true;
            }
        }
    }
}

void MeshDataExporter::checkUsedValues(const UtilMeshNode& node, const MeshBuffers& buffers, const UsedVertices& used)
{
    if (used.skippedPrimitives > 0)
    {
        COOK_LOG_WARNING << used.skippedPrimitives << " primitives of mesh node " << node.getName()
                         << " name a vertex the mesh does not have; skipped";
    }
    if (buffers.vertices && !usedValuesFinite(node, *buffers.vertices, used.vertices, used.uvSets))
        m_nonFiniteInput = true;
}

ExportVertex MeshDataExporter::makeBaseVertex(const VertexBuffer& vertices, size_t vertexIndex,
                                              size_t uvSetCount) const
{
    ExportVertex out;
    const Vertex& vertex = vertices.getVertex(vertexIndex);
    const auto has = [](int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; };
    // Missing or out-of-range references leave the ExportVertex defaults, so a second set the
    // vertex lacks keeps the kNoUv mark.
    if (has(vertex.getPosition(), vertices.getPositionCount()))
        out.position = vertices.getPosition(static_cast<size_t>(vertex.getPosition()));
    if (has(vertex.getNormal(), vertices.getNormalCount()))
        out.normal = normalizeVector(vertices.getNormal(static_cast<size_t>(vertex.getNormal())));
    for (size_t set = 0; set < uvSetCount && set < vertex.getUvCount(); ++set)
    {
        const int uv = vertex.getUv(static_cast<int>(set));
        if (!has(uv, vertices.getUvCount(set)))
            continue;
        out.uv[set] = vertices.getUv(set, static_cast<size_t>(uv));
    }
    return out;
}

void MeshDataExporter::sortMaterials(MaterialTable& table, MaterialMap& materials) const
{
    table.clear();
    for (auto& [material, corners] : materials)
    {
        // Cleanup runs before the emptiness check, so a material whose triangles are all removed
        // leaves the table.
        const size_t dropped = removeDegenerateAndDuplicateTriangles(corners, CornerSpace::PerPart);
        if (dropped > 0)
        {
            COOK_LOG_INFO << "Removed " << dropped << " degenerate or duplicate triangles of material "
                          << material->getName();
        }
        // The corners are moved out, leaving the map's lists empty.
        if (!corners.empty())
            table.push_back({material, std::move(corners)});
    }
    // Alpha materials draw after every opaque one.
    std::stable_partition(table.begin(), table.end(), [](const MaterialTriangles& entry) {
        // The stable partition keeps creation order within the opaque materials and within the
        // alpha materials.
        return !startsWithIgnoreCase(entry.material->getName(), "alpha");
    });
}

void MeshDataExporter::computeBounds()
{
    m_boundsMin = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_boundsMax = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // With no vertices the bounds stay at their inverted start values.
    if (m_vertices.empty())
    {
        warnAndReport("A collision mesh has no vertices, aborting !");
        return;
    }
    for (const ExportVertex& v : m_vertices)
    {
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            m_boundsMin[axis] = std::min(m_boundsMin[axis], v.position[axis]);
            m_boundsMax[axis] = std::max(m_boundsMax[axis], v.position[axis]);
        }
    }
    float radius = 0;
    // The radius is the distance of the farthest box corner from the origin; bits 0, 1 and 2 of
    // corner pick max or min on x, y and z. It is only logged.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 p((corner & 1) ? m_boundsMax.x : m_boundsMin.x, (corner & 2) ? m_boundsMax.y : m_boundsMin.y,
                        (corner & 4) ? m_boundsMax.z : m_boundsMin.z);
        radius = std::max(radius, p.length());
    }
    COOK_LOG_INFO << "Bounding box radius: " << formatFixed(radius);
}

bool MeshDataExporter::checkPartIndices(int lod, int geom, bool countLocators) const
{
    int index = -1;
    for (const MeshPart& part : m_parts)
    {
        // countLocators decides whether locators take a number; the bundled build passes false,
        // counting parts as vertices name them. With either setting, the 257th counted part gets
        // index 256 and fails.
        if (countLocators || !part.isLocator)
            ++index;
        // A larger index would wrap in its byte and bind the vertices to another part.
        if (!part.isLocator && index > kMaxPartIndex)
            return failExport("Too many parts in lod" + std::to_string(lod) + " of geom" + std::to_string(geom) +
                              ": mesh " + part.name + " is part " + std::to_string(index) +
                              ", but vertices can name parts 0 to 255 only");
    }
    return true;
}

bool MeshDataExporter::weldFrameAndOrder(const MaterialTriangles& material, VertexList& vertices,
                                         std::vector<uint32_t>& indices) const
{
    // The order matters: tangents need the welded indices, and reordering only permutes triangles,
    // so it comes last. A failed reorder is only a warning, while a failed tangent step fails the
    // material.
    weldVertices(material.corners, vertices, indices);
    if (!addTangentSpace(vertices, indices))
        return false;
    std::string error;
    if (!reorderTriangles(indices, vertices.size(), &error))
    {
        COOK_LOG_WARNING << "Triangles of material " << material.material->getName()
                         << " keep their order: " << error;
    }
    return true;
}

bool MeshDataExporter::appendMaterial(Material* material, const VertexList& vertices,
                                      const std::vector<uint32_t>& indices, int32_t alphaMode, uint32_t copies)
{
    // Checked before anything is appended, so a failing material leaves the lists as they were.
    if (vertices.size() > kMaxMaterialVertices)
        return failExport("Too many vertices in material. Max 65535 vertices allowed. this mesh:" +
                          std::to_string(vertices.size()));
    COOK_LOG_INFO << "num vers:" << vertices.size() << " numIndices:" << indices.size();

    MaterialDrawRecord record;
    record.alphaMode = alphaMode;
    // The offsets are into this LOD's lists and are taken before the append.
    record.baseVertexIndex = static_cast<int32_t>(m_vertices.size());
    record.startIndex = static_cast<int32_t>(m_indices.size());
    // This is one copy's count: 8 sorted copies of 100 triangles make 2400 indices and a count of
    // 300.
    record.indexCount = static_cast<int32_t>(indices.size() / copies);
    record.vertexCount = static_cast<int32_t>(vertices.size());
    record.material = material;
    m_records.push_back(record);
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_indices.insert(m_indices.end(), indices.begin(), indices.end());
    return true;
}

void MeshDataExporter::startDeclaration()
{
    m_primitiveType = 4;
    // Position, normal and blend indices come first, at offsets taken from m_stride; later
    // elements follow in the order they are added.
    addElement(VertexFloat3, UsagePosition);
    addElement(VertexFloat3, UsageNormal);
    addElement(VertexColor, UsageBlendIndices);
}

void MeshDataExporter::finishLod()
{
    // The tangent is always the last element before the end marker, and the bounds cover every
    // vertex appended so far, so this must follow the last appendMaterial.
    m_hasTangents = true;
    addElement(VertexFloat3, UsageTangent);
    m_declaration.push_back(kVertexDeclarationEnd);
    computeBounds();
}

void MeshDataExporter::addElement(uint8_t type, uint8_t usage, uint8_t usageIndex)
{
    VertexElement element;
    // The offset is the running stride, which grows by each element's size.
    element.offset = static_cast<uint16_t>(m_stride);
    element.type = type;
    element.usage = usage;
    element.usageIndex = usageIndex;
    m_declaration.push_back(element);
    m_stride += vertexElementSize(type);
}

uint32_t MeshDataExporter::declaredUvSets() const
{
    return std::min<uint32_t>(m_uvSetCount, ExportVertex::kUvSets);
}

void MeshDataExporter::writeVertices(std::span<const ExportVertex> vertices, std::vector<uint8_t>& out) const
{
    const uint32_t sets = declaredUvSets();
    // With three to five sets the first two are stored exchanged; the tangent step has
    // already exchanged them in the vertices, so the file keeps the scene's order.
    uint32_t order[ExportVertex::kUvSets] = {0, 1, 2, 3, 4};
    // With three sets the written order is 1, 0, 2, so the file's first slot gets uv[1].
    if (sets >= 3)
        std::swap(order[0], order[1]);
    for (const ExportVertex& v : vertices)
    {
        appendBytes(out, v.position);
        // Without normals the slot stays, zero, so the stride holds.
        appendBytes(out, m_hasNormals ? v.normal : Vector3());
        // Each blend index is cut to its low byte; checkPartIndices keeps part indices within 255,
        // and a -1 becomes 255.
        for (int32_t index : v.blendIndices)
            out.push_back(static_cast<uint8_t>(index));
        for (uint32_t s = 0; s < sets; ++s)
            appendBytes(out, v.uv[order[s]]);
        // Only the tangent is written; the binormal is not stored.
        if (m_hasTangents)
            appendBytes(out, v.tangent);
    }
}

void MeshDataExporter::writeAfterIndices(OutStream& out) const
{
    // Every exporter writes the direction count here, whether or not any material is alpha sorted.
    out << kAlphaSortDirections;
}

void MeshDataExporter::writeLod(OutStream& out) const
{
    // Six floats: the minimum corner, then the maximum corner.
    for (const Vector3& v : {m_boundsMin, m_boundsMax})
        out << v.x << v.y << v.z;
}
