#pragma once

#include "foundation/math/Vector3.h"

// Whether the triangle (a, b, c) and the axis-aligned box given by its centre and
// half-size share a point, touching included. Separating-axis test after Akenine-Moller,
// "Fast 3D Triangle-Box Overlap Testing" (2001): the three box axes, the triangle's
// plane and the nine cross products of box axes with triangle edges.
bool triangleOverlapsBox(const Vector3& centre, const Vector3& halfSize, const Vector3& a, const Vector3& b,
                         const Vector3& c);
