#pragma once

#include "foundation/math/Matrix.h"

// The rotation an object template script gives a child template: Euler angles in
// degrees read from the rotation rows of the child's transform, negated, in the order
// the script's setRotation takes them. Rows whose third row's second value reaches ±1
// (gimbal lock) put the whole turn into the first angle.
Vector3 templateRotationAngles(const Matrix& transform);
