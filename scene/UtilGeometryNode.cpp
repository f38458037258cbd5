/*
 * Keeps a geometry node's influence objects as a list of counted node pointers. Each non-null
 * entry holds one reference, taken when it is added or set and dropped when it is released or the
 * node is destroyed. Slots may be null, so an index keeps naming the same bone even when a node is
 * missing.
 */
#include "scene/UtilGeometryNode.h"

#include "foundation/Assert.h"

UtilGeometryNode::~UtilGeometryNode()
{
    for (SceneNode* node : m_influenceObjects)
        if (node)
            node->release();
}

size_t UtilGeometryNode::addInfluenceObject(SceneNode* node)
{
    // Null is stored as is so the slot still exists; the returned index is the new entry's
    // position.
    if (node)
        node->addRef();
    m_influenceObjects.push_back(node);
    return m_influenceObjects.size() - 1;
}

SceneNode* UtilGeometryNode::getInfluenceObject(size_t index) const
{
    COOK_ASSERT(index < m_influenceObjects.size());
    return m_influenceObjects[index];
}

void UtilGeometryNode::setInfluenceObject(size_t index, SceneNode* node)
{
    COOK_ASSERT(index < m_influenceObjects.size());
    COOK_ASSERT(node != nullptr);
    // The new node is referenced before the old one is released, so setting the same node again
    // never drops its count to zero.
    node->addRef();
    if (m_influenceObjects[index])
        m_influenceObjects[index]->release();
    m_influenceObjects[index] = node;
}

void UtilGeometryNode::releaseInfluenceObject(size_t index)
{
    COOK_ASSERT(index < m_influenceObjects.size());
    if (m_influenceObjects[index])
        m_influenceObjects[index]->release();
    // The slot stays, empty, so the indices after it do not shift.
    m_influenceObjects[index] = nullptr;
}
