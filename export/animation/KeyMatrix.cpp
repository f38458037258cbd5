/*
 * Builds and takes apart the rigid 4x4 matrices of bone keys: keyMatrix packs a rotation and
 * position, rigidInverse undoes such a matrix without a general inversion, and
 * quaternionFromMatrix recovers the rotation.
 */
#include "export/animation/KeyMatrix.h"

#include <cmath>

Matrix4 keyMatrix(const Quaternion& rotation, const Vector3& position)
{
    const TFixedMatrix<float, 3, 3> r = rotation.toMatrix3();
    Matrix4 m = Matrix4::identity();
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            m.m[row][column] = r.m[row][column];
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

Matrix4 rigidInverse(const Matrix4& m)
{
    Matrix4 result = Matrix4::identity();
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 3; ++column)
            result.m[row][column] = m.m[column][row];
    // Row i of the transposed block dotted with t; with identity rotation and t = (1, 2, 3) this
    // gives (-1, -2, -3).
    for (unsigned i = 0; i < 3; ++i)
        result.m[3][i] = -(m.m[3][0] * m.m[i][0] + m.m[3][1] * m.m[i][1] + m.m[3][2] * m.m[i][2]);
    return result;
}

Quaternion quaternionFromMatrix(const Matrix4& m)
{
    float q[4] = {0, 0, 0, 1};  // x, y, z, w
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    // For the identity: trace 3, r = 2, w = 1 and x = y = z = 0.
    if (trace > 0)
    {
        const float r = std::sqrt(trace + 1.0f);
        q[3] = r / 2;
        const float h = 0.5f / r;
        q[0] = (m.m[2][1] - m.m[1][2]) * h;
        q[1] = (m.m[0][2] - m.m[2][0]) * h;
        q[2] = (m.m[1][0] - m.m[0][1]) * h;
    }
    else
    {
        // Builds from the largest diagonal entry, so r stays away from zero.
        unsigned i = m.m[1][1] > m.m[0][0] ? 1 : 0;
        if (m.m[2][2] > m.m[i][i])
            i = 2;
        const unsigned j = (i + 1) % 3;
        const unsigned k = (j + 1) % 3;
        const float r = std::sqrt(m.m[i][i] - (m.m[j][j] + m.m[k][k]) + 1.0f);
        q[i] = r / 2;
        // A near-zero r would make 0.5 / r explode.
        const float scale = std::fabs(r) > 0x1p-22f ? 0.5f / r : r;
        q[3] = (m.m[k][j] - m.m[j][k]) * scale;
        q[j] = (m.m[j][i] + m.m[i][j]) * scale;
        q[k] = (m.m[k][i] + m.m[i][k]) * scale;
    }
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Negated so that a NaN length also gives the identity.
    if (!(length >= 0x1p-23f))
        return Quaternion();
    return Quaternion(q[0] / length, q[1] / length, q[2] / length, q[3] / length);
}
