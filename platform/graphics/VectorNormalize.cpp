/*
 * Divides each component by the length taken in double precision, and returns the zero vector when
 * that length is zero or not finite.
 */
#include "platform/graphics/VectorNormalize.h"

#include <cmath>

Vector3 normalizeVector(const Vector3& v)
{
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0 || !std::isfinite(length))
        return {};
    return {float(x / length), float(y / length), float(z / length)};
}
