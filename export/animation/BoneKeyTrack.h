#pragma once

class KeyTrack;
class SceneNode;

// The key track a bone's node is read with: a joint's or a transform's own; null for
// other kinds and for no node.
const KeyTrack* boneKeyTrack(const SceneNode* node);
