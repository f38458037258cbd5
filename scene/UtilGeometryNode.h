#pragma once

#include "scene/AttributeSet.h"
#include "scene/SceneNode.h"

#include <vector>

class SharedObject;

// A leaf carrying geometry, with the nodes that deform it in skin bone-index order.
class UtilGeometryNode : public LeafNode, public AttributeSet
{
public:
    // The geometry object the node carries (a UtilMeshNode's SceneMesh), or null.
    virtual SharedObject* getGeometryObject() const = 0;

    size_t getInfluenceObjectCount() const { return m_influenceObjects.size(); }
    // Appends the node (adding a reference) and returns its index.
    size_t addInfluenceObject(SceneNode* node);
    SceneNode* getInfluenceObject(size_t index) const;
    void setInfluenceObject(size_t index, SceneNode* node);

protected:
    ~UtilGeometryNode() override;

private:
    std::vector<SceneNode*> m_influenceObjects;
};
