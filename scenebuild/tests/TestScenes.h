#pragma once

// The source scenes of scenebuild's tests.

#include "scene/RMesh.h"
#include "scenebuild/tests/GltfBuilder.h"

#include <string>
#include <vector>

// A cube of side 2 around the origin, 4 corners per side with the side's normal and
// uvs, sides 0-2 in the first primitive, 3-5 in the second. The first primitive also
// has a second uv set (the first one mirrored in u) and vertex colours (the position
// mapped from [-1, 1] to [0, 1], alpha 1).
std::vector<GltfPrimitive> boxPrimitives(int firstMaterial, int secondMaterial);
// The cube as root_staticMesh|geom0|lod0|box with the materials "wood" (a texture) and "metal".
GltfBuilder boxScene();
// Two joints, hip and its child knee, under marker|skeleton; a quad skinned to them at
// marker|geom0|lod0|legs; an animation "walk" that bends the knee 90 degrees about x
// within a second. Without bindMatrices the skin leaves its inverse bind matrices out.
GltfBuilder characterScene(const std::string& marker, bool bindMatrices = true);
// The raw meshes of a written scene file, read by the reader's own record code.
std::vector<RMesh> readMeshes(const std::string& scenePath);
