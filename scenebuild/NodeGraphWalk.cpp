/*
 * Walks a child-index graph depth first without recursion, using an explicit stack of (node, next
 * child) pairs and a three-state mark per node. A node is folded into its parent only once all its
 * children are done, so depth and expanded are final for every closed node.
 */
#include "scenebuild/NodeGraphWalk.h"

#include "scenebuild/ImportLimits.h"

#include <algorithm>
#include <cstdint>
#include <utility>

bool walkNodeGraph(const std::vector<std::vector<size_t>>& children, NodeGraphShape& shape, size_t& cycleAt,
                   const std::function<bool(size_t start)>& startDone)
{
    const size_t count = children.size();
    std::vector<uint8_t> state(count, 0); // 0 new, 1 open, 2 done
    shape.depth.assign(count, 1);
    shape.expanded.assign(count, 1);
    // A finished child adds its depth and size to its parent.
    auto take = [&](size_t parent, size_t child) {
        shape.depth[parent] = std::max(shape.depth[parent], shape.depth[child] + 1);
        // A done child met from a second parent is added again, which counts instancing: for
        // 0→{1,2} and 1→{2}, node 2 adds to both, giving node 0 expanded 4 and depth 3. The cap
        // stops the sums from growing without bound.
        shape.expanded[parent] = std::min(shape.expanded[parent] + shape.expanded[child], MaxExpandedNodes + 1);
    };
    for (size_t start = 0; start < count; ++start)
    {
        if (state[start])
            continue;
        std::vector<std::pair<size_t, size_t>> stack{{start, 0}}; // node, next child
        state[start] = 1;
        while (!stack.empty())
        {
            auto& [node, next] = stack.back();
            if (next == children[node].size())
            {
                state[node] = 2;
                const size_t done = node;
                stack.pop_back();
                if (!stack.empty())
                    take(stack.back().first, done);
                continue;
            }
            const size_t child = children[node][next++];
            if (state[child] == 1)
            {
                cycleAt = child;
                return false;
            }
            if (state[child] == 2)
            {
                take(node, child);
                continue;
            }
            state[child] = 1;
            stack.emplace_back(child, 0);
        }
        if (!startDone(start))
            return false;
    }
    return true;
}
