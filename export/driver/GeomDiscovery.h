#pragma once

// Finds the geoms of a mesh scene and their LODs, and reads each geom's lightmap
// switches into the lightmap tables.

#include <vector>

class SceneNode;

struct GeomNodes
{
    SceneNode* node = nullptr;
    std::vector<SceneNode*> lods;  // lod0, lod1, ... up to the first missing number
};

// Looks up "geom0", "geom1", ... from the marker (prefix matches, see findNode) up to the
// first missing number. For each geom: "geom<n>_NoLightmap" below it clears its lightmap
// flag, "geom<n>_LightmapSize_<size>" sets its lightmap size, which must be a power of
// two from 1 to 2048. False, with the artist's text in the error list, for an invalid
// size, a geom numbered beyond the lightmap tables, no geom at all or a geom without
// lod0.
bool discoverGeoms(SceneNode* marker, std::vector<GeomNodes>& geoms);
