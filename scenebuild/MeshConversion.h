#pragma once

#include "scene/RMesh.h"
#include "scenebuild/AxisConversion.h"

#include <assimp/scene.h>

#include <span>
#include <string>
#include <vector>

// The meshes of one source node as one mesh record: positions shared wherever they are
// equal (so smoothing groups decide the normals), one material id per source material,
// a map channel per texture-coordinate set, vertex colours and skin records.
struct ConvertedMesh
{
    RMesh mesh;
    // The source material of each material id (the ids are 0, 1, ...).
    std::vector<unsigned> materials;
    // The bone names in influence order (bone index i of a skin record is entry i).
    std::vector<std::string> boneNames;
};

// toFrame, when given, moves positions and normals first (skinned meshes into the frame
// their joints' keys start from). False when the meshes hold no triangle. Faces that are not triangles or that address
// vertices the mesh lacks are left out (each kind noted once in problems).
bool convertMeshes(const aiScene& scene, std::span<const unsigned> meshIndices, const AxisConversion& axes,
                   const aiMatrix4x4* toFrame, ConvertedMesh& out, std::vector<std::string>& problems);
