/*
 * Keeps the node kinds in a function-local static map, built on first use, so kinds registered
 * during other files' static initialisation find it ready.
 */
#include "scene/NodeFactory.h"

#include <map>

namespace
{
std::map<std::string, NodeFactory::CreateFunction>& kinds()
{
    static std::map<std::string, NodeFactory::CreateFunction> table;
    return table;
}
} // namespace

void NodeFactory::registerKind(const std::string& typeName, CreateFunction create)
{
    kinds()[typeName] = std::move(create);
}

SceneNode* NodeFactory::create(const std::string& typeName)
{
    auto it = kinds().find(typeName);
    return it == kinds().end() ? nullptr : it->second();
}
