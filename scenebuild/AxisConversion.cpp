#include "scenebuild/AxisConversion.h"

#include <assimp/types.h> // the matrix and quaternion operations

AxisConversion::AxisConversion(char upAxis, float scale) : m_zUp(upAxis == 'z'), m_scale(scale)
{
}

// y up: z is mirrored. z up: y and z swap places.
Vector3 AxisConversion::axes(const aiVector3D& v) const
{
    return m_zUp ? Vector3(v.x, v.z, v.y) : Vector3(v.x, v.y, -v.z);
}

Vector3 AxisConversion::point(const aiVector3D& p) const
{
    return axes(p) * m_scale;
}

Vector3 AxisConversion::normal(const aiVector3D& n) const
{
    Vector3 result = axes(n);
    if (result.length() > 0)
        result.normalize();
    return result;
}

// The mirror C is its own inverse, so a local 3×3 part R becomes C·R·C.
aiMatrix3x3 AxisConversion::rotation(const aiMatrix4x4& local) const
{
    const aiMatrix3x3 mirror = m_zUp ? aiMatrix3x3(1, 0, 0, 0, 0, 1, 0, 1, 0) : aiMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, -1);
    return mirror * aiMatrix3x3(local) * mirror;
}

Matrix AxisConversion::transform(const aiMatrix4x4& local) const
{
    const aiMatrix3x3 r = rotation(local);
    Matrix result;
    // Row vectors: the row-vector matrix is the transpose of the column-vector one.
    for (unsigned row = 0; row < 3; ++row)
    {
        for (unsigned column = 0; column < 3; ++column)
            result(row, column) = r[column][row];
    }
    result.setTranslation(point(aiVector3D(local.a4, local.b4, local.c4)));
    return result;
}

SceneNodeKey AxisConversion::key(const aiMatrix4x4& local) const
{
    aiMatrix3x3 r = rotation(local);
    for (unsigned column = 0; column < 3; ++column)
    {
        const float length = aiVector3D(r[0][column], r[1][column], r[2][column]).Length();
        for (unsigned row = 0; length > 0 && row < 3; ++row)
            r[row][column] /= length;
    }
    // The reader turns a key's quaternion into the row-vector matrix directly.
    const aiQuaternion q(aiMatrix3x3(r).Transpose());
    SceneNodeKey result;
    result.rotation = Quaternion(q.x, q.y, q.z, q.w);
    result.translation = point(aiVector3D(local.a4, local.b4, local.c4));
    return result;
}
