/*
 * Writes and reads the ".ske" skeleton file through the stream classes. encodeSkeletonFile writes
 * each bone's name, parent and key 0 in list order; readSkeletonFile checks every count and field
 * against the bytes left before using it and rejects trailing bytes, so the parents of a file it
 * accepts always point backwards.
 */
#include "export/animation/SkeletonFile.h"

#include "export/animation/BoneKeyTrack.h"
#include "foundation/InStream.h"
#include "foundation/OutStream.h"
#include "scene/KeyTrack.h"
#include "scene/SceneNode.h"

namespace
{
constexpr uint16_t kNoParent = kSkeletonNoParent;
// Length word, the shortest name (its zero byte alone), parent, rotation and position.
constexpr uint64_t kSmallestBoneSize = 2 + 1 + 2 + 16 + 12;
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
    // Header: version, then the bone count as 32 bits, although the list is capped at 65535 above.
    out << kSkeletonFileVersion << static_cast<uint32_t>(bones.size());
    // Counted only for node-less bones, so the second such bone is named "mesh2" whatever bones
    // lie between.
    int nodeLessBones = 0;
    for (const SkeletonBone& bone : bones)
    {
        std::string name;
        if (bone.node)
            name = bone.node->getName();
        else
            name = "mesh" + std::to_string(++nodeLessBones);
        // The length word stores size + 1, so a 65535-character name would wrap to 0.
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
        // Any negative index, not just -1, is written as no parent.
        out << (bone.parentIndex < 0 ? kNoParent : static_cast<uint16_t>(bone.parentIndex));
        out << rotation.x << rotation.y << rotation.z << rotation.w;
        out << position.x << position.y << position.z;
    }
    bytes = std::move(buffer.bytes());
    return true;
}

bool readSkeletonFile(std::span<const uint8_t> bytes, std::vector<SkeletonFileBone>& out, std::string& error)
{
    MemoryInBuffer buffer(bytes);
    InStream in(&buffer);
    uint32_t version = 0;
    uint32_t count = 0;
    if (!in.readValue(version) || !in.readValue(count))
    {
        error = "file ends within the header";
        return false;
    }
    if (version != kSkeletonFileVersion)
    {
        error = "version " + std::to_string(version) + " (expected " + std::to_string(kSkeletonFileVersion) + ")";
        return false;
    }
    // Bounds the count before assign allocates: each bone takes at least 33 bytes. The 64-bit
    // product keeps a count near 2^32 from wrapping.
    if (uint64_t(count) * kSmallestBoneSize > in.remaining())
    {
        error = "bone count " + std::to_string(count) + " runs past the end of the file";
        return false;
    }
    out.assign(count, SkeletonFileBone());
    for (uint32_t i = 0; i < count; ++i)
    {
        SkeletonFileBone& bone = out[i];
        const std::string where = "bone " + std::to_string(i) + ": ";
        uint16_t length = 0;
        // Zero is refused because even an empty name stores its zero byte, which also makes back()
        // below valid.
        if (!in.readValue(length) || length == 0 || length > in.remaining())
        {
            error = where + "name length " + std::to_string(length) + " does not fit the file";
            return false;
        }
        bone.name.resize(length);
        in.read(bone.name.data(), length);
        if (bone.name.back() != '\0')
        {
            error = where + "name does not end in a zero byte";
            return false;
        }
        // Only the last byte is checked, so a zero inside the name stays in it.
        bone.name.pop_back();
        Quaternion& r = bone.rotation;
        Vector3& p = bone.position;
        if (!in.readValue(bone.parent) || !in.readValue(r.x) || !in.readValue(r.y) || !in.readValue(r.z) ||
            !in.readValue(r.w) || !in.readValue(p.x) || !in.readValue(p.y) || !in.readValue(p.z))
        {
            error = where + "file ends within the record";
            return false;
        }
        // Bone 0 can only be a root; later parents must be smaller than the bone's own index, so
        // no cycle can form.
        if (bone.parent != kNoParent && bone.parent >= i)
        {
            error = where + "parent " + std::to_string(bone.parent) + " is not an earlier bone";
            return false;
        }
    }
    // A file longer than its records is rejected.
    if (in.remaining() != 0)
    {
        error = std::to_string(in.remaining()) + " bytes follow the last bone";
        return false;
    }
    return true;
}
