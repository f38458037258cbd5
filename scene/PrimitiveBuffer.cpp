/*
 * Stores every primitive kind as index lists and answers triangle queries by kind. For strips and
 * fans, appendList keeps one running triangle count per list, which getTriangle binary-searches to
 * find the list and the triangle's local index. Kind 1 packs all triangles into list 0, so its
 * count is that list's size over three.
 */
#include "scene/PrimitiveBuffer.h"

#include "foundation/Assert.h"

#include <algorithm>

namespace
{
size_t trianglesIn(const std::vector<int>& list)
{
    // A list of n indices forms n - 2 strip or fan triangles; a shorter list adds none but is
    // still stored.
    return list.size() > 2 ? list.size() - 2 : 0;
}
} // namespace

void PrimitiveBuffer::appendList(const std::vector<int>& indices)
{
    m_lists.push_back(indices);
    if (m_kind == Strips || m_kind == Fans)
    {
        const size_t before = m_runningCounts.empty() ? 0 : m_runningCounts.back();
        m_runningCounts.push_back(before + trianglesIn(indices));
    }
}

void PrimitiveBuffer::addTriangle(int a, int b, int c)
{
    if (m_kind == Triangles)
    {
        if (m_lists.empty())
            m_lists.emplace_back();
        m_lists[0].insert(m_lists[0].end(), {a, b, c});
        return;
    }
    appendList({a, b, c});
}

void PrimitiveBuffer::addPrimitive(const std::vector<int>& indices)
{
    if (m_kind == Triangles)
    {
        COOK_ASSERT(indices.size() >= 3);
        addTriangle(indices[0], indices[1], indices[2]);
        return;
    }
    appendList(indices);
}

size_t PrimitiveBuffer::getPrimitiveCount() const
{
    switch (m_kind)
    {
    case Triangles:
        return m_lists.empty() ? 0 : m_lists[0].size() / 3;
    case Strips:
    case Fans:
        return m_runningCounts.empty() ? 0 : m_runningCounts.back();
    case Lists:
        break;
    }
    return m_lists.size();
}

void PrimitiveBuffer::getPrimitive(size_t i, std::vector<int>& out) const
{
    if (m_kind == Triangles)
    {
        const std::array<int, 3> triangle = getTriangle(i);
        out.assign(triangle.begin(), triangle.end());
        return;
    }
    COOK_ASSERT(i < m_lists.size());
    out = m_lists[i];
}

std::array<int, 3> PrimitiveBuffer::getTriangle(size_t i) const
{
    COOK_ASSERT(i < getPrimitiveCount());
    if (m_kind == Lists)
    {
        const std::vector<int>& list = m_lists[i];
        COOK_ASSERT(list.size() >= 3);
        return {list[0], list[1], list[2]};
    }
    if (m_kind == Triangles)
        return {m_lists[0][3 * i], m_lists[0][3 * i + 1], m_lists[0][3 * i + 2]};

    // The first list whose running count passes i holds the triangle.
    const size_t listIndex = static_cast<size_t>(
        std::upper_bound(m_runningCounts.begin(), m_runningCounts.end(), i) - m_runningCounts.begin());
    // Example: with running counts {2, 5} and i = 3, upper_bound stops at 5, so listIndex is 1 and
    // k = 3 - 2 = 1, the second triangle of list 1.
    const size_t k = i - (listIndex == 0 ? 0 : m_runningCounts[listIndex - 1]);
    const std::vector<int>& list = m_lists[listIndex];
    if (m_kind == Fans)
        return {list[k + 1], list[k + 2], list[0]};
    // Odd strip triangles swap their last two indices so that every triangle keeps the strip's
    // winding.
    if (k % 2 == 0)
        return {list[k], list[k + 1], list[k + 2]};
    return {list[k], list[k + 2], list[k + 1]};
}
