/*
 * Name rules for scene nodes: recognising marker and grouping nodes, collision meshes and LOD
 * suffixes by case-insensitive prefixes and suffixes, making sibling names unique, and listing a
 * node tree without recursion. uniqueName keeps its state in SiblingNames, so one instance must
 * serve all children of a node.
 */
#include "scenebuild/NodeNames.h"

#include "foundation/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>

bool isMarker(const std::string& name)
{
    return toLowerCopy(name).rfind("root_", 0) == 0;
}

std::string uniqueName(std::string name, SiblingNames& siblings)
{
    std::replace(name.begin(), name.end(), '|', '_');
    std::string candidate = name;
    const std::string lower = toLowerCopy(name);
    if (siblings.taken.count(lower))
    {
        // Suffixes count up per lower-cased name from 2, skipping any already taken: after "Box",
        // a second "Box" becomes "Box_2" and a third "Box_3" without rechecking 2.
        int& n = siblings.nextSuffix.try_emplace(lower, 2).first->second;
        while (siblings.taken.count(toLowerCopy(name + "_" + std::to_string(n))))
            ++n;
        candidate = name + "_" + std::to_string(n++);
    }
    siblings.taken.insert(toLowerCopy(candidate));
    return candidate;
}

bool isGroupingName(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    auto numbered = [&](const char* prefix) {
        const size_t length = std::strlen(prefix);
        // A digit must follow the prefix directly: "lod0" counts, "lodge" does not.
        return lower.size() > length && lower.compare(0, length, prefix) == 0 && std::isdigit(static_cast<unsigned char>(lower[length]));
    };
    return lower.rfind("root_", 0) == 0 || lower.rfind("nonvis", 0) == 0 || numbered("geom") || numbered("lod") ||
           numbered("col") || lower.rfind("shadow", 0) == 0;
}

SceneKind kindOfMarker(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    if (lower == "root_skinnedmesh")
        return SceneKind::SkinnedMesh;
    if (lower == "root_skeleton")
        return SceneKind::Skeleton;
    if (lower == "root_animation")
        return SceneKind::Animation;
    // root_staticMesh and root_bundledMesh come out as FromNames here, though markerOf names them.
    return SceneKind::FromNames;
}

const char* markerOf(SceneKind kind)
{
    switch (kind)
    {
    case SceneKind::StaticMesh:
        return "root_staticMesh";
    case SceneKind::BundledMesh:
        return "root_bundledMesh";
    case SceneKind::SkinnedMesh:
        return "root_skinnedMesh";
    case SceneKind::Skeleton:
        return "root_skeleton";
    case SceneKind::Animation:
        return "root_animation";
    case SceneKind::FromNames:
        break;
    }
    return "";
}

bool isCollisionName(const std::string& name)
{
    const std::string lower = toLowerCopy(name);
    for (const char* prefix : {"ucx_", "ubx_", "usp_", "ucp_"})
    {
        if (lower.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

std::string collisionTarget(const std::string& name)
{
    // Expects a name isCollisionName accepts, with its four-character prefix: "UCX_Crate_01" gives
    // "Crate", and "UCX_Crate_A" gives "Crate_A".
    std::string target = name.substr(4);
    const size_t underscore = target.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < target.size() &&
        std::all_of(target.begin() + underscore + 1, target.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        target.resize(underscore);
    return target;
}

std::string withoutLod(const std::string& name, int& lod)
{
    lod = -1;
    const std::string lower = toLowerCopy(name);
    const size_t at = lower.rfind("_lod");
    // Up to two digits may follow the last "_lod": "Rock_LOD12" gives "Rock" and 12, while
    // "Rock_LOD123" and "Rock_LOD" stay whole with -1.
    if (at == std::string::npos || at + 4 >= name.size() || name.size() - at > 6 ||
        !std::all_of(name.begin() + at + 4, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return name;
    lod = std::stoi(name.substr(at + 4));
    return name.substr(0, at);
}

std::vector<const aiNode*> nodesInOrder(const aiNode& root)
{
    std::vector<const aiNode*> order;
    std::vector<const aiNode*> pending{&root};
    while (!pending.empty())
    {
        const aiNode* node = pending.back();
        pending.pop_back();
        order.push_back(node);
        // Children go on the stack last to first so they come off in order, giving a depth-first
        // preorder; null children are skipped.
        for (unsigned c = node->mNumChildren; c-- > 0;)
        {
            if (node->mChildren[c])
                pending.push_back(node->mChildren[c]);
        }
    }
    return order;
}
