/*
 * Three-component vector with asserted indexing, component-wise arithmetic, dot and cross
 * products, length and normalization, plus scalar-on-the-left multiplication; Vector3 is the
 * 12-byte float form the matrix types build on.
 */
#pragma once

#include "foundation/Assert.h"

#include <cmath>

template <typename T>
struct TVector3
{
    T x = 0;
    T y = 0;
    T z = 0;

    constexpr TVector3() = default;
    constexpr TVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    T& operator[](unsigned i)
    {
        COOK_ASSERT(i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    const T& operator[](unsigned i) const
    {
        COOK_ASSERT(i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    TVector3 operator+(const TVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    TVector3 operator-(const TVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    TVector3 operator-() const { return {-x, -y, -z}; }
    TVector3 operator*(T s) const { return {x * s, y * s, z * s}; }
    TVector3& operator+=(const TVector3& o) { return *this = *this + o; }
    TVector3& operator-=(const TVector3& o) { return *this = *this - o; }
    TVector3& operator*=(T s) { return *this = *this * s; }
    bool operator==(const TVector3& o) const = default;

    T dot(const TVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    TVector3 cross(const TVector3& o) const
    {
        /* Right-handed cross product: the x axis × the y axis gives (0·0 − 0·1, 0·0 − 1·0, 1·1 −
           0·0) = (0, 0, 1). */
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    T length() const { return std::sqrt(dot(*this)); }
    void normalize()
    {
        const T len = length();
        COOK_ASSERT(len != (T)0);
        *this *= T(1) / len;
    }
};

/* Lets s * v be written as well as v * s; T is deduced from both arguments, so the scalar must
   already be of type T. */
template <typename T>
TVector3<T> operator*(T s, const TVector3<T>& v)
{
    return v * s;
}

using Vector3 = TVector3<float>;
static_assert(sizeof(Vector3) == 12);
