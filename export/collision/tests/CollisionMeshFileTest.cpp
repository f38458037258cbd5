/*
 * Builds a small collision file byte by byte and checks that readCollisionFile reads it into
 * slots, geoms and meshes. It also checks that the reader fails on every truncated prefix, and on
 * single changed bytes with the expected error text. The byte offsets in the failure cases follow
 * the layout smallFile writes.
 */
#include "export/collision/CollisionMeshFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

template <typename T>
void put(std::vector<uint8_t>& bytes, T value)
{
    // Copies the value's bytes in the machine's own byte order.
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// One slot with two geoms: geom 0 holds col2, one triangle of material 5 with a tree of
// one node whose two leaves hold the face; geom 1 has no collision.
std::vector<uint8_t> smallFile()
{
    std::vector<uint8_t> bytes;
    // The word at offset 4 is the version (10) and the one at offset 8 the slot count (1). The
    // last word, 2, is the number of geoms in the slot.
    for (uint32_t word : {0u, 10u, 1u, 2u})
        put(bytes, word);
    put(bytes, int32_t(1));  // meshes
    put(bytes, int32_t(2));  // col2
    put(bytes, uint32_t(1));
    // Corners 2, 1, 0 and material 5, at offsets 28 to 35.
    for (uint16_t value : {2, 1, 0, 5})
        put(bytes, value);
    put(bytes, uint32_t(3));
    for (float value : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        put(bytes, value);
    for (uint16_t material : {5, 5, 5})
        put(bytes, material);
    for (float value : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f})
        put(bytes, value);
    // Tree flag at offset 106, after the vertices, vertex materials and box.
    bytes.push_back('1');
    for (float value : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f})
        put(bytes, value);
    put(bytes, uint32_t(1));  // nodes
    put(bytes, 0.5f);
    // Four words per node: 0.5 at offset 135, this packed word, then 0 and 1. The 1 at offset 147
    // is what the reader calls child 1.
    put(bytes, uint32_t(CollisionTreeNode::kLeafBit | CollisionTreeNode::kLeafBit << 1 | 1u << 16 | 1u << 24));
    put(bytes, uint32_t(0));
    put(bytes, uint32_t(1));
    // Both leaves name face 0, so the file's one face is listed twice, starting at offset 155.
    put(bytes, uint32_t(2));  // face indexes
    put(bytes, uint16_t(0));
    put(bytes, uint16_t(0));
    put(bytes, uint32_t(3));  // adjacency
    for (int32_t neighbour : {-1, -1, -1})
        put(bytes, neighbour);
    put(bytes, uint32_t(0));  // geom 1: no meshes
    return bytes;
}

} // namespace

TEST(CollisionMeshFile, ReadsRecordsMeshesAndTrees)
{
    CollisionFileContents file;
    std::string error;
    ASSERT_TRUE(readCollisionFile(smallFile(), file, error)) << error;
    ASSERT_EQ(file.records.size(), 1u);
    // records[slot][geom] is the list of meshes of that geom.
    ASSERT_EQ(file.records[0].size(), 2u);
    EXPECT_TRUE(file.records[0][1].empty());
    ASSERT_EQ(file.records[0][0].size(), 1u);
    const CollisionFileMesh& mesh = file.records[0][0][0];
    EXPECT_EQ(mesh.number, 2);
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faces[0].a, 2);
    EXPECT_EQ(mesh.faces[0].material, 5);
    EXPECT_EQ(mesh.vertices.at(2), Vector3(0, 1, 0));
    EXPECT_EQ(mesh.vertexMaterials, (std::vector<uint16_t>{5, 5, 5}));
    EXPECT_EQ(mesh.boxMax, Vector3(1, 1, 0));
    ASSERT_TRUE(mesh.hasTree);
    ASSERT_EQ(mesh.tree.nodes.size(), 1u);
    EXPECT_EQ(mesh.tree.nodes[0].leafCount(1), 1u);
    EXPECT_EQ(mesh.tree.faceIndexes, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(mesh.adjacency, (std::vector<int32_t>{-1, -1, -1}));
}

TEST(CollisionMeshFile, RejectsEveryTruncatedPrefixAndFieldsThatNameTooFar)
{
    const std::vector<uint8_t> bytes = smallFile();
    CollisionFileContents file;
    std::string error;
    // Every strict prefix, from zero bytes up, must fail.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(readCollisionFile(std::span(bytes).first(size), file, error)) << size;

    struct Case
    {
        size_t offset;  // of the byte to change
        uint8_t value;
        const char* error;
    };
    const Case cases[] = {
        {4, 9, "version 9 (expected 10)"},
        {8, 200, "slot count 200 runs past the end of the file"},
        {24, 200, "slot 0, geom 0: face count 200 runs past the end of the file"},
        {28, 3, "slot 0, geom 0: face 0 names vertex 3 of 3"},
        {106, '2', "slot 0, geom 0: tree flag 50 (expected '0' or '1')"},
        {147, 2, "slot 0, geom 0: tree node 0: child 1 (2) lies outside the tree"},
        {155, 1, "slot 0, geom 0: face index 0 names face 1 of 1"},
        {159, 4, "slot 0, geom 0: adjacency count 4 for 1 faces"},
    };
    for (const Case& c : cases)
    {
        // Each case changes a single byte of a fresh copy: the low byte of the field at that
        // offset.
        std::vector<uint8_t> changed = bytes;
        changed.at(c.offset) = c.value;
        EXPECT_FALSE(readCollisionFile(changed, file, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}
