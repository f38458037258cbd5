#pragma once

#include "scenebuild/SceneBuildOptions.h"

#include <assimp/scene.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// How scenebuild reads and gives node names.

// Lower-cased names already given among one node's children, and the next suffix to try
// per name, so many equal names stay cheap.
struct SiblingNames
{
    std::set<std::string> taken;
    std::map<std::string, int> nextSuffix;
};

// name with "|" made "_", and "_2", "_3", ... appended when a sibling has it (ignoring case).
std::string uniqueName(std::string name, SiblingNames& siblings);
// "root_" followed by anything, ignoring case.
bool isMarker(const std::string& name);
// Names of the marker tree itself (root_..., geomN, lodN, nonvis..., colN, shadow...),
// which are never bones.
bool isGroupingName(const std::string& name);
// The kind a marker names: skinnedMesh, skeleton or animation; FromNames for the rest.
SceneKind kindOfMarker(const std::string& name);
// The marker of a kind ("" for FromNames).
const char* markerOf(SceneKind kind);
// "UCX_Name_01" and the like: collision meshes by the convention of other engines.
bool isCollisionName(const std::string& name);
// The object a collision mesh belongs to: the name after the prefix, without a trailing "_NN".
std::string collisionTarget(const std::string& name);
// "Name_LOD2" gives "Name" and 2; without the suffix, the name and -1.
std::string withoutLod(const std::string& name, int& lod);
// Every node of the tree, parents before children, without recursing.
std::vector<const aiNode*> nodesInOrder(const aiNode& root);
