#pragma once

#include "scene/AttributeSet.h"
#include "scene/SceneNode.h"

#include <vector>

// A level-of-detail switch: one distance per gap between consecutive children.
class UtilLodNode : public BranchNode, public AttributeSet
{
public:
    inline static const NodeName s_typeName{"UtilLodNode"};
    const NodeName* getTypeName() const override { return &s_typeName; }

    // Each call first sizes the distance list to child count - 1 (new entries 0).
    size_t getLodDistanceCount();
    void setLodDistance(size_t index, float distance);
    float getLodDistance(size_t index);

private:
    void fitDistances();

    std::vector<float> m_distances;
};
