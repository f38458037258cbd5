/*
 * Searches a scene subtree depth-first in pre-order, start node first, returning the first node a
 * predicate accepts or nullptr, also for a null start; the name lookups build on it.
 */
#include "export/context/FindNode.h"

#include "foundation/StringUtil.h"
#include "scene/SceneNode.h"

#include <vector>

SceneNode* findFirstNode(SceneNode* start, const std::function<bool(const SceneNode&)>& matches)
{
    // An explicit stack, children pushed in reverse, keeps the depth-first order without
    // recursing as deep as the scene is.
    std::vector<SceneNode*> pending;
    if (start)
        pending.push_back(start);
    while (!pending.empty())
    {
        SceneNode* node = pending.back();
        pending.pop_back();
        if (matches(*node))
            return node;
        const SceneNode::NodeList& children = node->getChildren();
        // Pushing children last-to-first makes the first child pop next, so siblings are visited
        // in list order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
    }
    return nullptr;
}

SceneNode* findNode(SceneNode* start, const std::string& name)
{
    return findFirstNode(start, [&name](const SceneNode& node) {
        const std::string& nodeName = node.getName();
        // Only the first name.size() characters are compared ignoring case, so "wheel" matches
        // "Wheel_01"; the size check keeps shorter names out.
        return nodeName.size() >= name.size() && equalsIgnoreCase(nodeName, name, name.size());
    });
}

SceneNode* findNode(SceneNode* start, const std::string& prefix, int number)
{
    // Prefix "lod" and 2 look for a name starting with "lod2", which "lod20" also does.
    return findNode(start, prefix + std::to_string(number));
}
