/*
 * Affine transform stored as a 3×3 part plus a translation and applied to row vectors.
 * Composition, inversion and point transforms are built on TFixedMatrix and TVector3, and
 * toMatrix4x4 lays the transform out as a 4×4 whose last row is the translation.
 */
#pragma once

#include "foundation/math/FixedMatrix.h"
#include "foundation/math/Vector3.h"

#include <array>

// An affine transform: a 3×3 part (rows 0-2) and a translation row. Points are row
// vectors: p·M3 + t. Stored as 48 bytes in this order.
template <typename T>
struct TMatrix
{
    TFixedMatrix<T, 3, 3> rot = TFixedMatrix<T, 3, 3>::identity();
    TVector3<T> t;

    TMatrix() = default;
    TMatrix(const TVector3<T>& row0, const TVector3<T>& row1, const TVector3<T>& row2,
            const TVector3<T>& translation)
        : t(translation)
    {
        const TVector3<T>* rows[3] = {&row0, &row1, &row2};
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned c = 0; c < 3; ++c)
                rot.m[r][c] = (*rows[r])[c];
    }

    void setIdentity() { *this = TMatrix(); }
    T& operator()(unsigned r, unsigned c) { return rot(r, c); }
    const T& operator()(unsigned r, unsigned c) const { return rot(r, c); }
    const TVector3<T>& getTranslation() const { return t; }
    void setTranslation(const TVector3<T>& translation) { t = translation; }
    TVector3<T> getRow(unsigned r) const { return {rot(r, 0), rot(r, 1), rot(r, 2)}; }

    TVector3<T> transformDirection(const TVector3<T>& d) const
    {
        TVector3<T> result;
        for (unsigned i = 0; i < 3; ++i)
            result[i] = d.x * rot.m[0][i] + d.y * rot.m[1][i] + d.z * rot.m[2][i];
        return result;
    }
    TVector3<T> transformPoint(const TVector3<T>& p) const { return transformDirection(p) + t; }

    // A·B applies B first, then A.
    TMatrix operator*(const TMatrix& b) const
    {
        TMatrix result;
        // With row vectors, p·(B·A) applies B first: b.rot * rot for the 3×3 part, then B's
        // translation carried through this transform plus t.
        result.rot = b.rot * rot;
        result.t = transformDirection(b.t) + t;
        return result;
    }

    TMatrix inverse() const
    {
        TMatrix result;
        result.rot = rot.inverse();
        // Solving q = p·rot + t gives p = q·rot⁻¹ − t·rot⁻¹, so the translation is −t taken
        // through the new 3×3 part.
        result.t = -result.transformDirection(t);
        return result;
    }

    bool operator==(const TMatrix& o) const { return rot == o.rot && t == o.t; }

    // Row-major 4×4: rows 0-2 are the 3×3 rows followed by 0, row 3 is t followed by 1.
    std::array<T, 16> toMatrix4x4() const
    {
        std::array<T, 16> m{};
        for (unsigned r = 0; r < 3; ++r)
        {
            for (unsigned c = 0; c < 3; ++c)
                m[r * 4 + c] = rot.m[r][c];
            m[r * 4 + 3] = 0;
        }
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
        m[15] = 1;
        return m;
    }
};

using Matrix = TMatrix<float>;
static_assert(sizeof(Matrix) == 48);
