#include "scenebuild/SmoothingGroups.h"

#include <gtest/gtest.h>

TEST(SmoothingGroups, EqualNormalsAcrossAnEdgeShareABitHardEdgesSeparate)
{
    // Two triangles sharing edge 1-2 (a quad), then a third sharing edge 2-3 of the second.
    const std::vector<int32_t> indices = {0, 1, 2, 2, 1, 3, 3, 4, 2};
    const Vector3 up(0, 1, 0), side(1, 0, 0);
    struct Case
    {
        const char* name;
        std::vector<Vector3> normals;
        bool firstTwoShare;
        bool lastTwoShare;
    };
    const Case cases[] = {
        {"all smooth", std::vector<Vector3>(9, up), true, true},
        {"hard second edge", {up, up, up, up, up, up, side, side, side}, true, false},
        {"one corner differs", {up, up, up, up, side, up, up, up, up}, false, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint32_t> masks = smoothingGroupsFromNormals(indices, c.normals);
        ASSERT_EQ(masks.size(), 3u) << c.name;
        for (uint32_t mask : masks)
            EXPECT_EQ(mask & (mask - 1), 0u) << c.name << ": one bit per face";
        EXPECT_EQ(masks[0] == masks[1], c.firstTwoShare) << c.name;
        EXPECT_EQ(masks[1] == masks[2], c.lastTwoShare) << c.name;
    }
}

TEST(SmoothingGroups, RegionsMeetingOnlyAtAPositionGetDifferentBits)
{
    // Two triangles touching at position 0 alone, with different normals there: sharing a
    // bit would blend their normals at that position.
    const std::vector<int32_t> indices = {0, 1, 2, 0, 3, 4};
    const std::vector<Vector3> normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    const std::vector<uint32_t> masks = smoothingGroupsFromNormals(indices, normals);
    EXPECT_NE(masks[0], masks[1]);
}

TEST(SmoothingGroups, MoreThan32HardRegionsAtOnePositionReuseBitsAndSaySo)
{
    // A fan of 40 triangles around position 0, each with a normal of its own.
    std::vector<int32_t> indices;
    std::vector<Vector3> normals;
    for (int t = 0; t < 40; ++t)
    {
        indices.insert(indices.end(), {0, t + 1, t + 2});
        const Vector3 n(std::cos(t * 0.1f), std::sin(t * 0.1f), 0);
        normals.insert(normals.end(), {n, n, n});
    }
    std::vector<std::string> problems;
    const std::vector<uint32_t> masks = smoothingGroupsFromNormals(indices, normals, &problems);
    ASSERT_EQ(masks.size(), 40u);
    for (int t = 1; t < 32; ++t)
        EXPECT_NE(masks[t], masks[0]);
    EXPECT_EQ(problems.size(), 1u);
}

TEST(SmoothingGroups, EmptyInputGivesNoMasks)
{
    EXPECT_TRUE(smoothingGroupsFromNormals({}, {}).empty());
}
