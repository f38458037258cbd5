#pragma once

#include "foundation/math/Matrix.h"
#include "scene/SceneParse.h"

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

// From the source's right-handed frame (y or z up, column vectors) into the scene file's:
// y up, left-handed, points as row vectors. Both source frames reach it by a mirror, so
// triangles keep their corner order and the normals the scene reader computes from them
// point the way the source's normals do.
class AxisConversion
{
public:
    AxisConversion(char upAxis, float scale);

    Vector3 point(const aiVector3D& p) const;
    // A unit normal (or zero) in the scene file's frame.
    Vector3 normal(const aiVector3D& n) const;
    // A node's local transform as a static transform of a node record.
    Matrix transform(const aiMatrix4x4& local) const;
    // A node's local transform as a key (its scale is dropped: keys carry none).
    SceneNodeKey key(const aiMatrix4x4& local) const;

private:
    Vector3 axes(const aiVector3D& v) const;
    aiMatrix3x3 rotation(const aiMatrix4x4& local) const;

    bool m_zUp;
    float m_scale;
};
