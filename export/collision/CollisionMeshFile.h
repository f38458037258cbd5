#pragma once

// Reading a collision mesh file back: the frame (u32 0, u32 version 10, u32 slot count,
// then per slot a u32 geom count and one record per geom) and each record: an i32 mesh
// count, then per mesh its number (the N of colN), u32 face count and the faces, u32
// vertex count and the positions, one u16 material per vertex, the box (min, max), then
// '0', or '1' followed by the split tree (see CollisionTree.h) and the face adjacency
// (u32 3 x face count, then one i32 per half-edge). A geom without collision in a slot
// stores a mesh count of 0.

#include "export/collision/CollisionFace.h"
#include "export/collision/CollisionTree.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint32_t kCollisionFileVersion = 10;

struct CollisionFileMesh
{
    int32_t number = 0;  // N of the colN node it came from
    std::vector<CollisionFace> faces;
    std::vector<Vector3> vertices;
    std::vector<uint16_t> vertexMaterials;  // one per vertex
    Vector3 boxMin;
    Vector3 boxMax;
    bool hasTree = false;  // false when the box was too small for a tree
    CollisionTree tree;
    std::vector<int32_t> adjacency;  // 3 per face when hasTree
};

struct CollisionFileContents
{
    // records[slot][geom]: the meshes of that part's nonvis node, none when it has no
    // collision.
    std::vector<std::vector<std::vector<CollisionFileMesh>>> records;
};

// Decodes a whole file. Every count is checked against the bytes left before anything is
// allocated; faces must name stored vertices, tree nodes must name later nodes and leaves
// stay within the face-index list, which names stored faces. On failure out is
// unspecified and error says which field was wrong (the caller adds the file's name).
bool readCollisionFile(std::span<const uint8_t> bytes, CollisionFileContents& out, std::string& error);
