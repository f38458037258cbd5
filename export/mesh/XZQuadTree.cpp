#include "export/mesh/XZQuadTree.h"

#include <algorithm>
#include <cmath>

namespace
{
// A leaf splits when it holds more points than this, until the cells are so small that
// only points of one x/z column share them.
constexpr size_t kLeafCapacity = 16;
constexpr int kMaxDepth = 24;

bool isFinite(const Vector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Child 0..3 of a node for a point: bit 0 east of the middle, bit 1 north of it.
int childFor(float minX, float minZ, float maxX, float maxZ, const Vector3& p)
{
    const float midX = minX + (maxX - minX) * 0.5f;
    const float midZ = minZ + (maxZ - minZ) * 0.5f;
    return (p.x >= midX ? 1 : 0) | (p.z >= midZ ? 2 : 0);
}
} // namespace

XZQuadTree::XZQuadTree(float minX, float minZ, float maxX, float maxZ) : m_root(std::make_unique<Node>())
{
    m_root->minX = minX;
    m_root->minZ = minZ;
    m_root->maxX = maxX;
    m_root->maxZ = maxZ;
}

XZQuadTree::~XZQuadTree() = default;

void XZQuadTree::insertSorted(std::vector<Entry>& entries, const Entry& entry)
{
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry.point.y,
                                     [](float y, const Entry& e) { return y < e.point.y; });
    entries.insert(at, entry);
}

void XZQuadTree::split(Node& node)
{
    const float midX = node.minX + (node.maxX - node.minX) * 0.5f;
    const float midZ = node.minZ + (node.maxZ - node.minZ) * 0.5f;
    for (int c = 0; c < 4; ++c)
    {
        auto child = std::make_unique<Node>();
        child->minX = (c & 1) ? midX : node.minX;
        child->maxX = (c & 1) ? node.maxX : midX;
        child->minZ = (c & 2) ? midZ : node.minZ;
        child->maxZ = (c & 2) ? node.maxZ : midZ;
        child->depth = node.depth + 1;
        node.children[c] = std::move(child);
    }
    // The entries are in y order, so each child's list stays in y order.
    for (const Entry& entry : node.entries)
        node.children[childFor(node.minX, node.minZ, node.maxX, node.maxZ, entry.point)]->entries.push_back(entry);
    node.entries.clear();
    node.entries.shrink_to_fit();
}

void XZQuadTree::insert(const Vector3& point, uint32_t id)
{
    if (!isFinite(point))
        return;
    Node* node = m_root.get();
    while (node->children[0])
        node = node->children[childFor(node->minX, node->minZ, node->maxX, node->maxZ, point)].get();
    insertSorted(node->entries, {point, id});
    if (node->entries.size() > kLeafCapacity && node->depth < kMaxDepth)
        split(*node);
}

void XZQuadTree::query(const Vector3& boxMin, const Vector3& boxMax, const std::function<void(uint32_t)>& visit) const
{
    std::vector<const Node*> pending = {m_root.get()};
    while (!pending.empty())
    {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->children[0])
        {
            // Points outside the tree's square live in its border cells, so only the
            // inner sides of a cell bound what it can hold.
            for (int c = 0; c < 4; ++c)
            {
                const Node& child = *node->children[c];
                const bool west = (c & 1) == 0;
                const bool south = (c & 2) == 0;
                const bool overlapsX = west ? boxMin.x < child.maxX : boxMax.x >= child.minX;
                const bool overlapsZ = south ? boxMin.z < child.maxZ : boxMax.z >= child.minZ;
                if (overlapsX && overlapsZ)
                    pending.push_back(&child);
            }
            continue;
        }
        auto it = std::lower_bound(node->entries.begin(), node->entries.end(), boxMin.y,
                                   [](const Entry& e, float y) { return e.point.y < y; });
        for (; it != node->entries.end() && it->point.y <= boxMax.y; ++it)
        {
            const Vector3& p = it->point;
            if (p.x >= boxMin.x && p.x <= boxMax.x && p.z >= boxMin.z && p.z <= boxMax.z)
                visit(it->id);
        }
    }
}
