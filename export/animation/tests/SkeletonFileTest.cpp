/*
 * Checks that readSkeletonFile reads back exactly what encodeSkeletonFile wrote for a three-bone
 * chain. It also checks that the reader rejects every truncated prefix, trailing bytes and
 * single-byte edits to the version, bone count, name length and parent fields, with a specific
 * error text for each.
 */
#include "export/animation/SkeletonFile.h"

#include <gtest/gtest.h>

namespace
{

// Three node-less bones (named mesh1 ... mesh3 by the writer) in a chain.
std::vector<uint8_t> chainFile()
{
    // Bone 0 keeps its default parent, which the reader returns as kSkeletonNoParent; bones 1 and
    // 2 each point at the bone before them.
    std::vector<SkeletonBone> bones(3);
    bones[1].parentIndex = 0;
    bones[2].parentIndex = 1;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encodeSkeletonFile(bones, bytes, error)) << error;
    return bytes;
}

} // namespace

TEST(SkeletonFile, ReadsWhatTheWriterWrote)
{
    std::vector<SkeletonFileBone> bones;
    std::string error;
    ASSERT_TRUE(readSkeletonFile(chainFile(), bones, error)) << error;
    const std::vector<SkeletonFileBone> expected = {
        {"mesh1", kSkeletonNoParent, Quaternion(), Vector3()},
        {"mesh2", 0, Quaternion(), Vector3()},
        {"mesh3", 1, Quaternion(), Vector3()},
    };
    EXPECT_EQ(bones, expected);
}

TEST(SkeletonFile, RejectsEveryTruncatedPrefixAndBadFields)
{
    const std::vector<uint8_t> bytes = chainFile();
    std::vector<SkeletonFileBone> bones;
    std::string error;
    // Each size from 0 up to one byte short of the whole file must fail, so no prefix is ever read
    // as a shorter valid file.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(readSkeletonFile(std::span(bytes).first(size), bones, error)) << size;

    struct Case
    {
        size_t offset;  // of the byte to change
        uint8_t value;
        const char* error;
    };
    // Bone 0 starts at 8: name length (2), "mesh1\0" (6), parent (2), rotation and
    // position (28); bone 1's parent lies at 54.
    const Case cases[] = {
        {0, 3, "version 3 (expected 2)"},
        {4, 200, "bone count 200 runs past the end of the file"},
        {8, 0, "bone 0: name length 0 does not fit the file"},
        {8, 5, "bone 0: name does not end in a zero byte"},
        {54, 1, "bone 1: parent 1 is not an earlier bone"},
    };
    // Each case edits one byte of a fresh copy of the valid file. For example, offset 54 set to 1
    // makes bone 1 name itself as parent, and a parent must be an earlier bone.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> changed = bytes;
        changed[c.offset] = c.value;
        EXPECT_FALSE(readSkeletonFile(changed, bones, error));
        EXPECT_EQ(error, c.error);
    }
    // One extra zero byte after the last bone must be reported, so the reader has to consume the
    // file exactly.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(readSkeletonFile(longer, bones, error));
    EXPECT_EQ(error, "1 bytes follow the last bone");
}
