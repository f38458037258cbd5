#pragma once

#include "foundation/math/Matrix.h"

#include <string>
#include <vector>

class Material;
class SceneNode;

// One locator or mesh node found under a LOD by the LOD's data exporter. Part indexes
// are positions in the LOD's list, locators included.
struct MeshPart
{
    SceneNode* parentNode = nullptr;  // the first parent of the part's node
    // A "nonvis" node met after the part's node among its siblings: it holds the part's
    // collision ("col...") and shadow ("shadow...") nodes.
    SceneNode* nonvisNode = nullptr;
    bool isLocator = false;
    int parentPartIndex = -1;  // -1 at the top level
    std::string name;
    Matrix transform;  // the node's accumulated transform in the LOD
    Material* material = nullptr;  // mesh parts: the material of the last primitive group
};

// For each geom, for each LOD, the LOD's parts.
using GeomPartTable = std::vector<std::vector<std::vector<MeshPart>>>;
