/*
 * Every accessor first refits the distance list to the current child count, so children added or
 * removed between calls are picked up lazily.
 */
#include "scene/UtilLodNode.h"

#include "foundation/Assert.h"

void UtilLodNode::fitDistances()
{
    // Zero children yield an empty list rather than count - 1; resizing keeps the existing
    // distances and drops only trailing ones.
    m_distances.resize(getChildCount() > 0 ? getChildCount() - 1 : 0, 0.0f);
}

size_t UtilLodNode::getLodDistanceCount()
{
    fitDistances();
    return m_distances.size();
}

void UtilLodNode::setLodDistance(size_t index, float distance)
{
    fitDistances();
    COOK_ASSERT(index < m_distances.size());
    m_distances[index] = distance;
}

float UtilLodNode::getLodDistance(size_t index)
{
    fitDistances();
    COOK_ASSERT(index < m_distances.size());
    return m_distances[index];
}
