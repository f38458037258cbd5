#pragma once

#include "export/animation/SkeletonBone.h"
#include "export/animation/SkeletonFile.h"

#include <span>
#include <vector>

// Each bone's transform in the skeleton's space at its stored key (row vectors: its own
// key matrix times its parent's world matrix). The reader guarantees parents come first.
std::vector<Matrix4> skeletonWorldMatrices(std::span<const SkeletonFileBone> bones);

// The translation row of a row-vector matrix.
inline Vector3 matrixPosition(const Matrix4& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}
