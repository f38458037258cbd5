#pragma once

// The skeleton file (".ske"), version 2: u32 version, u32 bone count, then per bone a
// u16 name length (terminating zero included), the name and its zero byte, a u16 parent
// index (0xFFFF for none), the rotation at key 0 (4 floats x, y, z, w) and the position
// at key 0 (3 floats). Little-endian, no padding.

#include "export/animation/SkeletonBone.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint32_t kSkeletonFileVersion = 2;

// Encodes the bones in list order. A bone without node is named "mesh" followed by the
// count of node-less bones so far (from 1) and stands at the identity rotation and the
// origin; so does a node without keys. Fails, with error set, when a name or a parent
// index does not fit its 16-bit field.
bool encodeSkeletonFile(std::span<const SkeletonBone> bones, std::vector<uint8_t>& bytes, std::string& error);
