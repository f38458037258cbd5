#pragma once

#include "scene/AttributeSet.h"
#include "scene/SceneNode.h"

#include <vector>

class SharedObject;

// A leaf carrying geometry, with the nodes that deform it in skin bone-index order. A
// slot may be empty (null): an influence the scene named but did not hold keeps its
// place, so the bone indices after it still name the right nodes.
class UtilGeometryNode : public LeafNode, public AttributeSet
{
public:
    // The geometry object the node carries (a UtilMeshNode's SceneMesh), or null.
    virtual SharedObject* getGeometryObject() const = 0;

    size_t getInfluenceObjectCount() const { return m_influenceObjects.size(); }
    // Appends the node (adding a reference), or an empty slot for null, and returns its
    // index.
    size_t addInfluenceObject(SceneNode* node);
    // Null for an empty slot.
    SceneNode* getInfluenceObject(size_t index) const;
    void setInfluenceObject(size_t index, SceneNode* node);
    // Empties the slot, releasing its node.
    void releaseInfluenceObject(size_t index);

protected:
    ~UtilGeometryNode() override;

private:
    std::vector<SceneNode*> m_influenceObjects;
};
