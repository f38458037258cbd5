#pragma once

#include "foundation/Assert.h"

#include <cstddef>
#include <vector>

using uint = unsigned int;

// One vertex of a VertexBuffer: indices into the buffer's attribute arrays (-1 = none)
// and one uv index per uv set.
class Vertex
{
public:
    int getPosition() const { return m_position; }
    int getNormal() const { return m_normal; }
    int getColor() const { return m_color; }
    int getColor2() const { return m_color2; }
    int getBlendWeight() const { return m_blendWeight; }
    int getAttributeSet() const { return m_attributeSet; }
    size_t getUvCount() const { return m_uvs.size(); }
    int getUv(int index) const
    {
        COOK_ASSERT(index >= 0 && static_cast<uint>(index) < m_uvs.size());
        return m_uvs[index];
    }

    void setPosition(int index) { m_position = index; }
    void setNormal(int index) { m_normal = index; }
    void setColor(int index) { m_color = index; }
    void setColor2(int index) { m_color2 = index; }
    void setBlendWeight(int index) { m_blendWeight = index; }
    void setAttributeSet(int index) { m_attributeSet = index; }
    // Sets the index for uv set `set`, growing the list with -1 entries as needed.
    void setUv(size_t set, int index)
    {
        if (m_uvs.size() <= set)
            m_uvs.resize(set + 1, -1);
        m_uvs[set] = index;
    }
    void padUvs(size_t setCount)
    {
        if (m_uvs.size() < setCount)
            m_uvs.resize(setCount, -1);
    }

    bool operator==(const Vertex& other) const = default;

private:
    int m_position = -1;
    int m_normal = -1;
    int m_color = -1;
    int m_color2 = -1;      // the scene reader never sets it
    int m_blendWeight = -1;
    int m_attributeSet = -1; // the scene reader never sets it
    std::vector<int> m_uvs;
};

// Skin weights of a vertex: four weights and the four bones (indices into the mesh
// node's influence objects) they belong to.
struct BlendWeight
{
    float m_weights[4] = {};
    int m_bones[4] = {};
};

// A vertex colour.
struct Color4
{
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    bool operator==(const Color4& other) const = default;
};
