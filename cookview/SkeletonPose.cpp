/*
 * Builds each bone's world matrix in one pass over the bones, chaining its key matrix onto its
 * parent's world matrix.
 */
#include "cookview/SkeletonPose.h"

#include "export/animation/KeyMatrix.h"

std::vector<Matrix4> skeletonWorldMatrices(std::span<const SkeletonFileBone> bones)
{
    std::vector<Matrix4> world(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
    {
        const Matrix4 local = keyMatrix(bones[i].rotation, bones[i].position);
        const uint16_t parent = bones[i].parent;
        // A parent index that is not below i, as a root has, leaves the local matrix as the world
        // matrix. Otherwise world[parent] has already been filled in.
        world[i] = parent < i ? local * world[parent] : local;
    }
    return world;
}
