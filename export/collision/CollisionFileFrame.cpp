/*
 * Writes the collision file header and then, slot by slot, one record per geom, asking writeRecord
 * for each geom that has a collision node in that slot.
 */
#include "export/collision/CollisionFileFrame.h"

#include "foundation/OutStream.h"

bool writeCollisionFrame(OutStream& out, const CollisionNodeTable& nodes, uint32_t slotCount,
                         const CollisionRecordWriter& writeRecord)
{
    out << uint32_t(0) << kCollisionFileVersion << slotCount;
    for (uint32_t slot = 0; slot < slotCount; ++slot)
    {
        out << static_cast<uint32_t>(nodes.size());
        for (const std::vector<SceneNode*>& geom : nodes)
        {
            // A geom with fewer parts than slotCount, or with a null entry, gets a single u32 0 in
            // place of a record.
            SceneNode* nonvis = slot < geom.size() ? geom[slot] : nullptr;
            if (!nonvis)
                out << uint32_t(0);
            else if (!writeRecord(nonvis, out))
                return false;
        }
    }
    return true;
}
