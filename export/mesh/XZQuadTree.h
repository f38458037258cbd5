#pragma once

#include "foundation/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Points with an id, split by their x and z over a fixed square; a leaf keeps its points
// ordered by y, so points stacked above each other (vertical walls) are found by a
// binary search instead of a scan.
class XZQuadTree
{
public:
    // The tree covers x in [minX, maxX] and z in [minZ, maxZ]; points outside still go in
    // (into the nearest cell).
    XZQuadTree(float minX, float minZ, float maxX, float maxZ);
    ~XZQuadTree();

    // Non-finite points are not stored.
    void insert(const Vector3& point, uint32_t id);

    // Calls visit(id) for every stored point within the box (bounds included).
    void query(const Vector3& boxMin, const Vector3& boxMax, const std::function<void(uint32_t)>& visit) const;

private:
    struct Entry
    {
        Vector3 point;
        uint32_t id;
    };
    struct Node
    {
        float minX, minZ, maxX, maxZ;
        int depth = 0;
        std::vector<Entry> entries;  // leaves only, ordered by y
        std::unique_ptr<Node> children[4];
    };

    static void split(Node& node);
    static void insertSorted(std::vector<Entry>& entries, const Entry& entry);

    std::unique_ptr<Node> m_root;
};
