#pragma once

#include "scene/AttributeSet.h"
#include "scene/SharedObject.h"

class PrimitiveBuffer;
class VertexBuffer;

// One vertex buffer and one primitive buffer, each held by a counted reference.
class Geometry : public SharedObject, public AttributeSet
{
public:
    Geometry() = default;

    const AttributeName& getName() const { return m_name; }
    void setName(AttributeName name) { m_name = std::move(name); }

    // Each adds a reference to the new buffer and releases the previous one.
    void setPrimitiveBuffer(PrimitiveBuffer* buffer);
    void setVertexBuffer(VertexBuffer* buffer);
    PrimitiveBuffer* getPrimitiveBuffer() const { return m_primitiveBuffer; }
    VertexBuffer* getVertexBuffer() const { return m_vertexBuffer; }

private:
    ~Geometry() override;

    AttributeName m_name;
    PrimitiveBuffer* m_primitiveBuffer = nullptr;
    VertexBuffer* m_vertexBuffer = nullptr;
};
