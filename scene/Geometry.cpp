/*
 * Holds counted references to a geometry's two buffers through assignShared. The destructor sets
 * both to null, so each buffer still held is released once.
 */
#include "scene/Geometry.h"

#include "scene/PrimitiveBuffer.h"
#include "scene/SharedRef.h"
#include "scene/VertexBuffer.h"

Geometry::~Geometry()
{
    setPrimitiveBuffer(nullptr);
    setVertexBuffer(nullptr);
}

void Geometry::setPrimitiveBuffer(PrimitiveBuffer* buffer)
{
    assignShared(m_primitiveBuffer, buffer);
}

void Geometry::setVertexBuffer(VertexBuffer* buffer)
{
    assignShared(m_vertexBuffer, buffer);
}
