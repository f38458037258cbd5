#include "export/templates/TemplateRotation.h"

#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// atan2 in degrees, 0 when both values are too small to give a direction (atan2 of
// signed zeros would otherwise turn a plain matrix by 180 degrees).
float angle(float y, float x)
{
    if (std::fabs(y) < FLT_EPSILON && std::fabs(x) < FLT_EPSILON)
        return 0;
    return std::atan2(y, x) * kDegreesPerRadian;
}

} // namespace

Vector3 templateRotationAngles(const Matrix& m)
{
    float a = 0;
    float b = 0;
    float c = 0;
    const float m21 = m(2, 1);
    if (m21 >= 1)
    {
        a = angle(m(0, 2), m(0, 0));
        b = 90;
    }
    else if (m21 <= -1)
    {
        a = -angle(m(0, 2), m(0, 0));
        b = -90;
    }
    else
    {
        a = angle(-m(0, 1), m(1, 1));
        b = std::asin(m21) * kDegreesPerRadian;
        c = angle(-m(2, 0), m(2, 2));
    }
    return {-a, -b, -c};
}
