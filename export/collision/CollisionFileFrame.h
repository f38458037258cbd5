#pragma once

// The frame of the collision mesh file: u32 0, u32 10, u32 slot count N (the most
// non-locator parts any geom has); then for each slot a u32 geom count and, for each
// geom, the collision record of its nonvis node in that slot, or a single u32 0 when the
// geom has none there.

#include "export/collision/CollisionMeshFile.h"

#include <cstdint>
#include <functional>
#include <vector>

class OutStream;
class SceneNode;

// For each geom, one entry per non-locator part of LOD 0: the part's nonvis node when it
// holds a collision node, else null.
using CollisionNodeTable = std::vector<std::vector<SceneNode*>>;

using CollisionRecordWriter = std::function<bool(SceneNode* nonvisNode, OutStream& out)>;

// slotCount: the largest per-geom part count. Stops at the first record that fails and
// returns false.
bool writeCollisionFrame(OutStream& out, const CollisionNodeTable& nodes, uint32_t slotCount,
                         const CollisionRecordWriter& writeRecord);
