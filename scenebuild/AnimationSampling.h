#pragma once

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>

// The local transform of an animated node at time ticks: positions and scales
// interpolated linearly, rotations spherically, clamped to the first and last key. A
// part without keys keeps the rest transform's.
aiMatrix4x4 sampleChannel(const aiNodeAnim& channel, double ticks, const aiMatrix4x4& rest);
