/*
 * Turns a scene file and its material file into a Scene in three passes. loadFromStream first
 * reads the mesh records, and load_RMesh converts each one into a SceneMesh with vertex and
 * primitive buffers and per-material primitive groups. It then reads the node records with their
 * split paths, kinds and keys. buildHierarchy groups the records by parent path, builds nodes
 * depth-first from record 0, and queues each skinned mesh node with its influence paths.
 * performInfluenceLink runs last, because it finds bones by walking the finished tree from the
 * root. resetScene must run before each parse, since it empties every record, table and pending
 * link of the previous one.
 */
#include "scene/SceneParse.h"

#include "foundation/Console.h"
#include "foundation/InBuffer.h"
#include "foundation/Log.h"
#include "foundation/RegularFile.h"
#include "foundation/StringUtil.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/MaterialLibrary.h"
#include "scene/NodeFactory.h"
#include "scene/PrimitiveBuffer.h"
#include "scene/RMesh.h"
#include "scene/RMeshUtil.h"
#include "scene/RecordReader.h"
#include "scene/SceneMesh.h"
#include "scene/UtilBaseSplineNode.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilLocatorNode.h"
#include "scene/UtilLodNode.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/VertexBuffer.h"

#include <unordered_map>

namespace
{
// The longest node path in bytes. readNodeRecord rejects longer paths, and its stack buffer has
// one extra zeroed byte so the path read into it always ends in a terminator.
constexpr int32_t MaxPathLength = 1500;

template <typename Kind>
void registerKind()
{
    // The factory creates a fresh Kind for the text of its type name; the constructor registers
    // each node kind this way.
    NodeFactory::registerKind(Kind::s_typeName.getText(), [] { return new Kind(); });
}

const std::string& lastComponent(const SceneNodeRecord& record)
{
    // splitPath always leaves at least one component, so this fallback serves only a record whose
    // path was never filled.
    static const std::string empty;
    return record.path.empty() ? empty : record.path.back();
}

// Key 0 of a record with keys as a matrix; a zero quaternion counts as no rotation.
Matrix matrixOfKey(const SceneNodeKey& key)
{
    Matrix matrix;
    if (key.rotation.norm() > 0)
        matrix.rot = key.rotation.toMatrix3();
    matrix.t = key.translation;
    return matrix;
}

// A keyless record still gives its node one key, all zero, but no "anim_export": such
// a joint is no bone, only its descendants can be.
template <typename Node>
void addZeroKey(Node* node)
{
    bool added = false;
    node->addKey(0.0f, Quaternion(0, 0, 0, 0), Vector3(), added);
}

template <typename Node>
void addKeys(const SceneNodeRecord& record, Node* node)
{
    // A keyless record gets no keys here; parseTransform and parseJoint add the zero key
    // themselves in that case.
    if (record.keys.empty())
        return;
    bool added = false;
    // When animated, key i gets time i, so three keys land at 0, 1 and 2. Otherwise only key 0 is
    // kept and any later keys are ignored.
    if (record.flags & SceneNodeRecord::AnimatedFlag)
    {
        node->setAttribute("anim_export", AttributeValue(true));
        for (size_t i = 0; i < record.keys.size(); ++i)
            node->addKey(static_cast<float>(i), record.keys[i].rotation, record.keys[i].translation, added);
        return;
    }
    node->setAttribute("anim_export", AttributeValue(false));
    node->addKey(0.0f, record.keys[0].rotation, record.keys[0].translation, added);
}

// The first child of a node by lower-cased name, built once per node that a lookup
// passes through.
class ChildIndex
{
public:
    // A parent's children are indexed on its first lookup and reused afterwards, so the tree must
    // not change while one ChildIndex is in use. With two children whose names differ only in
    // case, try_emplace keeps the first.
    SceneNode* find(const SceneNode* parent, const std::string& name)
    {
        auto [entry, isNew] = m_byParent.try_emplace(parent);
        if (isNew)
        {
            for (SceneNode* child : parent->getChildren())
                entry->second.try_emplace(toLowerCopy(child->getName()), child);
        }
        auto it = entry->second.find(toLowerCopy(name));
        return it == entry->second.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const SceneNode*, std::unordered_map<std::string, SceneNode*>> m_byParent;
};
} // namespace

SceneParse::SceneParse()
{
    registerKind<RootNode>();
    registerKind<BranchNode>();
    registerKind<LeafNode>();
    registerKind<UtilLodNode>();
    registerKind<UtilTransformNode>();
    registerKind<UtilMeshNode>();
    registerKind<UtilBaseSplineNode>();
    registerKind<UtilJointNode>();
    registerKind<UtilLocatorNode>();
}

SceneParse::~SceneParse()
{
    // The scene is cleared first; only then do the mesh records drop their references to the
    // meshes.
    m_scene.clear();
    clearMeshes();
}

void SceneParse::clearMeshes()
{
    // Each record holds the reference that new gave its mesh in load_RMesh; a record that was
    // never loaded, or whose load failed, has null.
    for (SceneMeshRecord& record : m_meshRecords)
    {
        if (record.mesh)
            record.mesh->release();
    }
    m_meshRecords.clear();
}

void SceneParse::splitPath(const std::string& text, std::vector<std::string>& components)
{
    components.clear();
    size_t current = 0;
    size_t bar = text.find('|', current);
    // A bar at index 0 stops the loop at once, so the whole text becomes one component. A trailing
    // bar yields a final empty component, so "a|" gives a and an empty string.
    while (bar != std::string::npos && bar > 0)
    {
        components.push_back(text.substr(current, bar - current));
        current = bar + 1;
        bar = text.find('|', current);
    }
    components.push_back(text.substr(current));
}

void SceneParse::resetScene(const std::string& name)
{
    m_scene.clear();
    RootNode* root = new RootNode();
    root->setName(name);
    m_scene.setRoot(root);
    // Drops the creator's reference now that the scene has the root.
    root->release();
    clearMeshes();
    m_nodeRecords.clear();
    m_childRecords.clear();
    m_built.clear();
    // m_linkPaths points into the influence vectors of m_meshRecords, so the links are cleared
    // together with the records they point into.
    m_linkMeshes.clear();
    m_linkPaths.clear();
}

int SceneParse::parseFile(const std::string& path)
{
    COOK_LOG_INFO << "SceneParse()";
    // The root node takes the file path as its name.
    resetScene(path);
    if (loadFromFile(path) == -1)
        return -1;
    // Runs only after a complete load; after a failure, the meshes already read stay in
    // m_meshRecords until the next reset or destruction.
    buildHierarchy();
    return 0;
}

int SceneParse::parseStream(InStream& stream, const std::string& name, const MaterialLibrary& materials)
{
    resetScene(name);
    if (loadFromStream(stream, name, materials) == -1)
        return -1;
    buildHierarchy();
    return 0;
}

int SceneParse::loadFromFile(const std::string& path)
{
    COOK_LOG_INFO << "SceneData LoadFromFile: " << path;
    const std::string materialPath = materialFileName(path);
    COOK_LOG_INFO << "MatFname: " << materialPath;
    // A directory, pipe or device in place of either file is an unreadable scene.
    for (const std::string& input : {path, materialPath})
    {
        if (isNonRegularFile(input, m_error))
        {
            COOK_LOG_ERROR << m_error;
            return -1;
        }
    }
    MaterialLibrary materials;
    {
        // The whole material file is read into one string and parsed before any scene bytes are
        // read, because load_RMesh binds materials as each mesh loads.
        FileInBuffer file(materialPath);
        std::string text(static_cast<size_t>(file.remaining()), '\0');
        file.read(text.data(), text.size());
        materials.parse(text);
    }
    FileInStream stream(path);
    const int result = loadFromStream(stream, path, materials);
    stream.close();
    return result;
}

int SceneParse::loadFromStream(InStream& stream, const std::string& name, const MaterialLibrary& materials)
{
    RecordReader in(stream);
    m_error.clear();
    // Every failure the reader reports ends up in m_error in the same form and is logged.
    auto failed = [&] {
        m_error = "Scene file " + name + ": " + in.error();
        COOK_LOG_ERROR << m_error;
        return -1;
    };

    int32_t numMeshes = 0;
    // Every mesh record is at least its version and eleven counts long.
    if (!in.readCount(numMeshes, 12 * sizeof(int32_t), "numMeshes"))
        return failed();
    COOK_LOG_INFO << " numMeshes: " << numMeshes;
    // After resetScene the vector is empty, so every record starts with a null mesh.
    m_meshRecords.resize(static_cast<size_t>(numMeshes));
    // Shared by all meshes of the file, so two meshes that use the same material-file entry share
    // one Material.
    std::map<const GsMaterial*, Material*> materialMap;
    int result = 0;
    // Loading stops at the first mesh that fails; the meshes before it keep their records.
    for (size_t i = 0; i < m_meshRecords.size() && result == 0; ++i)
        result = load_RMesh(m_meshRecords[i], in, "mesh" + std::to_string(i), materials, materialMap);
    // The groups hold the materials now.
    for (auto& [gsMaterial, material] : materialMap)
        material->release();
    if (result != 0)
        return failed();

    int32_t numNodes = 0;
    // Every node record is at least its path length and four ints long.
    if (!in.readCount(numNodes, 5 * sizeof(int32_t), "numNodes"))
        return failed();
    COOK_LOG_INFO << " numNodes: " << numNodes;
    m_nodeRecords.resize(static_cast<size_t>(numNodes));
    for (SceneNodeRecord& record : m_nodeRecords)
    {
        if (readNodeRecord(record, in) == -1)
        {
            // An over-long path returns without failing the reader, so in.failed() tells the two
            // cases apart and that case gets its own message.
            if (in.failed())
                return failed();
            m_error = "Scene file " + name + ": a node path is longer than " + std::to_string(MaxPathLength) +
                      " bytes";
            return -1;
        }
    }
    return 0;
}

int SceneParse::readNodeRecord(SceneNodeRecord& record, RecordReader& in)
{
    int32_t pathLen = 0;
    if (!in.readInt(pathLen, "pathLen"))
        return -1;
    // The length is checked against the buffer before its sign is checked, and this case returns
    // without failing the reader; loadFromStream relies on that to choose its message.
    if (pathLen > MaxPathLength)
    {
        COOK_LOG_WARNING << "NodePath length is greator than maximum allowed! pathLen: " << pathLen
                         << " max:" << MaxPathLength;
        return -1;
    }
    if (pathLen < 0)
    {
        in.fail("pathLen is negative (" + std::to_string(pathLen) + ")");
        return -1;
    }
    char path[MaxPathLength + 1] = {};
    if (!in.readBytes(path, static_cast<uint64_t>(pathLen), "path"))
        return -1;
    // Because the buffer was zeroed, text stops at the first zero byte, so a path with an embedded
    // zero keeps only the part before it.
    const std::string text(path);
    splitPath(text, record.path);

    // The key count is checked against 28 bytes per key before the key array is read.
    if (!in.readInt(record.kind, "kind") || !in.readInt(record.meshIndex, "meshIndex") ||
        !in.readInt(record.flags, "flags") ||
        !in.readCount(record.keyCount, sizeof(SceneNodeKey), "keyCount"))
        return -1;
    // A record carries either keys or a static transform, never both. For a keyless record the
    // twelve floats follow directly and are passed to Matrix as four groups of three.
    if (record.keyCount > 0)
    {
        if (!in.readArray(record.keys, record.keyCount, "keys"))
            return -1;
    }
    else
    {
        float rows[12];
        if (!in.readBytes(rows, sizeof(rows), "staticTransform"))
            return -1;
        record.staticTransform = Matrix(Vector3(rows[0], rows[1], rows[2]), Vector3(rows[3], rows[4], rows[5]),
                                        Vector3(rows[6], rows[7], rows[8]), Vector3(rows[9], rows[10], rows[11]));
    }
    printLine(text);
    return 0;
}

int SceneParse::load_RMesh(SceneMeshRecord& record, RecordReader& in, const std::string& name,
                           const MaterialLibrary& materials,
                           std::map<const GsMaterial*, Material*>& materialMap)
{
    // A reused record drops its old mesh first; if this load fails, the record is left with null.
    if (record.mesh)
        record.mesh->release();
    record.mesh = nullptr;

    // Kept only to name the record's position in the validation error.
    const uint64_t start = in.offset();
    RMesh rmesh;
    if (rmesh.load(in) != 0)
        return -1;
    std::string problem;
    if (!rmesh.validate(problem))
    {
        in.fail(name + " (its record starts at byte offset " + std::to_string(start) + ") is unusable: " +
                problem + "; the record ends");
        return -1;
    }
    RMeshUtil util(1);
    util.removeUnreferencedVertices(rmesh);
    util.calcNormals(rmesh); // on failure the mesh goes on with what it has

    VertexBuffer* vertexBuffer = new VertexBuffer();
    PrimitiveBuffer* primitiveBuffer = new PrimitiveBuffer(PrimitiveBuffer::Lists);
    const size_t numVerts = rmesh.m_verts.size();

    // A mesh counts as skinned when it has any skin-weight record. Each vertex then gets exactly
    // one blend weight, so blend weight i belongs to vertex i.
    const bool skinned = !rmesh.m_skinWeights.empty();
    if (skinned)
    {
        COOK_LOG_DEBUG << " load_RMesh() Loading SKIN WEIGHTS! numVerts: " << numVerts;
        const std::vector<int32_t> found = rmesh.findSkinWeights();
        size_t missing = 0;
        for (size_t i = 0; i < numVerts; ++i)
        {
            if (found[i] < 0)
            {
                // A zero-weight record keeps blend weight i with vertex i. The log names
                // the first such vertex of the mesh and counts the rest.
                if (missing++ == 0)
                {
                    COOK_LOG_WARNING << "Missing vertex blend weight: " << i;
                }
                vertexBuffer->addBlendWeight(0, 0, 0, 0, 0, 0, 0, 0);
                continue;
            }
            const RSkinWeight& skin = rmesh.m_skinWeights[found[i]];
            vertexBuffer->addBlendWeight(skin.weights[0], skin.weights[1], skin.weights[2], skin.weights[3],
                                         skin.bones[0], skin.bones[1], skin.bones[2], skin.bones[3]);
        }
        if (missing > 1)
        {
            COOK_LOG_WARNING << name << " misses the blend weights of " << missing << " vertices";
        }
        // Influence paths are split like node paths; their order is the bone-index order that the
        // skin records use.
        record.influences.resize(rmesh.m_influenceNames.size());
        for (size_t i = 0; i < rmesh.m_influenceNames.size(); ++i)
            splitPath(rmesh.m_influenceNames[i], record.influences[i].path);
    }

    COOK_LOG_DEBUG << "**rMesh <" << name << "> numverts: " << numVerts;
    for (const Vector3& p : rmesh.m_verts)
        vertexBuffer->addPosition(p.x, p.y, p.z);
    for (const Vector3& n : rmesh.m_vertsN)
        vertexBuffer->addNormal(n.x, n.y, n.z);
    for (const Color4& c : rmesh.m_vertsC)
        vertexBuffer->addColor(c.r, c.g, c.b, c.a);

    COOK_LOG_DEBUG << " numUvSets: " << rmesh.m_mapChannels.size();
    for (const RMeshMapChannel& channel : rmesh.m_mapChannels)
    {
        const size_t set = vertexBuffer->addUvSet();
        COOK_LOG_DEBUG << " numVertsInUV: " << channel.m_mapVerts.size();
        for (const Vector3& uvw : channel.m_mapVerts)
            vertexBuffer->addUv(set, uvw.x, 1.0f - uvw.y);
    }

    // Vertex i uses element i of every array. The arrays are that long once the normal
    // step has unified the mesh; when it could not (too few positions or indices) an
    // element that is missing is left out.
    auto indexIf = [](size_t i, size_t count) { return i < count ? static_cast<int>(i) : -1; };
    // Colors are used only when there is exactly one per vertex, so a partial color array is
    // ignored as a whole, unlike normals and UVs, which are taken per element.
    const bool hasColors = rmesh.m_vertsC.size() == numVerts && numVerts > 0;
    for (size_t i = 0; i < numVerts; ++i)
    {
        Vertex vertex;
        vertex.setPosition(static_cast<int>(i));
        vertex.setNormal(indexIf(i, rmesh.m_vertsN.size()));
        if (hasColors)
            vertex.setColor(static_cast<int>(i));
        if (skinned)
            vertex.setBlendWeight(static_cast<int>(i));
        for (size_t set = 0; set < rmesh.m_mapChannels.size(); ++set)
            vertex.setUv(set, indexIf(i, rmesh.m_mapChannels[set].m_mapVerts.size()));
        vertexBuffer->addVertex(vertex);
    }

    // Indices left over past a multiple of three are dropped: 10 indices give 3 triangles.
    const size_t numPrimitives = rmesh.m_indices.size() / 3;
    COOK_LOG_DEBUG << " numPrimitives: " << numPrimitives;
    for (size_t t = 0; t < numPrimitives; ++t)
        primitiveBuffer->addTriangle(rmesh.m_indices[3 * t + 2], rmesh.m_indices[3 * t + 1], rmesh.m_indices[3 * t]);
    COOK_LOG_DEBUG << " vertexBufferGETCOUNT: " << vertexBuffer->getVertexCount();
    COOK_LOG_DEBUG << "  getPrimitiveCount: " << primitiveBuffer->getPrimitiveCount();

    primitiveBuffer->setName(name + "PrimitiveBuffer");
    vertexBuffer->setName(name + "VertexBuffer");
    Geometry* geometry = new Geometry();
    geometry->setName(name);
    geometry->setPrimitiveBuffer(primitiveBuffer);
    geometry->setVertexBuffer(vertexBuffer);
    // The buffers, and next the geometry, drop the reference new gave them once handed over;
    // record.mesh keeps the mesh's reference, which clearMeshes releases.
    primitiveBuffer->release();
    vertexBuffer->release();
    SceneMesh* mesh = new SceneMesh();
    record.mesh = mesh;
    mesh->setGeometry(geometry);
    geometry->release();
    mesh->setName(name);

    // One group per distinct face material id, in order of first use.
    std::vector<PrimitiveGroup> groups;
    std::vector<int> materialIDsUsed;
    std::unordered_map<int, size_t> groupOfId;
    for (size_t t = 0; t < numPrimitives; ++t)
    {
        // Triangles beyond the face id array fall back to id 0. For ids 5, 2, 5 the groups are id
        // 5 with triangles 0 and 2, then id 2 with triangle 1.
        const int id = t < rmesh.m_faceMatIds.size() ? rmesh.m_faceMatIds[t] : 0;
        auto [it, isNew] = groupOfId.try_emplace(id, groups.size());
        if (isNew)
        {
            groups.emplace_back();
            materialIDsUsed.push_back(id);
        }
        groups[it->second].addPrimitive(static_cast<int>(t));
    }

    // Materials are bound only when the library has an object named like this mesh, such as
    // "mesh0"; otherwise every group stays without a material.
    const int objectIndex = materials.findObject(name);
    COOK_LOG_DEBUG << " matObjID: " << objectIndex;
    if (objectIndex >= 0)
    {
        const std::vector<const GsMaterial*>& set = materials.getMaterials(static_cast<size_t>(objectIndex));
        // If several materials of the object share an id, the first of them serves that id.
        std::unordered_map<int, size_t> firstWithId;
        for (size_t k = 0; k < set.size(); ++k)
            firstWithId.try_emplace(set[k]->id, k);
        for (size_t g = 0; g < groups.size(); ++g)
        {
            COOK_LOG_DEBUG << "  materialIDsUsed[" << g << "]: " << materialIDsUsed[g];
            COOK_LOG_DEBUG << "    (*theseGsMats).size(): " << set.size();
            auto found = firstWithId.find(materialIDsUsed[g]);
            if (found == firstWithId.end())
            {
                COOK_LOG_DEBUG << "     HAS NO MATERIAL!!!!!";
                continue;
            }
            const GsMaterial* gsMaterial = set[found->second];
            COOK_LOG_DEBUG << "   gsMatID[" << found->second << "]: " << gsMaterial->name;
            // operator[] inserts a null slot the first time a material is seen, so each Material
            // is built once and then found again by later groups and meshes.
            Material*& material = materialMap[gsMaterial];
            if (material)
            {
                COOK_LOG_DEBUG << "     MATCHING MATERIAL FOUND!";
            }
            else
            {
                material = new Material();
                material->setName(gsMaterial->name);
                material->setAttribute("kelo_FxFileName", AttributeValue(gsMaterial->fxFileName));
                for (size_t i = 0; i < gsMaterial->textures.size(); ++i)
                    material->setAttribute("kelo_FxTexture" + std::to_string(i), AttributeValue(gsMaterial->textures[i]));
                material->setAttribute("kelo_TechniqueName", AttributeValue(gsMaterial->techniqueName));
                material->setAttribute("kelo_NumFxTextures",
                                       AttributeValue(static_cast<int32_t>(gsMaterial->textures.size())));
                material->setFromMaterialFile(true);
            }
            groups[g].setMaterial(material);
        }
    }
    for (const PrimitiveGroup& group : groups)
        mesh->addPrimitiveGroup(group);
    return 0;
}

void SceneParse::buildHierarchy()
{
    // With no root or no records there is no tree and nothing to link.
    if (!m_scene.getRoot() || m_nodeRecords.empty())
        return;
    for (size_t r = 0; r < m_nodeRecords.size(); ++r)
    {
        const std::vector<std::string>& path = m_nodeRecords[r].path;
        // Each path has at least one component, so dropping the last one is always valid; records
        // with the same parent path are kept in file order.
        const std::vector<std::string> parentPath(path.begin(), path.end() - 1);
        m_childRecords[parentPath].push_back(r);
    }
    m_built.assign(m_nodeRecords.size(), false);
    // Only record 0 and the records whose paths extend its path are reached. Other records,
    // including any others with record 0's path, are not built.
    buildNode(0, m_scene.getRoot());
    // Linking comes last because the bone lookup walks the built tree.
    performInfluenceLink();
}

// Children of a record are the records whose path extends its path by one component,
// in file order. Each record is built once: with several records of one path, the
// children go under the first one built.
void SceneParse::buildNode(size_t recordIndex, SceneNode* parent)
{
    m_built[recordIndex] = true;
    const SceneNodeRecord& record = m_nodeRecords[recordIndex];
    SceneNode* node = nullptr;
    switch (record.kind)
    {
    case SceneNodeRecord::Transform:
        node = parseTransform(record, parent);
        break;
    case SceneNodeRecord::MeshInstance:
        node = parseMeshInst(record, parent);
        break;
    case SceneNodeRecord::Joint:
        node = parseJoint(record, parent);
        break;
    case SceneNodeRecord::Locator:
        node = parseLocator(record, parent);
        break;
    default:
        return; // no node, so its subtree has no place
    }
    auto children = m_childRecords.find(record.path);
    if (children == m_childRecords.end())
        return;
    for (size_t child : children->second)
    {
        if (!m_built[child])
            buildNode(child, node);
    }
}

SceneNode* SceneParse::parseTransform(const SceneNodeRecord& record, SceneNode* parent)
{
    UtilTransformNode* node = new UtilTransformNode();
    // A keyless record uses its static transform together with a zero key.
    if (record.keys.empty())
    {
        addZeroKey(node);
        node->setLocalMatrix(record.staticTransform);
    }
    else
    {
        addKeys(record, node);
        // The file has no static transform for a record with keys: key 0 stands in.
        node->setLocalMatrix(matrixOfKey(record.keys[0]));
    }
    node->setName(lastComponent(record));
    parent->addChild(node);
    node->release();
    return node;
}

SceneNode* SceneParse::parseLocator(const SceneNodeRecord& record, SceneNode* parent)
{
    // The transform is returned, so children of a locator record hang under the transform, beside
    // the locator node.
    SceneNode* transform = parseTransform(record, parent);
    UtilLocatorNode* locator = new UtilLocatorNode(Vector3(0, 0, 0));
    locator->setName(lastComponent(record));
    transform->addChild(locator);
    locator->release();
    return transform;
}

SceneNode* SceneParse::parseJoint(const SceneNodeRecord& record, SceneNode* parent)
{
    UtilJointNode* joint = new UtilJointNode();
    joint->setName(lastComponent(record));
    // Unlike parseTransform, this sets no local matrix; the joint's transform comes only from its
    // keys.
    if (record.keys.empty())
    {
        COOK_LOG_WARNING << "ERROR! JOINT NODES MUST HAVE ATLEAST 1 KEY!";
        addZeroKey(joint);
    }
    else
    {
        addKeys(record, joint);
    }
    parent->addChild(joint);
    joint->release();
    return joint;
}

SceneNode* SceneParse::parseMeshInst(const SceneNodeRecord& record, SceneNode* parent)
{
    SceneNode* transform = parseTransform(record, parent);
    COOK_LOG_DEBUG << "  parseMeshInst()" << lastComponent(record);
    // An out-of-range meshIndex or a null mesh leaves only the transform, with a warning.
    const bool inRange = record.meshIndex >= 0 && static_cast<size_t>(record.meshIndex) < m_meshRecords.size();
    if (inRange && m_meshRecords[record.meshIndex].mesh)
    {
        const SceneMeshRecord& meshRecord = m_meshRecords[record.meshIndex];
        UtilMeshNode* meshNode = new UtilMeshNode();
        meshNode->setName(lastComponent(record));
        meshNode->setMesh(meshRecord.mesh);
        transform->addChild(meshNode);
        meshNode->release();
        // Only skinned meshes have influence paths, so only they are queued for linking.
        if (!meshRecord.influences.empty())
            addInfluenceLink(meshNode, &meshRecord.influences);
        return transform;
    }
    COOK_LOG_WARNING << "ERROR! Unable to gather utilMeshNode!";
    return transform;
}

void SceneParse::addInfluenceLink(UtilMeshNode* meshNode, const std::vector<SceneNodeRecord>* paths)
{
    COOK_LOG_DEBUG << "addInfluenceLink()";
    if (paths->empty())
        return;
    // The stored pointer to a record's influence vector stays valid because m_meshRecords is not
    // resized until the next resetScene, which clears these links as well.
    m_linkMeshes.push_back(meshNode);
    m_linkPaths.push_back(paths);
}

// Influence objects are appended in the file's order, so the bone indices of the skin
// records index the mesh node's influence list. Names match ignoring case. A path that
// is not found keeps its slot, empty, so the indices after it still name their bones.
void SceneParse::performInfluenceLink()
{
    COOK_LOG_DEBUG << "performInfluenceLink()";
    // One index serves all meshes, so each parent's children are listed once however many bone
    // paths pass through it.
    ChildIndex children;
    for (size_t link = 0; link < m_linkMeshes.size(); ++link)
    {
        size_t missing = 0;
        for (const SceneNodeRecord& influence : *m_linkPaths[link])
        {
            // Each influence path is walked from the root, one child per component; the first
            // unmatched component leaves node null.
            SceneNode* node = m_scene.getRoot();
            for (const std::string& component : influence.path)
            {
                node = children.find(node, component);
                if (!node)
                    break;
            }
            if (!node && missing++ == 0)
            {
                COOK_LOG_WARNING << "BONE NOT FOUND! ";
            }
            m_linkMeshes[link]->addInfluenceObject(node);
        }
        // Once per mesh, however many of its influences are missing.
        if (missing > 1)
        {
            COOK_LOG_WARNING << "Mesh node " << m_linkMeshes[link]->getName() << " misses " << missing
                             << " of its bones";
        }
    }
}
