/*
 * Two-component vector with asserted indexing, component-wise arithmetic, dot product, length and
 * in-place normalization; Vector2 is the 8-byte float form.
 */
#pragma once

#include "foundation/Assert.h"

#include <cmath>

template <typename T>
struct TVector2
{
    T x = 0;
    T y = 0;

    constexpr TVector2() = default;
    constexpr TVector2(T x_, T y_) : x(x_), y(y_) {}

    T& operator[](unsigned i)
    {
        COOK_ASSERT(i < 2);
        /* Index 0 gives x and 1 gives y; larger indices fail the assertion. */
        return i == 0 ? x : y;
    }
    const T& operator[](unsigned i) const
    {
        COOK_ASSERT(i < 2);
        return i == 0 ? x : y;
    }

    TVector2 operator+(const TVector2& o) const { return {x + o.x, y + o.y}; }
    TVector2 operator-(const TVector2& o) const { return {x - o.x, y - o.y}; }
    TVector2 operator-() const { return {-x, -y}; }
    TVector2 operator*(T s) const { return {x * s, y * s}; }
    TVector2& operator+=(const TVector2& o) { return *this = *this + o; }
    TVector2& operator-=(const TVector2& o) { return *this = *this - o; }
    TVector2& operator*=(T s) { return *this = *this * s; }
    bool operator==(const TVector2& o) const = default;

    T dot(const TVector2& o) const { return x * o.x + y * o.y; }
    T length() const { return std::sqrt(dot(*this)); }
    void normalize()
    {
        /* A zero vector fails the assertion instead of dividing by zero; (3, 4) has length 5 and
           becomes (0.6, 0.8). */
        const T len = length();
        COOK_ASSERT(len != (T)0);
        *this *= T(1) / len;
    }
};

using Vector2 = TVector2<float>;
static_assert(sizeof(Vector2) == 8);
