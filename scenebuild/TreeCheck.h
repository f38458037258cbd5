#pragma once

#include <string>
#include <vector>

// One node of a tree about to be written, parents before children.
struct TreeEntry
{
    enum class Kind
    {
        Transform,
        Joint,
        Mesh,
        Locator,
    };
    std::string path; // "a|b|c"
    Kind kind;
};

// The tree as indented lines, two spaces a level: "name (kind)".
std::string describeTree(const std::vector<TreeEntry>& tree);

// What scenecook would find missing in the tree, in one line naming where ("" when it
// finds what it needs): a root_ marker of a kind it knows; for mesh kinds geom0 below
// it and lod0 below every geom; joints for skinned meshes, skeletons and animations;
// collision nodes (col0 ... col9) only below a nonvis node.
std::string checkMarkerTree(const std::vector<TreeEntry>& tree);
