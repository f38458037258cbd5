#pragma once

#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"
#include "scene/AttributeSet.h"
#include "scene/SharedObject.h"
#include "scene/Vertex.h"

#include <string>
#include <vector>

// Shared attribute arrays plus the vertices that index them. Every add returns the index
// of the new element.
class VertexBuffer : public SharedObject
{
public:
    VertexBuffer() = default;

    const AttributeName& getName() const { return m_name; }
    void setName(AttributeName name) { m_name = std::move(name); }

    size_t addPosition(float x, float y, float z);
    size_t addNormal(float x, float y, float z);
    size_t addColor(float r, float g, float b, float a);
    // Appends an empty uv set and gives every existing vertex index -1 for it.
    size_t addUvSet();
    size_t addUv(size_t set, float u, float v);
    // The stored copy's uv list is padded with -1 up to the number of uv sets.
    size_t addVertex(const Vertex& vertex);
    size_t addBlendWeight(float w0, float w1, float w2, float w3, int bone0, int bone1, int bone2,
                          int bone3);

    size_t getVertexCount() const { return m_vertices.size(); }
    size_t getPositionCount() const { return m_positions.size(); }
    size_t getNormalCount() const { return m_normals.size(); }
    size_t getColorCount() const { return m_colors.size(); }
    size_t getUvSetCount() const { return m_uvSets.size(); }
    size_t getUvCount(size_t set) const;
    size_t getBlendWeightCount() const { return m_blendWeights.size(); }

    const Vector3& getPosition(size_t index) const;
    const Vector3& getNormal(size_t index) const;
    const Color4& getColor(size_t index) const;
    const Vector2& getUv(size_t set, size_t index) const;
    const Vertex& getVertex(size_t index) const;
    const BlendWeight& getBlendWeight(size_t index) const;

private:
    ~VertexBuffer() override = default;

    AttributeName m_name;
    std::vector<Vector3> m_positions;
    std::vector<Vector3> m_normals;
    std::vector<Color4> m_colors;
    std::vector<std::vector<Vector2>> m_uvSets;
    std::vector<Vertex> m_vertices;
    std::vector<BlendWeight> m_blendWeights;
};
