/*
 * Builds world transforms of source nodes in three poses, each with its own cache keyed by node,
 * plus helpers that split a transform into rotation and position and rebuild it without scale.
 * Globals given to setBindGlobal seed the bind cache, so they must be set before bind is asked for
 * any node below them.
 */
#include "scenebuild/NodePoses.h"

#include "scenebuild/AnimationSampling.h"

#include <assimp/types.h> // the matrix and quaternion operations

#include <vector>

RigidPose rigidPoseOf(const aiMatrix4x4& global)
{
    aiVector3D scaling;
    RigidPose pose;
    global.Decompose(scaling, pose.rotation, pose.position);
    // The scale Decompose returns is dropped here.
    pose.rotation.Normalize();
    return pose;
}

aiMatrix4x4 matrixOf(const RigidPose& pose)
{
    return aiMatrix4x4(aiVector3D(1, 1, 1), pose.rotation, pose.position);
}

aiMatrix4x4 relativePose(const RigidPose& parent, const RigidPose& child)
{
    aiQuaternion inverse = parent.rotation;
    // The conjugate inverts only a unit rotation, so both rotations are taken as normalised, as
    // rigidPoseOf leaves them.
    inverse.Conjugate();
    aiQuaternion rotation = inverse * child.rotation;
    return aiMatrix4x4(aiVector3D(1, 1, 1), rotation.Normalize(), inverse.Rotate(child.position - parent.position));
}

aiMatrix4x4 NodePoses::local(const aiNode& node, double ticks) const
{
    auto found = m_channels.find(node.mName.C_Str());
    return found == m_channels.end() ? node.mTransformation : sampleChannel(*found->second, ticks, node.mTransformation);
}

const aiMatrix4x4& NodePoses::animated(const aiNode& node, double ticks)
{
    // References returned for one time stay valid until a call with another time clears the cache.
    if (ticks != m_ticks)
        m_animated.clear();
    m_ticks = ticks;
    return global(node, Pose::Animated, m_animated);
}

const aiMatrix4x4& NodePoses::rest(const aiNode& node)
{
    return global(node, Pose::Rest, m_rest);
}

const aiMatrix4x4& NodePoses::bind(const aiNode& node)
{
    return global(node, Pose::Bind, m_bind);
}

// Walks up to the first node whose global is known (deep trees must not recurse), then
// down again.
const aiMatrix4x4& NodePoses::global(const aiNode& node, Pose pose, std::unordered_map<const aiNode*, aiMatrix4x4>& cache)
{
    std::vector<const aiNode*> chain;
    const aiNode* at = &node;
    while (at && !cache.count(at))
    {
        chain.push_back(at);
        at = at->mParent;
    }
    // The top of the chain starts from the cached global above it, or from identity past the root.
    aiMatrix4x4 parent = at ? cache[at] : aiMatrix4x4();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const aiNode& current = **it;
        parent = parent * (pose == Pose::Animated ? local(current, m_ticks) : current.mTransformation);
        cache[&current] = parent;
    }
    return cache[&node];
}
