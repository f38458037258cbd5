/*
 * Keeps the export-wide list of collision material names in a function-local static, so it lives
 * until clearCollisionMaterialList empties it.
 */
#include "export/collision/CollisionMaterialList.h"

#include <algorithm>

namespace
{

std::vector<std::string>& names()
{
    static std::vector<std::string> list;
    return list;
}

} // namespace

void clearCollisionMaterialList()
{
    names().clear();
}

uint16_t addCollisionMaterial(const std::string& name)
{
    std::vector<std::string>& list = names();
    // The search is linear, so a name already present returns its first index instead of being
    // added again.
    const auto found = std::find(list.begin(), list.end(), name);
    if (found != list.end())
        return static_cast<uint16_t>(found - list.begin());
    list.push_back(name);
    return static_cast<uint16_t>(list.size() - 1);
}

const std::vector<std::string>& getCollisionMaterialNames()
{
    return names();
}
