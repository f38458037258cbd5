#pragma once

#include "foundation/math/Matrix.h"
#include "scene/AttributeSet.h"
#include "scene/KeyTrack.h"
#include "scene/SceneNode.h"

// A transform: local matrix (identity when new), a key track and two auxiliary vectors
// that stay zero unless someone sets them.
class UtilTransformNode : public BranchNode, public AttributeSet, public KeyTrack
{
public:
    inline static const NodeName s_typeName{"UtilTransformNode"};
    const NodeName* getTypeName() const override { return &s_typeName; }

    void setLocalMatrix(const Matrix& matrix) { m_localMatrix = matrix; }
    const Matrix& getLocalMatrix() const { return m_localMatrix; }
    void setAuxVector0(const Vector3& v) { m_auxVector0 = v; }
    const Vector3& getAuxVector0() const { return m_auxVector0; }
    void setAuxVector1(const Vector3& v) { m_auxVector1 = v; }
    const Vector3& getAuxVector1() const { return m_auxVector1; }

private:
    Matrix m_localMatrix;
    Vector3 m_auxVector0;
    Vector3 m_auxVector1;
};
