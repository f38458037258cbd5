/*
 * Checks templateRotationAngles through formatScriptVector, so each expected value is the text the
 * script would carry. The cases cover the gimbal branches, the general branch, and inputs where
 * atan2 would turn signed zeros into 180 degrees.
 */
#include "export/templates/ScriptNumberFormat.h"
#include "export/templates/TemplateRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TemplateRotation, AnglesOfEachBranch)
{
    // In the 30° row set, m(2,1) is -s, so asin gives -30° and the negation writes 30.0000.
    const float s = 0.5f;                  // sin 30°
    const float c = std::sqrt(3.0f) / 2;   // cos 30°
    const struct
    {
        const char* what;
        Vector3 rows[3];
        const char* angles;
    } cases[] = {
        {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "0/0/0"},
        {"quarter turn about y", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, "0/0/90.0000"},
        {"quarter turn about z", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, "90.0000/0/0"},
        {"30 degrees about x", {{1, 0, 0}, {0, c, s}, {0, -s, c}}, "0/30.0000/0"},
        {"looking straight up", {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, "-90.0000/-90.0000/0"},
        {"looking straight down", {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}, "90.0000/90.0000/0"},
        {"scaled past straight up", {{2, 0, 0}, {0, 0, 2}, {0, 2, 0}}, "0/-90.0000/0"},
        // Values too small to give a direction count as no turn, not as atan2(-0, -0).
        {"tiny first pair", {{1, 1e-9f, 0}, {0, -1e-9f, 0}, {0, 0, 1}}, "0/0/0"},
        {"tiny last pair", {{1, 0, 0}, {0, 1, 0}, {-1e-9f, 0, -1e-9f}}, "0/0/0"},
        {"tiny gimbal pair", {{-1e-9f, 0, 1e-9f}, {0, 0, 1}, {0, 1, 0}}, "0/-90.0000/0"},
    };
    // Each row set becomes a matrix with a zero fourth argument. "scaled past straight up" has
    // m(2,1) equal to 2, so it takes the first gimbal branch without calling asin. atan2(0, 2)
    // gives 0 there, which leads to "0/-90.0000/0".
    for (const auto& t : cases)
        EXPECT_EQ(formatScriptVector(templateRotationAngles(Matrix(t.rows[0], t.rows[1], t.rows[2], {}))), t.angles)
            << t.what;
}

TEST(TemplateRotation, NotANumberGivesNoCrash)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails both gimbal comparisons, so the general branch runs on NaN input.
    const Vector3 angles = templateRotationAngles(Matrix({nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}, {}));
    // The check only forbids a length above 0.001, and it also passes when the length is NaN.
    EXPECT_FALSE(angles.length() > 0.001f);  // the script then writes no rotation
}
