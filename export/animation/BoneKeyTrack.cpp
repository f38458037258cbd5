/*
 * Gives the key track a bone's node is sampled from, and its label in artist texts; joints and
 * transforms are their own tracks.
 */
#include "export/animation/BoneKeyTrack.h"

#include "scene/UtilJointNode.h"
#include "scene/UtilTransformNode.h"

const KeyTrack* boneKeyTrack(const SceneNode* node)
{
    if (const UtilJointNode* joint = exactKind<UtilJointNode>(node))
        return joint;
    if (const UtilTransformNode* transform = exactKind<UtilTransformNode>(node))
        return transform;
    return nullptr;
}

std::string describeBoneNode(const SceneNode* node)
{
    if (!node)
        return "A bone without node";
    // Any node not a joint is labelled a transform node.
    return (exactKind<UtilJointNode>(node) ? "Joint " : "Transform node ") + node->getName();
}
