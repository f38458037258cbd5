#pragma once

// The preview of each kind of game file: its panels, ready to draw.

#include "cookview/CookedMesh.h"
#include "cookview/PreviewScene.h"
#include "cookview/TextureLookup.h"
#include "export/animation/SkeletonFile.h"
#include "export/collision/CollisionMeshFile.h"
#include "export/lightmap/SampleFile.h"

#include <optional>
#include <span>
#include <string>

// One panel per LOD of the geom (only lod when given), captioned with its triangle
// count; each material shaded with its first texture when textures finds it, else a
// flat colour of its own. False, with error, for a geom or LOD the file lacks.
bool meshPreview(const CookedMesh& mesh, size_t geom, std::optional<size_t> lod, TextureLookup& textures,
                 PreviewScene& scene, std::string& error);

// One panel per collision mesh (col0 ... col9) of the geom, all its parts together,
// faces coloured by collision material, or with leaves by the split-tree leaf that holds
// them. False, with error, for a geom the file lacks.
bool collisionPreview(const CollisionFileContents& file, size_t geom, bool leaves, PreviewScene& scene,
                      std::string& error);

// The bones as lines from parent to child in the stored pose, joints as points.
PreviewScene skeletonPreview(std::span<const SkeletonFileBone> bones);

// The lightmap layout: each texel coloured by the triangle it samples and lit by its
// normal, texels on no triangle dark, island borders light.
PreviewScene samplePreview(const SampleFileContents& file);

// The image as it is, alpha left out.
PreviewScene texturePreview(const TextureImage& image);
