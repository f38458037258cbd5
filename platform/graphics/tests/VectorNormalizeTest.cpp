/*
 * Checks normalizeVector on ordinary directions, zero of either sign, components whose squares
 * would underflow or overflow in float, and infinite or NaN input, allowing 1e-6 per component;
 * the expected result is a unit vector, or all zeros when no direction can be formed.
 */
#include "platform/graphics/VectorNormalize.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VectorNormalize, UnitForAnyFiniteDirectionZeroOtherwise)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float denormal = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.0f, 0, 0}, {0, 0, 0}},
        // Squaring these in single precision would lose them or overflow.
        {{denormal, 0, 0}, {1, 0, 0}},
        {{3e38f, 0, -3e38f}, {0.70710677f, 0, -0.70710677f}},
        {{inf, 0, 0}, {0, 0, 0}},
        {{nan, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector3 out = normalizeVector(c.in);
        EXPECT_NEAR(out.x, c.out.x, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(out.y, c.out.y, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(out.z, c.out.z, 1e-6f) << c.in.x << " " << c.in.y << " " << c.in.z;
    }
}
