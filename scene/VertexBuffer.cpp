/*
 * Each add appends to one array and returns size - 1 as the new element's index; each get asserts
 * its index, then returns a reference into the array, which a later add to that array may
 * invalidate by reallocating. Uv sets carry the one rule spanning arrays: every stored vertex
 * holds one uv index per set, kept by padding in both addUvSet and addVertex, so either call order
 * works.
 */
#include "scene/VertexBuffer.h"

#include "foundation/Assert.h"

size_t VertexBuffer::addPosition(float x, float y, float z)
{
    m_positions.emplace_back(x, y, z);
    return m_positions.size() - 1;
}

size_t VertexBuffer::addNormal(float x, float y, float z)
{
    m_normals.emplace_back(x, y, z);
    return m_normals.size() - 1;
}

size_t VertexBuffer::addColor(float r, float g, float b, float a)
{
    m_colors.push_back({r, g, b, a});
    return m_colors.size() - 1;
}

size_t VertexBuffer::addUvSet()
{
    m_uvSets.emplace_back();
    // Pads after the new set exists: a vertex with uv indices {3, 5} becomes {3, 5, -1} when set 2
    // is added.
    for (Vertex& vertex : m_vertices)
        vertex.padUvs(m_uvSets.size());
    return m_uvSets.size() - 1;
}

size_t VertexBuffer::addUv(size_t set, float u, float v)
{
    // Uvs go only into sets already made by addUvSet.
    COOK_ASSERT(set < m_uvSets.size());
    m_uvSets[set].emplace_back(u, v);
    return m_uvSets[set].size() - 1;
}

size_t VertexBuffer::addVertex(const Vertex& vertex)
{
    m_vertices.push_back(vertex);
    // Only the stored copy is padded; padUvs only grows, so uv indices beyond the set count are
    // kept.
    m_vertices.back().padUvs(m_uvSets.size());
    return m_vertices.size() - 1;
}

size_t VertexBuffer::addBlendWeight(float w0, float w1, float w2, float w3, int bone0, int bone1,
                                    int bone2, int bone3)
{
    m_blendWeights.push_back({{w0, w1, w2, w3}, {bone0, bone1, bone2, bone3}});
    return m_blendWeights.size() - 1;
}

size_t VertexBuffer::getUvCount(size_t set) const
{
    COOK_ASSERT(set < m_uvSets.size());
    return m_uvSets[set].size();
}

const Vector3& VertexBuffer::getPosition(size_t index) const
{
    COOK_ASSERT(index < m_positions.size());
    return m_positions[index];
}

const Vector3& VertexBuffer::getNormal(size_t index) const
{
    COOK_ASSERT(index < m_normals.size());
    return m_normals[index];
}

const Color4& VertexBuffer::getColor(size_t index) const
{
    COOK_ASSERT(index < m_colors.size());
    return m_colors[index];
}

const Vector2& VertexBuffer::getUv(size_t set, size_t index) const
{
    COOK_ASSERT(set < m_uvSets.size());
    COOK_ASSERT(index < m_uvSets[set].size());
    return m_uvSets[set][index];
}

const Vertex& VertexBuffer::getVertex(size_t index) const
{
    COOK_ASSERT(index < m_vertices.size());
    return m_vertices[index];
}

const BlendWeight& VertexBuffer::getBlendWeight(size_t index) const
{
    COOK_ASSERT(index < m_blendWeights.size());
    return m_blendWeights[index];
}
