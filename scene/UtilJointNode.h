#pragma once

#include "scene/AttributeSet.h"
#include "scene/KeyTrack.h"
#include "scene/SceneNode.h"

// A skeleton joint: attributes ("anim_export") and a key track.
class UtilJointNode : public BranchNode, public AttributeSet, public KeyTrack
{
public:
    inline static const NodeName s_typeName{"UtilJointNode"};
    const NodeName* getTypeName() const override { return &s_typeName; }
};
