#pragma once

#include "export/animation/SkeletonBone.h"

#include <string>
#include <vector>

class SceneNode;

// Turns the joint hierarchy of a scene into a bone list and writes it as a skeleton
// file (".ske") or samples its keys into an animation file (".kaf").
//
// Bones come in three kinds, in this order in the list: ordinary bones (joints with an
// "anim_export" attribute, depth first), up to 16 mesh bones (transforms "mesh1",
// "mesh2", ... under the anchor bone) and kit bones (joints whose name contains "mesh").
// A bone's index in the list is its identifier in both files.
class AnimationExporter
{
public:
    // Rebuilds the bone list from the subtree under root; it may end up empty.
    void buildSkeleton(SceneNode* root);

    size_t getBoneCount() const { return m_bones.size(); }
    bool isEmpty() const { return m_bones.empty(); }
    const SkeletonBone& getBone(size_t index) const { return m_bones[index]; }
    const std::vector<SkeletonBone>& getBones() const { return m_bones; }

    // Whether every bone's key 0 (its rest pose) is finite; one error-list text names each
    // bone that is not.
    bool restPoseFinite() const;

    // Logs the bone list, one Info line per bone.
    void dumpSkeleton() const;

    // Writes the skeleton file: the path with its extension replaced by ".ske". False,
    // with an error-list text, when the file name has no extension (nothing is written),
    // the bones do not fit the format or the file cannot be written.
    bool exportSkeletonToFile(const std::string& path) const;

    // Writes the animation file: the path with its extension replaced by ".kaf". False,
    // with an error-list text, for an empty bone list or a file name without extension
    // (nothing is written), an animation that does not fit the format or a file that
    // cannot be written.
    bool saveAnimation(const std::string& path) const;

    // Multiplies m on the right by the key matrix at key index key of the bone's joint
    // and then of each ancestor bone's joint; other nodes contribute nothing.
    void accumulateWorldMatrix(size_t bone, size_t key, Matrix4& m) const;

private:
    std::vector<SkeletonBone> m_bones;
};

// The path up to the last '.' of its file name, followed by extension (".ske"); empty
// when the file name has no '.'.
std::string replaceExtension(const std::string& path, const char* extension);

// The first UtilTransformNode, depth first from start (the node itself first), whose
// name begins with name ignoring case and does not go on with a decimal digit: "mesh1"
// finds "Mesh1" and "mesh1_sight" but not "mesh12". Null when there is none.
SceneNode* findTransformNode(SceneNode* start, const std::string& name);
