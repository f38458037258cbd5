/*
 * Reads and checks a tree given as "|"-joined paths in depth-first order, parents before children.
 * The subtree scans walk forward from an entry only while paths stay below it, so each subtree
 * must be contiguous in the vector. checkMarkerTree finds the first marker entry and returns the
 * first requirement it finds unmet, in a fixed order.
 */
#include "scenebuild/TreeCheck.h"

#include "foundation/StringUtil.h"

#include <cctype>

namespace
{
std::string nameOf(const std::string& path)
{
    // With no separator, rfind gives npos, and npos + 1 wraps to 0, giving the whole path.
    return path.substr(path.rfind('|') + 1);
}

size_t depthOf(const std::string& path)
{
    size_t depth = 0;
    for (char c : path)
        depth += c == '|';
    return depth;
}

bool below(const std::string& path, const std::string& ancestor)
{
    // A separator must follow the prefix, so "ab|c" is not below "a", and "a|" with an empty name
    // is not below "a" either.
    return path.size() > ancestor.size() + 1 && path.compare(0, ancestor.size(), ancestor) == 0 && path[ancestor.size()] == '|';
}

// The first node at or below start, depth first, whose name begins with prefix ignoring
// case (the cook's node lookup); tree.size() when none.
size_t findFrom(const std::vector<TreeEntry>& tree, size_t start, const std::string& prefix)
{
    for (size_t i = start; i < tree.size() && (i == start || below(tree[i].path, tree[start].path)); ++i)
    {
        // The prefix must be lower case, as only the name is lowered.
        if (toLowerCopy(nameOf(tree[i].path)).rfind(prefix, 0) == 0)
            return i;
    }
    return tree.size();
}

bool hasJointBelow(const std::vector<TreeEntry>& tree, size_t start)
{
    for (size_t i = start + 1; i < tree.size() && below(tree[i].path, tree[start].path); ++i)
    {
        if (tree[i].kind == TreeEntry::Kind::Joint)
            return true;
    }
    return false;
}

const char* kindName(TreeEntry::Kind kind)
{
    switch (kind)
    {
    case TreeEntry::Kind::Transform:
        return "transform";
    case TreeEntry::Kind::Joint:
        return "joint";
    case TreeEntry::Kind::Mesh:
        return "mesh";
    case TreeEntry::Kind::Locator:
        return "locator";
    }
    return "";
}
} // namespace

std::string describeTree(const std::vector<TreeEntry>& tree)
{
    std::string text;
    for (const TreeEntry& entry : tree)
        text += std::string(2 * depthOf(entry.path), ' ') + nameOf(entry.path) + " (" + kindName(entry.kind) + ")\n";
    return text;
}

std::string checkMarkerTree(const std::vector<TreeEntry>& tree)
{
    static const char* const Types[] = {"staticmesh", "bundledmesh", "skinnedmesh", "meshparticlemesh", "skeleton", "animation"};
    size_t marker = tree.size();
    std::string type;
    // The first marker in tree order wins; the loop stops once one is found.
    for (size_t i = 0; i < tree.size() && marker == tree.size(); ++i)
    {
        const std::string name = toLowerCopy(nameOf(tree[i].path));
        for (const char* candidate : Types)
        {
            if (name == std::string("root_") + candidate)
            {
                marker = i;
                type = candidate;
            }
        }
    }
    if (marker == tree.size())
        return "no marker: no node is named root_ followed by staticMesh, bundledMesh, skinnedMesh, meshParticleMesh, "
               "skeleton or animation (--as KIND builds one)";
    const std::string& markerPath = tree[marker].path;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        const std::string name = toLowerCopy(nameOf(tree[i].path));
        // A name of "col" followed by a digit, with any text after it, counts as collision
        // anywhere in the tree, not only below the marker.
        if (name.size() > 3 && name.compare(0, 3, "col") == 0 && std::isdigit(static_cast<unsigned char>(name[3])))
        {
            bool hidden = false;
            // Only earlier entries can be ancestors, because parents come first.
            for (size_t a = 0; a < i && !hidden; ++a)
                hidden = below(tree[i].path, tree[a].path) && toLowerCopy(nameOf(tree[a].path)).rfind("nonvis", 0) == 0;
            if (!hidden)
                return "collision node \"" + tree[i].path + "\" is not below a nonvis node";
        }
    }
    if (type == "skeleton" || type == "animation")
        return hasJointBelow(tree, marker) ? "" : "no joints below \"" + markerPath + "\"";
    if (type == "skinnedmesh" && !hasJointBelow(tree, marker))
        return "no joints below \"" + markerPath + "\" for the skinned meshes";
    const size_t geom = findFrom(tree, marker, "geom0");
    if (geom == tree.size())
        return "no geom0 below \"" + markerPath + "\"";
    // geom0, geom1 and so on are checked until one is missing, and each found must have lod0 below
    // it.
    for (int n = 0;; ++n)
    {
        const size_t at = findFrom(tree, marker, "geom" + std::to_string(n));
        if (at == tree.size())
            break;
        if (findFrom(tree, at, "lod0") == tree.size())
            return "no lod0 below \"" + tree[at].path + "\"";
    }
    return "";
}
