#pragma once

#include "scene/SceneFileWriter.h"
#include "scenebuild/AxisConversion.h"
#include "scenebuild/MaterialSidecar.h"
#include "scenebuild/NodeNames.h"
#include "scenebuild/NodePoses.h"
#include "scenebuild/SceneBuildOptions.h"
#include "scenebuild/TreeCheck.h"

#include <assimp/scene.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// What the converter needs to know about the source beyond the imported scene.
struct SourceTraits
{
    // Skin offsets start from the mesh node's own frame (FBX) rather than the world's.
    bool skinsFromMeshNode = false;
};

// Turns an imported scene into scene-file records and the material file. Node names pass
// through (marker names steer the export); "|" in a name becomes "_" and a name that a
// sibling already has (ignoring case) gets "_2", "_3", ... so every path names one node.
//
// Joints are the bones of the file's skins and the nodes between them; without skins,
// the nodes without meshes below a skeleton or animation marker that are not part of the
// marker tree. Their keys are relative to the nearest joint above them (or to the
// scene's top node), so transforms between them are folded in; skinned and skeleton
// scenes get the skins' bind pose as their one key, which is the pose the skinned
// vertices are written in.
class SceneConverter
{
public:
    SceneConverter(const aiScene& scene, const SceneBuildOptions& options, const MaterialSidecar& sidecar,
                   const SourceTraits& traits);

    // Plans the tree to write. clip: the animation whose keys joints and animated nodes
    // get, -1 for none. False with a message when the scene cannot be written (a path too
    // long for the reader, an animation too long to sample, nothing of the kind asked
    // for); warnings collect what was left out.
    bool plan(int clip, std::string& error, std::vector<std::string>& warnings);
    // The planned tree.
    std::vector<TreeEntry> tree() const;
    // Writes the planned tree.
    void write(SceneFileWriter& sceneFile, MaterialFileWriter& materialFile, std::vector<std::string>& warnings);

private:
    enum class Role
    {
        Transform,
        Joint,
        Mesh,
        Locator,
    };
    struct Planned
    {
        const aiNode* node; // null for a node of the marker tree the converter adds
        std::string path;
        aiMatrix4x4 local;
        Role role;
        int boneParent; // the planned joint this joint's keys are relative to, -1 for the top
    };

    void selectJoints();
    bool planFromNames(std::vector<std::string>& warnings, std::string& error);
    bool planKind(std::string& error, std::vector<std::string>& warnings);
    bool planLayout(std::string& error, std::vector<std::string>& warnings);
    bool add(const aiNode* node, const std::string& parentPath, const std::string& name, const aiMatrix4x4& local,
             Role role, int boneParent, std::string& error);
    bool planNode(const aiNode& node, const std::string& parentPath, const aiMatrix4x4& local, int boneParent,
                  SiblingNames& siblingNames, std::string& error);
    bool planJoints(const aiNode& node, const std::string& parentPath, int boneParent,
                    SiblingNames& siblingNames, std::string& error);
    Role roleOf(const aiNode& node) const;
    bool isSkinned(const aiNode& node) const;
    bool prepareAnimation(int clip, std::string& error);
    void prepareBindPose();
    std::vector<SceneNodeKey> jointKeys(size_t index);
    std::vector<SceneNodeKey> sampleKeys(const Planned& planned, const aiNodeAnim* channel) const;
    void writeNode(size_t index, int32_t kind, int32_t meshIndex, SceneFileWriter& sceneFile);
    bool writeMesh(size_t index, int32_t meshIndex, SceneFileWriter& sceneFile, MaterialFileWriter& materialFile,
                   std::vector<std::string>& warnings);
    void writeMaterials(const std::vector<unsigned>& materials, MaterialFileWriter& materialFile) const;
    std::string pathOfBone(const std::string& name, std::vector<std::string>& warnings) const;

    const aiScene& m_scene;
    const SceneBuildOptions& m_options;
    const MaterialSidecar& m_sidecar;
    const SourceTraits& m_traits;
    AxisConversion m_axes;
    // The kind the written tree is for: the option, or the marker's name.
    SceneKind m_kind;
    std::set<const aiNode*> m_joints;
    std::set<const aiNode*> m_skinJoints;
    // Joints whose bind pose a skin gave.
    std::set<const aiNode*> m_bound;
    // Meshes without skin written into a skinned mesh, each bound whole to the joint
    // above it.
    std::map<const aiNode*, const aiNode*> m_rigidJoint;
    std::map<std::string, const aiNode*> m_nodesByName;
    std::vector<Planned> m_nodes;
    std::map<const aiNode*, std::string> m_paths;
    // The frame the top written node stands in; root joints' keys and skinned vertices
    // are relative to it.
    RigidPose m_top;
    std::map<std::string, const aiNodeAnim*> m_channels;
    NodePoses m_poses{m_channels};
    size_t m_frameCount = 1;
    double m_ticksPerFrame = 0;
};
