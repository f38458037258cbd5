#pragma once

// A character rig as a modelling tool exports it: an armature object with a transform of
// its own (moved, turned and scaled), three bones of which the skin names the first and
// last only, a socket node below the last bone, a skinned strip whose bind pose differs
// from the bones' rest pose, and two animations ("walk" turns and moves the hip, "wave"
// turns the head) whose first frames differ from both.

#include "scenebuild/tests/GltfBuilder.h"

#include <assimp/matrix4x4.h>

#include <array>
#include <string>
#include <vector>

struct RigScene
{
    // Source vertices (glTF frame) and up to two (joint, weight) pairs each.
    std::vector<std::array<float, 3>> positions;
    std::vector<std::vector<std::pair<int, float>>> weights;
    std::vector<std::string> skinJointNames; // the skin's joints, in skin order

    GltfBuilder gltf() const;
    // The same rig as a Collada exporter writes it: joint nodes, a skin controller with
    // its bind shape and inverse bind matrices, no animation.
    std::string collada() const;
    // The same rig as an ASCII FBX file: limb nodes with Euler rotations, the skinned
    // mesh in its node's frame, a skin cluster per bone, units of 100 cm.
    std::string fbx() const;
    // Every vertex as the source deforms it at the first key of the clip, in the
    // source's frame.
    std::vector<aiVector3D> deformedAtStart(const std::string& clip) const;
    // A node's world transform at the first key of the clip ("" for the rest pose).
    aiMatrix4x4 globalAtStart(const std::string& clip, const std::string& node) const;
};

RigScene rigScene();
