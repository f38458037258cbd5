/*
 * Tests the math types: Matrix as a rotation with translation applied to points and directions,
 * its 4x4 layout, products and inverse; Matrix3 determinant, inverse, row operations and
 * orthonormalisation; Quaternion axis-angle, matrix, conjugate, product and slerp; and the Vector
 * asserts. The expected values are traced by hand from small rotations and translations, and float
 * results are compared within a tolerance. Out-of-range indexing and normalising a zero vector are
 * checked to end the process with code 255 and to leave their condition in Log.txt.
 */
#include "foundation/math/Matrix.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vector2.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// Compares component by component within 1e-5, because rotations built from float trigonometry are
// not exact.
void expectNear(const Vector3& a, const Vector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}
} // namespace

TEST(Matrix, IdentityAndTranslation)
{
    Matrix identity;
    EXPECT_EQ(identity.transformPoint({4, 5, 6}), Vector3(4, 5, 6));
    Matrix moved;
    moved.setTranslation({1, 2, 3});
    EXPECT_EQ(moved.transformPoint({0, 0, 0}), Vector3(1, 2, 3));
    // The translation moves points but leaves directions alone.
    EXPECT_EQ(moved.transformDirection({0, 1, 0}), Vector3(0, 1, 0));
}

TEST(Matrix, ToMatrix4x4)
{
    // Rows are laid out one after another with a fourth column of 0,0,0,1, and the fourth
    // constructor row (the translation) lands in the last four floats, as the general case shows:
    // 10, 11, 12, 1.
    const std::array<float, 16> identity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Matrix().toMatrix4x4(), identity4);
    Matrix moved;
    moved.setTranslation({1, 2, 3});
    const std::array<float, 16> translated = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    EXPECT_EQ(moved.toMatrix4x4(), translated);
    const Matrix rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    const std::array<float, 16> general = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
    EXPECT_EQ(rows.toMatrix4x4(), general);
}

TEST(Matrix, ProductAppliesRightFactorFirst)
{
    // B rotates 90° about z (x -> y); A translates by (10, 0, 0).
    const Matrix b({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    Matrix a;
    a.setTranslation({10, 0, 0});
    // a*b applies b first: (1,0,0) turns to (0,1,0) and then moves to (10,1,0); b*a instead moves
    // it to (11,0,0) and turns it to (0,11,0).
    expectNear((a * b).transformPoint({1, 0, 0}), {10, 1, 0});
    expectNear((b * a).transformPoint({1, 0, 0}), {0, 11, 0});
    expectNear((a * b).transformPoint({1, 0, 0}), a.transformPoint(b.transformPoint({1, 0, 0})));
}

TEST(Matrix, InverseUndoesTheTransform)
{
    // The first row has length 2, so the inverse is checked on a matrix that also scales and is
    // not orthonormal.
    const Matrix m({0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {3, 4, 5});
    const Vector3 p(1, -2, 7);
    expectNear(m.inverse().transformPoint(m.transformPoint(p)), p);
}

TEST(FixedMatrix, DeterminantRowOperationsAndOrthonormalisation)
{
    Matrix3 m;
    m.m[0][0] = 2;
    m.m[0][1] = 1;
    m.m[1][1] = 3;
    m.m[2][2] = 4;
    // The expected 24 is the product 2·3·4 of the diagonal of this upper-triangular matrix.
    EXPECT_FLOAT_EQ(m.determinant(), 24.0f);
    const Matrix3 product = m * m.inverse();
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-6f);
    m.swapRows(0, 1);
    // After the swap, row 0 is the former row 1, so entry (0,1) is its 3.
    EXPECT_FLOAT_EQ(m(0, 1), 3.0f);
    m.combineRows(1, 0, 2.0f);
    // combineRows(1, 0, 2) adds twice row 0 to row 1: 1 + 2·3 = 7.
    EXPECT_FLOAT_EQ(m(1, 1), 7.0f);
    m.orthonormalize();
    // Orthonormal rows make m times its transpose the identity.
    const Matrix3 gram = m * m.transposed();
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_NEAR(gram(r, c), r == c ? 1.0f : 0.0f, 1e-6f);
}

TEST(Quaternion, AxisAngleRoundTripAndRotationMatrix)
{
    const float angle = std::numbers::pi_v<float> / 2;
    // A quarter turn about z gives z = sin 45° and w = cos 45°, both √0.5.
    const Quaternion q = Quaternion::fromAxisAngle({0, 0, 1}, angle);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    Vector3 axis;
    float back = 0;
    q.toAxisAngle(axis, back);
    EXPECT_NEAR(back, angle, 1e-5f);
    expectNear(axis, {0, 0, 1});
    const Matrix3 r = q.toMatrix3();
    EXPECT_NEAR(r(0, 1), -1.0f, 1e-6f); // s(xy - zw)
    EXPECT_NEAR(r(1, 0), 1.0f, 1e-6f);  // s(xy + zw)
    EXPECT_EQ(q.conjugate(), Quaternion(-q.x, -q.y, -q.z, q.w));
    // Two quarter turns make a half turn, so z reaches 1.
    const Quaternion full = q * q;
    EXPECT_NEAR(full.z, 1.0f, 1e-6f);
    // Halfway from no rotation to the half turn is the quarter turn again.
    const Quaternion half = Quaternion::slerp(Quaternion(), full, 0.5f);
    EXPECT_NEAR(half.z, q.z, 1e-5f);
}

// A zero rotation key means no rotation: its matrix is the identity, never NaN.
TEST(Quaternion, ZeroAndVanishingQuaternionsGiveTheIdentityMatrix)
{
    // Zero, negative zero and a vanishing quaternion must all give the exact identity.
    for (const Quaternion& q : {Quaternion(0, 0, 0, 0), Quaternion(-0.0f, 0, 0, 0), Quaternion(0, 1e-30f, 0, 0)})
    {
        const Matrix3 r = q.toMatrix3();
        for (unsigned row = 0; row < 3; ++row)
            for (unsigned column = 0; column < 3; ++column)
                EXPECT_EQ(r(row, column), row == column ? 1.0f : 0.0f) << q.x << " " << q.y;
    }
    // A NaN component still reaches the matrix, and a non-unit quaternion such as (0,0,0,2) still
    // gives a diagonal of 1.
    EXPECT_TRUE(std::isnan(Quaternion(NAN, 0, 0, 1).toMatrix3()(0, 1)));
    EXPECT_NEAR(Quaternion(0, 0, 0, 2).toMatrix3()(0, 0), 1.0f, 1e-6f);
}

TEST(Vector, IndexedAccessIsGuarded)
{
    testsupport::TempDir dir(true);
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(Vector3(1, 0, 0).cross({0, 1, 0}), Vector3(0, 0, 1));
    // Index 3 is out of range, so the assert ends the child process and logs its condition text.
    EXPECT_EXIT(v[3] = 0, testing::ExitedWithCode(255), "");
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Assert: i < 3 : "), std::string::npos);
}

TEST(Vector, NormalisingZeroIsGuarded)
{
    testsupport::TempDir dir(true);
    EXPECT_EXIT(Vector2(0, 0).normalize(), testing::ExitedWithCode(255), "");
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Assert: len != (T)0 : "), std::string::npos);
}
