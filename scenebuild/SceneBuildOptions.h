#pragma once

#include <string>

// How scenebuild converts a source scene; every field has a usable default.
struct SceneBuildOptions
{
    // The source's up axis, 'y' or 'z'; 0 takes it from the file (FBX says it), else 'y'.
    char upAxis = 0;
    // Multiplies every position and translation (source units to game units).
    float scale = 1.0f;
    // Animated nodes are sampled at this many frames per second.
    float framesPerSecond = 30.0f;
    // FX file and technique of materials the sidecar file does not name.
    std::string fx = "StaticMesh.fx";
    std::string technique = "Base";
    // Sidecar file naming FX and technique per material ("" for none).
    std::string materialsFile;
    // "a|b|c": the converted nodes go below a chain of transforms a, a|b, a|b|c.
    std::string under;
    // Joints without animation get their rest pose only and no animation export flag.
    bool onlyAnimatedJoints = false;
};
