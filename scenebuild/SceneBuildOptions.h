#pragma once

#include <string>

// The kind of asset a converted scene is made for. FromNames keeps the source's own tree
// (marker names steer the cook); the others build the marker tree the kind needs.
enum class SceneKind
{
    FromNames,
    StaticMesh,
    BundledMesh,
    SkinnedMesh,
    Skeleton,
    Animation,
};

// How scenebuild converts a source scene; every field has a usable default.
struct SceneBuildOptions
{
    // The source's up axis, 'y' or 'z'; 0 takes it from the file (Collada and FBX say
    // it), else 'y'.
    char upAxis = 0;
    // Multiplies every position and translation (source units to game units); 0 takes
    // metres from the file's unit (Collada and FBX say it), else 1.
    float scale = 0;
    // Animations are sampled at this many frames per second; 0 takes the file's frame
    // rate (FBX says it), else 30.
    float framesPerSecond = 0;
    // FX file and technique of materials the sidecar file does not name.
    std::string fx = "StaticMesh.fx";
    std::string technique = "Base";
    // Sidecar file naming FX and technique per material ("" for none).
    std::string materialsFile;
    // "a|b|c": the converted nodes go below a chain of transforms a, a|b, a|b|c.
    std::string under;
    // Joints without animation get their rest pose only and no animation export flag.
    bool onlyAnimatedJoints = false;
    // The marker tree to build (FromNames: the source's names decide).
    SceneKind kind = SceneKind::FromNames;
    // The clip to sample ("" for the file's first).
    std::string animation;
    // One scene per clip, named OUTPUT_CLIP.scene.
    bool allAnimations = false;
    // Build the marker tree from the naming conventions of other engines: _LOD<n>
    // suffixes, UCX_/UBX_/USP_/UCP_ collision meshes, SM_/SK_ prefixes.
    bool layoutAuto = false;
};
