#include "export/animation/SkeletonFile.h"

#include "export/animation/BoneKeyTrack.h"
#include "foundation/OutStream.h"
#include "scene/KeyTrack.h"
#include "scene/SceneNode.h"

namespace
{
constexpr uint16_t kNoParent = 0xFFFF;
} // namespace

bool encodeSkeletonFile(std::span<const SkeletonBone> bones, std::vector<uint8_t>& bytes, std::string& error)
{
    // Parent indexes are 16 bits with 0xFFFF meaning none, so the last index is 0xFFFE.
    if (bones.size() > kNoParent)
    {
        error = std::to_string(bones.size()) + " bones do not fit the skeleton file (at most 65535)";
        return false;
    }
    VectorOutBuffer buffer;
    OutStream out(&buffer);
    out << kSkeletonFileVersion << static_cast<uint32_t>(bones.size());
    int nodeLessBones = 0;
    for (const SkeletonBone& bone : bones)
    {
        std::string name;
        if (bone.node)
            name = bone.node->getName();
        else
            name = "mesh" + std::to_string(++nodeLessBones);
        if (name.size() >= 0xFFFF)
        {
            error = "bone name of " + std::to_string(name.size()) + " characters does not fit the skeleton file";
            return false;
        }
        Quaternion rotation;
        Vector3 position;
        const KeyTrack* keys = boneKeyTrack(bone.node);
        if (keys && keys->getKeyCount() > 0)
        {
            rotation = keys->getKeyRotation(0);
            position = keys->getKeyTranslation(0);
        }
        out << static_cast<uint16_t>(name.size() + 1);
        out.writeString(name);
        out.writeTerminator();
        out << (bone.parentIndex < 0 ? kNoParent : static_cast<uint16_t>(bone.parentIndex));
        out << rotation.x << rotation.y << rotation.z << rotation.w;
        out << position.x << position.y << position.z;
    }
    bytes = std::move(buffer.bytes());
    return true;
}
