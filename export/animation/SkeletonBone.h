#pragma once

#include "foundation/math/FixedMatrix.h"

// 16 floats, row-major, row vectors (p·M): the translation stands in the fourth row.
using Matrix4 = TFixedMatrix<float, 4, 4>;

class SceneNode;

// One entry of a skeleton's bone list.
struct SkeletonBone
{
    // The joint of an ordinary or kit bone, the transform of a found mesh bone, null for
    // a mesh bone whose transform was not found. Not owned.
    SceneNode* node = nullptr;
    int parentIndex = -1;  // index in the bone list, -1 for a root bone
    // The node's transform at key 0; identity for mesh bones.
    Matrix4 localMatrix = Matrix4::identity();
    // Ordinary and kit bones: the node's "anim_export" value; mesh bones: node found.
    bool animExport = false;
    bool isMeshBone = false;
    bool isAnchor = false;  // the name contains "right_ullna" or "torus"
};
