/*
 * Destroying the node releases its mesh reference through clearMesh; getGeometryObject hands out
 * the same pointer getMesh returns.
 */
#include "scene/UtilMeshNode.h"

#include "scene/SceneMesh.h"
#include "scene/SharedRef.h"

UtilMeshNode::~UtilMeshNode()
{
    clearMesh();
}

SharedObject* UtilMeshNode::getGeometryObject() const
{
    return m_mesh;
}

void UtilMeshNode::setMesh(SceneMesh* mesh)
{
    assignShared(m_mesh, mesh);
}
