#pragma once

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <assimp/quaternion.h>
#include <assimp/scene.h>
#include <assimp/vector3.h>

#include <map>
#include <string>
#include <unordered_map>

// A node's place in the source's world frame without its scale: the game's keys carry
// rotations and positions only, so scale is baked into positions instead.
struct RigidPose
{
    aiQuaternion rotation;
    aiVector3D position;
};

RigidPose rigidPoseOf(const aiMatrix4x4& global);
aiMatrix4x4 matrixOf(const RigidPose& pose);
// child in the frame of parent, as a local transform without scale.
aiMatrix4x4 relativePose(const RigidPose& parent, const RigidPose& child);

// World transforms of source nodes, worked out once per node and pose: at rest, at a time
// of an animation, or in the pose the skins were bound in.
class NodePoses
{
public:
    // channels: the animated nodes by name.
    explicit NodePoses(const std::map<std::string, const aiNodeAnim*>& channels) : m_channels(channels) {}

    // The node's local transform at ticks (its rest transform without a channel).
    aiMatrix4x4 local(const aiNode& node, double ticks) const;
    // Globals at ticks of the animation; a new time forgets the previous one's.
    const aiMatrix4x4& animated(const aiNode& node, double ticks);
    const aiMatrix4x4& rest(const aiNode& node);

    // The global a skin binds the node in (a node no skin names follows its parent's
    // bind pose with its rest transform).
    void setBindGlobal(const aiNode& node, const aiMatrix4x4& global) { m_bind[&node] = global; }
    const aiMatrix4x4& bind(const aiNode& node);

private:
    enum class Pose
    {
        Rest,
        Animated,
        Bind,
    };
    const aiMatrix4x4& global(const aiNode& node, Pose pose, std::unordered_map<const aiNode*, aiMatrix4x4>& cache);

    const std::map<std::string, const aiNodeAnim*>& m_channels;
    std::unordered_map<const aiNode*, aiMatrix4x4> m_rest;
    std::unordered_map<const aiNode*, aiMatrix4x4> m_animated;
    std::unordered_map<const aiNode*, aiMatrix4x4> m_bind;
    double m_ticks = -1;
};
