#pragma once

// The matrix conversions of skeleton and animation export, in the row-vector
// convention of SkeletonBone.h.

#include "export/animation/SkeletonBone.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vector3.h"

// Rotation block from the quaternion (Quaternion::toMatrix3), fourth row the position,
// last column (0, 0, 0, 1).
Matrix4 keyMatrix(const Quaternion& rotation, const Vector3& position);

// The inverse of a matrix whose rotation block has no scale: transposed rotation,
// translation -(t · R^T).
Matrix4 rigidInverse(const Matrix4& m);

// The unit quaternion of a rotation block; a block that yields a length below 2^-23
// gives the identity.
Quaternion quaternionFromMatrix(const Matrix4& m);
