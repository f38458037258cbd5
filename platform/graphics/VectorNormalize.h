#pragma once

#include "foundation/math/Vector3.h"

// The unit vector in the direction of v; the zero vector when v has zero length (or a
// component that is not finite), so callers can test for "no direction" without a
// separate length check. The length is taken in double precision: no finite input
// overflows or loses its direction to underflow.
Vector3 normalizeVector(const Vector3& v);
