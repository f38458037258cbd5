#pragma once

#include <functional>
#include <string>

class SceneNode;

// Depth-first search from start: the node itself first, then each child in child order,
// recursively. Returns the first node for which matches is true, or null (also for a
// null start).
SceneNode* findFirstNode(SceneNode* start, const std::function<bool(const SceneNode&)>& matches);

// The first node, in the order above, whose name begins with name ignoring case (an
// equal name included). Because this is a prefix match, "geom1" also finds "geom10".
SceneNode* findNode(SceneNode* start, const std::string& name);
// findNode for prefix followed by number in decimal ("geom" and 3 look for "geom3").
SceneNode* findNode(SceneNode* start, const std::string& prefix, int number);
