#pragma once

// The split tree stored with a collision mesh: interior nodes in pre-order (the root at
// index 0), each with an axis-aligned split plane and two children; a leaf child is a run
// of face indexes in one shared list.

#include "foundation/math/Vector3.h"

#include <cstdint>
#include <vector>

class OutStream;

struct CollisionTreeNode
{
    // flags: bits 0-1 the split axis (0 x, 1 y, 2 z); bit 2 + side: that child is a leaf;
    // bits 16-23 and 24-31: the face counts of leaf children 0 and 1.
    static constexpr uint32_t kLeafBit = 1u << 2;
    static constexpr unsigned kCountShift = 16;

    float split = 0;
    uint32_t flags = 0;
    // Child 0 lies below the plane, child 1 above: an interior child's node index, or a
    // leaf's first position in the face-index list.
    uint32_t children[2] = {0, 0};

    int axis() const { return static_cast<int>(flags & 3u); }
    bool isLeaf(unsigned side) const { return (flags & (kLeafBit << side)) != 0; }
    uint32_t leafCount(unsigned side) const { return (flags >> (kCountShift + 8 * side)) & 0xFFu; }
};
static_assert(sizeof(CollisionTreeNode) == 16);

struct CollisionTree
{
    Vector3 boxMin;  // the box of all vertex positions
    Vector3 boxMax;
    std::vector<CollisionTreeNode> nodes;  // at least one
    std::vector<uint32_t> faceIndexes;  // leaves by node index, then side

    // The tree block: root box, node count and nodes, face-index count and indexes, each
    // in 16 bits (the collision mesh keeps its faces within what they name).
    void write(OutStream& out) const;
};
