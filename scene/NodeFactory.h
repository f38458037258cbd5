#pragma once

#include "scene/SceneNode.h"

#include <functional>
#include <string>

// The process-wide table of node kinds by type name.
class NodeFactory
{
public:
    using CreateFunction = std::function<SceneNode*()>;

    // A later registration of the same name replaces the earlier one.
    static void registerKind(const std::string& typeName, CreateFunction create);
    // A new node (one reference for the caller), or null for an unknown name.
    static SceneNode* create(const std::string& typeName);
};
