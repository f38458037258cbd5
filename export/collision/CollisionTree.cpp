/*
 * Writes the tree block: the root box, the node count and each node's split, flags and children,
 * then the face-index count and each index as u16.
 */
#include "export/collision/CollisionTree.h"

#include "foundation/OutStream.h"

#include <cassert>

void CollisionTree::write(OutStream& out) const
{
    out << boxMin.x << boxMin.y << boxMin.z << boxMax.x << boxMax.y << boxMax.z;
    out << static_cast<uint32_t>(nodes.size());
    for (const CollisionTreeNode& node : nodes)
        out << node.split << node.flags << node.children[0] << node.children[1];
    out << static_cast<uint32_t>(faceIndexes.size());
    for (uint32_t index : faceIndexes)
    {
        assert(index <= 0xFFFF);
        out << static_cast<uint16_t>(index);
    }
}
