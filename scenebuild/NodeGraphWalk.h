#pragma once

// The shape of a graph of nodes that the importer would expand into a tree (children and
// instanced nodes alike): how deep each node nests and how many nodes it grows into,
// found before the import in one walk that meets each node once.

#include <cstddef>
#include <functional>
#include <vector>

struct NodeGraphShape
{
    std::vector<size_t> depth;     // 1 for a node without children
    std::vector<size_t> expanded;  // nodes below and with it, capped past MaxExpandedNodes
};

// Walks from every node not met yet, in index order, visiting children in the order
// given. After each such start's walk, startDone(start) sees the shape of everything met
// so far; the walk stops when it returns false. A child met again while still open is its
// own ancestor: cycleAt names it (otherwise it is left as it was) and the walk stops. True when the whole graph was walked.
bool walkNodeGraph(const std::vector<std::vector<size_t>>& children, NodeGraphShape& shape, size_t& cycleAt,
                   const std::function<bool(size_t start)>& startDone);
