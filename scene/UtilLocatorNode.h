/*
 * Declares a branch node whose only state of its own is a position given at construction; with no
 * setter, the position can be chosen only when the node is made.
 */
#pragma once

#include "foundation/math/Vector3.h"
#include "scene/AttributeSet.h"
#include "scene/SceneNode.h"

// A locator: a named point below its transform.
class UtilLocatorNode : public BranchNode, public AttributeSet
{
public:
    inline static const NodeName s_typeName{"UtilLocatorNode"};
    explicit UtilLocatorNode(const Vector3& position = Vector3()) : m_position(position) {}
    const NodeName* getTypeName() const override { return &s_typeName; }
    const Vector3& getPosition() const { return m_position; }

private:
    Vector3 m_position;
};
