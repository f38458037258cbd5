/*
 * Fixed-size matrix of R rows and C columns, stored row-major in a plain array, with
 * bounds-asserted element access, products, transposes and row operations. The 3×3 form adds a
 * determinant, a cofactor inverse and Gram-Schmidt orthonormalization of the rows, and Matrix3 is
 * its float version.
 */
#pragma once

#include "foundation/Assert.h"

#include <cmath>
#include <utility>

// R rows of C values, row-major. Square matrices add the 3×3 algebra the transforms use.
template <typename T, unsigned R, unsigned C>
struct TFixedMatrix
{
    // Value-initialized, so a fresh matrix is all zeros; identity() relies on this for its
    // off-diagonal entries.
    T m[R][C] = {};

    T& operator()(unsigned r, unsigned c)
    {
        COOK_ASSERT(r < R);
        COOK_ASSERT(c < C);
        return m[r][c];
    }
    const T& operator()(unsigned r, unsigned c) const
    {
        COOK_ASSERT(r < R);
        COOK_ASSERT(c < C);
        return m[r][c];
    }

    bool operator==(const TFixedMatrix& o) const
    {
        for (unsigned r = 0; r < R; ++r)
            for (unsigned c = 0; c < C; ++c)
                if (m[r][c] != o.m[r][c])
                    return false;
        return true;
    }

    static TFixedMatrix identity()
    {
        TFixedMatrix result;
        // Only the leading diagonal up to min(R, C) is set, so a 2×3 identity has ones at (0,0)
        // and (1,1).
        for (unsigned i = 0; i < R && i < C; ++i)
            result.m[i][i] = T(1);
        return result;
    }

    // this · o
    template <unsigned K>
    TFixedMatrix<T, R, K> operator*(const TFixedMatrix<T, C, K>& o) const
    {
        TFixedMatrix<T, R, K> result;
        // Each result entry is the dot product of row r of this with column k of o; a 3×2 times a
        // 2×4 gives a 3×4.
        for (unsigned r = 0; r < R; ++r)
            for (unsigned k = 0; k < K; ++k)
            {
                T sum = 0;
                for (unsigned c = 0; c < C; ++c)
                    sum += m[r][c] * o.m[c][k];
                result.m[r][k] = sum;
            }
        return result;
    }

    TFixedMatrix<T, C, R> transposed() const
    {
        TFixedMatrix<T, C, R> result;
        for (unsigned r = 0; r < R; ++r)
            for (unsigned c = 0; c < C; ++c)
                result.m[c][r] = m[r][c];
        return result;
    }

    void swapRows(unsigned r1, unsigned r2)
    {
        COOK_ASSERT((r1 < R) && (r2 < R));
        for (unsigned c = 0; c < C; ++c)
            std::swap(m[r1][c], m[r2][c]);
    }

    void scaleRow(unsigned r, T t)
    {
        // The factor must be nonzero, and indexing through operator() also asserts r < R.
        COOK_ASSERT(t != (T)0);
        for (unsigned c = 0; c < C; ++c)
            (*this)(r, c) *= t;
    }

    // Row r1 += t · row r2.
    void combineRows(unsigned r1, unsigned r2, T t)
    {
        COOK_ASSERT((r1 < R) && (r2 < R) && (t != (T)0));
        for (unsigned c = 0; c < C; ++c)
            m[r1][c] += t * m[r2][c];
    }

    T determinant() const
        requires(R == 3 && C == 3)
    {
        const T a = m[0][0], b = m[0][1], c = m[0][2];
        const T d = m[1][0], e = m[1][1], f = m[1][2];
        const T g = m[2][0], h = m[2][1], i = m[2][2];
        // Rule of Sarrus: the three down-right diagonal products minus the three up-right ones.
        // The identity gives 1·1·1 = 1.
        return a * e * i + b * f * g + c * d * h - c * e * g - b * d * i - a * f * h;
    }

    TFixedMatrix inverse() const
        requires(R == 3 && C == 3)
    {
        const T det = determinant();
        COOK_ASSERT(det != 0);
        const T s = T(1) / det;
        TFixedMatrix r;
        // Each entry is a cofactor of the transposed matrix times 1/det, and a zero determinant
        // fails the assertion above. For diag(2, 4, 5) the determinant is 40 and r(0,0) = 4·5/40 =
        // 0.25.
        r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * s;
        r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * s;
        r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * s;
        r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * s;
        r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * s;
        r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * s;
        r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * s;
        r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * s;
        r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * s;
        return r;
    }

    // Gram-Schmidt on the rows, first row first.
    void orthonormalize()
    {
        for (unsigned r = 0; r < R; ++r)
        {
            // Removes from row r its projection on each earlier row, which is already unit length,
            // so rows are handled in order and row 0 keeps its direction.
            for (unsigned p = 0; p < r; ++p)
            {
                T d = 0;
                for (unsigned c = 0; c < C; ++c)
                    d += m[r][c] * m[p][c];
                for (unsigned c = 0; c < C; ++c)
                    m[r][c] -= d * m[p][c];
            }
            T len = 0;
            for (unsigned c = 0; c < C; ++c)
                len += m[r][c] * m[r][c];
            len = std::sqrt(len);
            // A row that is zero or a combination of earlier rows has nothing left after the
            // projections and fails this assertion.
            COOK_ASSERT(len != (T)0);
            for (unsigned c = 0; c < C; ++c)
                m[r][c] /= len;
        }
    }
};

using Matrix3 = TFixedMatrix<float, 3, 3>;
