/*
 * Checks that keyMatrix and quaternionFromMatrix invert each other for rotations that reach each
 * branch of the matrix-to-quaternion conversion, and that a matrix without a usable rotation gives
 * the identity. It also checks that rigidInverse undoes a key matrix that keeps its translation in
 * the fourth row.
 */
#include "export/animation/KeyMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

void expectNear(const Quaternion& actual, const Quaternion& expected, const char* what)
{
    // Components are compared by index with a 1e-6 tolerance, so q and -q count as different
    // rotations.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " component " << i;
}

} // namespace

TEST(KeyMatrix, QuaternionRoundTripsThroughEveryBranch)
{
    const float h = 0.70710677f;
    const struct
    {
        const char* what;
        Quaternion rotation;
    } cases[] = {
        {"identity", Quaternion()},
        {"quarter turn about z (positive trace)", Quaternion(0, 0, h, h)},
        {"half turn about x (largest diagonal 0)", Quaternion(1, 0, 0, 0)},
        {"half turn about y (largest diagonal 1)", Quaternion(0, 1, 0, 0)},
        {"half turn about z (largest diagonal 2)", Quaternion(0, 0, 1, 0)},
        {"near half turn about a slanted axis", Quaternion(0.48f, -0.6f, 0.64f, 0.0f)},
    };
    for (const auto& c : cases)
        expectNear(quaternionFromMatrix(keyMatrix(c.rotation, Vector3(4, 5, 6))), c.rotation, c.what);

    // A block without a usable rotation in it gives the identity.
    Matrix4 broken = Matrix4::identity();
    broken.m[0][0] = NAN;
    EXPECT_EQ(quaternionFromMatrix(broken), Quaternion());
}

TEST(KeyMatrix, RigidInverseUndoesTheKey)
{
    const Matrix4 key = keyMatrix(Quaternion(0.48f, -0.6f, 0.64f, 0.0f), Vector3(1, -2, 3));
    // The product must be the identity within 1e-6 at every entry.
    const Matrix4 product = key * rigidInverse(key);
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
    // Translation in the fourth row, last column (0, 0, 0, 1).
    EXPECT_EQ(key.m[3][0], 1.0f);
    EXPECT_EQ(key.m[3][2], 3.0f);
    EXPECT_EQ(key.m[0][3], 0.0f);
    EXPECT_EQ(key.m[3][3], 1.0f);
}
