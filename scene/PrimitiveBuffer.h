#pragma once

#include "scene/AttributeSet.h"
#include "scene/SharedObject.h"

#include <array>
#include <vector>

// Primitives as index lists into a VertexBuffer's vertices. Kinds:
//   0 (Lists)     one index list per primitive; triangle i is list i as stored
//   1 (Triangles) one list, three indices per triangle
//   2 (Strips)    one list per strip; local triangle k is (k, k+1, k+2) for even k,
//                 (k, k+2, k+1) for odd k
//   3 (Fans)      one list per fan; local triangle k is (k+1, k+2, 0)
class PrimitiveBuffer : public SharedObject
{
public:
    enum Kind : int
    {
        Lists = 0,
        Triangles = 1,
        Strips = 2,
        Fans = 3,
    };

    explicit PrimitiveBuffer(Kind kind = Lists) : m_kind(kind) {}

    const AttributeName& getName() const { return m_name; }
    void setName(AttributeName name) { m_name = std::move(name); }
    Kind getKind() const { return m_kind; }

    // Kind 1 appends to the single list; every other kind appends a new list (a, b, c).
    void addTriangle(int a, int b, int c);
    // Kind 0 appends the list; kind 1 appends its first three indices (the list must have
    // three); kinds 2 and 3 append it as one strip or fan.
    void addPrimitive(const std::vector<int>& indices);

    size_t getPrimitiveCount() const;
    // Kind 1: the three indices of triangle i; other kinds: list i.
    void getPrimitive(size_t i, std::vector<int>& out) const;
    // Triangle i by the kind's rule (table above).
    std::array<int, 3> getTriangle(size_t i) const;

private:
    ~PrimitiveBuffer() override = default;
    void appendList(const std::vector<int>& indices);

    AttributeName m_name;
    Kind m_kind;
    std::vector<std::vector<int>> m_lists;
    // Strips and fans: triangles in lists 0 .. k, so triangle i is found by binary search.
    std::vector<size_t> m_runningCounts;
};
