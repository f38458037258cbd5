#pragma once

#include "foundation/InStream.h"
#include "foundation/math/Matrix.h"
#include "foundation/math/Quaternion.h"
#include "scene/Scene.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GsMaterial;
class Material;
class MaterialLibrary;
class RecordReader;
class SceneMesh;
class UtilJointNode;
class UtilMeshNode;
class UtilTransformNode;

// One key of a node record as the file stores it.
struct SceneNodeKey
{
    Quaternion rotation;
    Vector3 translation;
};
static_assert(sizeof(SceneNodeKey) == 28);

// A node record: the path split at "|", what kind of node it makes and its transform.
struct SceneNodeRecord
{
    enum Kind : int32_t
    {
        MeshInstance = 0,
        Locator = 1,
        Transform = 2,
        Joint = 3,
    };
    static constexpr int32_t AnimatedFlag = 1;

    std::vector<std::string> path;
    int32_t kind = 0;
    int32_t meshIndex = 0;
    int32_t flags = 0;
    int32_t keyCount = 0;
    Matrix staticTransform;
    std::vector<SceneNodeKey> keys;
};

// A loaded mesh and the paths of the nodes that influence it (bone-index order).
struct SceneMeshRecord
{
    SceneMesh* mesh = nullptr;
    std::vector<SceneNodeRecord> influences; // only their paths are used
};

// Reads a scene file and its material file into a Scene: meshes become SceneMeshes
// bound to the material file's materials, node records a tree of nodes hung together by
// their paths, and skinned meshes are linked to the nodes that influence them.
class SceneParse
{
public:
    // Registers every node kind with the NodeFactory.
    SceneParse();
    ~SceneParse();
    SceneParse(const SceneParse&) = delete;
    SceneParse& operator=(const SceneParse&) = delete;

    // 0 on success; -1 when the file cannot be read (an Error log line names the file,
    // the byte offset and what was wrong). A missing scene or material file trips the
    // file-opening assertion.
    int parseFile(const std::string& path);
    // As parseFile for scene bytes from a stream with an already parsed material
    // library; name stands for the file in messages and names the root node.
    int parseStream(InStream& stream, const std::string& name, const MaterialLibrary& materials);

    Scene& getScene() { return m_scene; }
    // Why the last parse returned -1: "Scene file <name>: " and what was wrong.
    const std::string& getError() const { return m_error; }

    // "a|b|c" gives a, b and c; a "|" at the first character does not split; "a||b"
    // gives a, an empty component and b.
    static void splitPath(const std::string& text, std::vector<std::string>& components);

private:
    void resetScene(const std::string& name);
    int loadFromFile(const std::string& path);
    int loadFromStream(InStream& stream, const std::string& name, const MaterialLibrary& materials);
    int load_RMesh(SceneMeshRecord& record, RecordReader& in, const std::string& name,
                   const MaterialLibrary& materials, std::map<const GsMaterial*, Material*>& materialMap);
    int readNodeRecord(SceneNodeRecord& record, RecordReader& in);
    void buildHierarchy();
    void buildNode(size_t recordIndex, SceneNode* parent);
    SceneNode* parseTransform(const SceneNodeRecord& record, SceneNode* parent);
    SceneNode* parseLocator(const SceneNodeRecord& record, SceneNode* parent);
    SceneNode* parseJoint(const SceneNodeRecord& record, SceneNode* parent);
    SceneNode* parseMeshInst(const SceneNodeRecord& record, SceneNode* parent);
    void addInfluenceLink(UtilMeshNode* meshNode, const std::vector<SceneNodeRecord>* paths);
    void performInfluenceLink();
    void clearMeshes();

    std::vector<SceneMeshRecord> m_meshRecords;
    std::vector<SceneNodeRecord> m_nodeRecords;
    // Children of each path (the full component list), as record indices in file order.
    std::map<std::vector<std::string>, std::vector<size_t>> m_childRecords;
    std::vector<bool> m_built;
    Scene m_scene;
    std::vector<UtilMeshNode*> m_linkMeshes;
    std::vector<const std::vector<SceneNodeRecord>*> m_linkPaths;
    std::string m_error;
};
