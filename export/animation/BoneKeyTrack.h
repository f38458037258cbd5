#pragma once

#include <string>

class KeyTrack;
class SceneNode;

// The key track a bone's node is read with: a joint's or a transform's own; null for
// other kinds and for no node.
const KeyTrack* boneKeyTrack(const SceneNode* node);

// The node as the artist's texts name it: "Joint pelvis", "Transform node mesh1".
std::string describeBoneNode(const SceneNode* node);
