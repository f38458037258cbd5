#pragma once

// The skeleton file (".ske"), version 2: u32 version, u32 bone count, then per bone a
// u16 name length (terminating zero included), the name and its zero byte, a u16 parent
// index (0xFFFF for none), the rotation at key 0 (4 floats x, y, z, w) and the position
// at key 0 (3 floats). Little-endian, no padding.

#include "export/animation/SkeletonBone.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint32_t kSkeletonFileVersion = 2;
constexpr uint16_t kSkeletonNoParent = 0xFFFF;

// One bone record as stored.
struct SkeletonFileBone
{
    std::string name;
    uint16_t parent = kSkeletonNoParent;  // an earlier bone's index, or kSkeletonNoParent
    Quaternion rotation;                   // at key 0, in the parent's space
    Vector3 position;

    bool operator==(const SkeletonFileBone&) const = default;
};

// Encodes the bones in list order. A bone without node is named "mesh" followed by the
// count of node-less bones so far (from 1) and stands at the identity rotation and the
// origin; so does a node without keys. Fails, with error set, when a name or a parent
// index does not fit its 16-bit field.
bool encodeSkeletonFile(std::span<const SkeletonBone> bones, std::vector<uint8_t>& bytes, std::string& error);

// Decodes a whole file. Counts and name lengths are checked against the bytes left, every
// name must end in its zero byte and every parent must be an earlier bone, so walking
// from a bone to its root always ends. On failure out is unspecified and error says which
// field was wrong (the caller adds the file's name).
bool readSkeletonFile(std::span<const uint8_t> bytes, std::vector<SkeletonFileBone>& out, std::string& error);
