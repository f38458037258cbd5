#pragma once

#include "scene/UtilGeometryNode.h"

class SceneMesh;

// A mesh instance: holds one counted reference on its SceneMesh.
class UtilMeshNode : public UtilGeometryNode
{
public:
    inline static const NodeName s_typeName{"UtilMeshNode"};
    const NodeName* getTypeName() const override { return &s_typeName; }
    SharedObject* getGeometryObject() const override;

    // Adds a reference to the new mesh and releases the previous one.
    void setMesh(SceneMesh* mesh);
    void clearMesh() { setMesh(nullptr); }
    SceneMesh* getMesh() const { return m_mesh; }

protected:
    ~UtilMeshNode() override;

private:
    SceneMesh* m_mesh = nullptr;
};
