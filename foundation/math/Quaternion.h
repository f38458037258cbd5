#pragma once

#include "foundation/math/FixedMatrix.h"
#include "foundation/math/Vector3.h"

#include <cmath>

// (x, y, z) vector part, w scalar part; a rotation by a about unit axis n is
// (n·sin(a/2), cos(a/2)). Stored x, y, z, w.
template <typename T>
struct TQuaternion
{
    T x = 0;
    T y = 0;
    T z = 0;
    T w = 1;

    constexpr TQuaternion() = default;
    constexpr TQuaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    T& operator[](unsigned i)
    {
        COOK_ASSERT(i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    const T& operator[](unsigned i) const
    {
        COOK_ASSERT(i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    bool operator==(const TQuaternion& o) const = default;

    // Hamilton product.
    TQuaternion operator*(const TQuaternion& q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    TQuaternion conjugate() const { return {-x, -y, -z, w}; }
    T norm() const { return x * x + y * y + z * z + w * w; }

    void normalize()
    {
        const T n = norm();
        COOK_ASSERT(n != (T)0);
        const T l = std::sqrt(n);
        COOK_ASSERT(l != (T)0);
        x /= l;
        y /= l;
        z /= l;
        w /= l;
    }

    static TQuaternion fromAxisAngle(const TVector3<T>& axis, T angle)
    {
        TVector3<T> n = axis;
        n.normalize();
        const T s = std::sin(angle / 2);
        return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2)};
    }

    // The axis of the identity rotation is reported as (1, 0, 0).
    void toAxisAngle(TVector3<T>& axis, T& angle) const
    {
        const T cw = std::fmax(T(-1), std::fmin(T(1), w));
        angle = 2 * std::acos(cw);
        const T s = std::sqrt(T(1) - cw * cw);
        if (s < T(1e-6))
            axis = {1, 0, 0};
        else
            axis = {x / s, y / s, z / s};
    }

    // Spherical interpolation along the shorter arc.
    static TQuaternion slerp(const TQuaternion& a, TQuaternion b, T t)
    {
        T cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        if (cosom < 0)
        {
            cosom = -cosom;
            b = {-b.x, -b.y, -b.z, -b.w};
        }
        T s0 = 1 - t, s1 = t;
        if (cosom < T(0.9999))
        {
            const T omega = std::acos(cosom);
            const T sinom = std::sin(omega);
            s0 = std::sin((1 - t) * omega) / sinom;
            s1 = std::sin(t * omega) / sinom;
        }
        return {s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z,
                s0 * a.w + s1 * b.w};
    }

    // The rotation matrix the skeleton and animation files are built from (row 0 is
    // 1 - s(y² + z²), s(xy - zw), s(xz + yw) with s = 2 / norm). (0, 0, 0, 0), which
    // scene files hold for "no rotation", and a length too small to divide by give the
    // identity; a NaN stays NaN for the checks that name it.
    TFixedMatrix<T, 3, 3> toMatrix3() const
    {
        const T s = T(2) / norm();
        TFixedMatrix<T, 3, 3> m;
        if (std::isinf(s))
        {
            for (unsigned row = 0; row < 3; ++row)
                for (unsigned column = 0; column < 3; ++column)
                    m.m[row][column] = row == column ? T(1) : T(0);
            return m;
        }
        m.m[0][0] = 1 - s * (y * y + z * z);
        m.m[0][1] = s * (x * y - z * w);
        m.m[0][2] = s * (x * z + y * w);
        m.m[1][0] = s * (x * y + z * w);
        m.m[1][1] = 1 - s * (x * x + z * z);
        m.m[1][2] = s * (y * z - x * w);
        m.m[2][0] = s * (x * z - y * w);
        m.m[2][1] = s * (y * z + x * w);
        m.m[2][2] = 1 - s * (x * x + y * y);
        return m;
    }
};

using Quaternion = TQuaternion<float>;
static_assert(sizeof(Quaternion) == 16);
