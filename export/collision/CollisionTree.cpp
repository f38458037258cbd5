#include "export/collision/CollisionTree.h"

#include "foundation/OutStream.h"

void CollisionTree::write(OutStream& out) const
{
    out << boxMin.x << boxMin.y << boxMin.z << boxMax.x << boxMax.y << boxMax.z;
    out << static_cast<uint32_t>(nodes.size());
    for (const CollisionTreeNode& node : nodes)
        out << node.split << node.flags << node.children[0] << node.children[1];
    out << static_cast<uint32_t>(faceIndexes.size());
    for (uint16_t index : faceIndexes)
        out << index;
}
