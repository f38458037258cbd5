/*
 * Checks animateTriangle, which reads a UV matrix number and an animation type from a triangle's
 * corner colours, writes them to every corner's blendIndices[3] and uvAnimationType, rewrites the
 * UV sets, and adds messages to an optional problem list; it also checks uvAspectFactors, which
 * turns a texture size into per-axis UV factors. Each test builds its corners with triangle(),
 * whose UVs differ per corner, so a wrong rotation or a wrong move shows up in the result. The
 * table-driven tests stream each row's name into their failure messages, so a failing row can be
 * told apart.
 */
#include "export/mesh/AnimatedUvs.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

// A triangle whose corners carry the colours (r, g, b each) and the UV sets (0, 0) and
// (1, 1) shifted by the corner's number, so each corner's rotation is visible.
std::array<ExportVertex, 3> triangle(const std::array<std::array<float, 3>, 3>& colours, bool secondSet = true)
{
    // With secondSet false, uv[1] keeps the ExportVertex default, which the rotation test relies
    // on as the unset mark.
    std::array<ExportVertex, 3> corners;
    for (size_t k = 0; k < 3; ++k)
    {
        // Corner k gets uv[0] = (0.5 + k, 0.25) and uv[1] = (0.25, 0.5 + k); for example, corner 2
        // gets (2.5, 0.25) and (0.25, 2.5).
        const float shift = static_cast<float>(k);
        corners[k].color = {colours[k][0], colours[k][1], colours[k][2], 1};
        corners[k].uv[0] = Vector2(0.5f + shift, 0.25f);
        if (secondSet)
            corners[k].uv[1] = Vector2(0.25f, 0.5f + shift);
    }
    return corners;
}

// g and b default to 0, so allCorners(0.9f) gives the same pure red of 0.9 at all three corners.
std::array<std::array<float, 3>, 3> allCorners(float r, float g = 0, float b = 0)
{
    return {{{r, g, b}, {r, g, b}, {r, g, b}}};
}

} // namespace

TEST(AnimatedUvs, ColourCodesNameMatrixAndType)
{
    const struct
    {
        const char* name;
        std::array<std::array<float, 3>, 3> colours;
        uint32_t matrix;
        int32_t type;
    } cases[] = {
        {"red 0.9: matrix 1, translation", allCorners(0.9f), 1, 0},
        {"red 0.91: matrix 1, rotation", allCorners(0.91f), 1, 1},
        {"red 0.35 does not round up to 4: matrix 7", allCorners(0.35f), 7, 5},
        {"green names the matrix alone", allCorners(0.05f, 0.8f), 2, 0},
        {"blue 0.31: matrix 7, rotation", allCorners(0, 0, 0.31f), 7, 1},
    };
    for (const auto& c : cases)
    {
        std::array<ExportVertex, 3> corners = triangle(c.colours);
        std::vector<std::string> problems;
        // The return value and blendIndices[3] both carry the matrix number, and the aspect
        // factors are left at their defaults here.
        EXPECT_EQ(animateTriangle(corners, UvAspectFactors(), &problems), c.matrix) << c.name;
        for (const ExportVertex& v : corners)
        {
            EXPECT_EQ(v.blendIndices[3], static_cast<int32_t>(c.matrix)) << c.name;
            EXPECT_EQ(v.uvAnimationType, c.type) << c.name;
        }
        // For a translation, every corner's second set must end at (0, 0), even though triangle()
        // had filled it.
        if (c.type == 0)
        {
            for (const ExportVertex& v : corners)
                EXPECT_EQ(v.uv[1], Vector2(0, 0)) << c.name;
        }
        // Only the type-5 row (red 0.35) expects a problem, and it still gets matrix 7 and its
        // type written. Types 0 and 1 must report nothing.
        const std::vector<std::string> expected =
            c.type > 1 ? std::vector<std::string>{"RAV: Unknown UV Animation Type"} : std::vector<std::string>{};
        EXPECT_EQ(problems, expected) << c.name;
    }
}

TEST(AnimatedUvs, RotationTurnsAboutTheSecondSetScaledByTheAspect)
{
    std::array<ExportVertex, 3> corners = triangle(allCorners(0.91f));
    std::vector<std::string> problems;
    EXPECT_EQ(animateTriangle(corners, UvAspectFactors{2, 1}, &problems), 1u);
    EXPECT_TRUE(problems.empty());
    for (size_t k = 0; k < 3; ++k)
    {
        const float shift = static_cast<float>(k);
        // The centre moves to the first set; the offset from it, u doubled, to the second.
        EXPECT_EQ(corners[k].uv[0], Vector2(0.25f, 0.5f + shift));
        // The offset is old uv[0] minus old uv[1] = (0.25 + k, -0.25 - k), and u is doubled by the
        // factor 2. For k = 1 this gives (2.5, -1.25).
        EXPECT_EQ(corners[k].uv[1], Vector2(2 * (0.25f + shift), -0.25f - shift));
    }

    // Without a second set the corners turn about the unset mark, and the artist is told.
    std::array<ExportVertex, 3> unset = triangle(allCorners(0.91f), false);
    // Cleared so that only this call's message is compared.
    problems.clear();
    EXPECT_EQ(animateTriangle(unset, UvAspectFactors(), &problems), 1u);
    EXPECT_EQ(problems,
              std::vector<std::string>{"RAV: UV Rotate Animated vertices need to have a UV offset in UV cord 2"});
    // The unset mark, moved into the first set, shows that the rotation centre came from the
    // missing second set.
    EXPECT_EQ(unset[0].uv[0], Vector2(ExportVertex::kNoUv, 0));
}

TEST(AnimatedUvs, BadCodesLeaveTheTriangleAsItIs)
{
    const struct
    {
        const char* name;
        std::array<std::array<float, 3>, 3> colours;
        const char* problem;
    } cases[] = {
        {"red 0.9 and green 0.8", allCorners(0.9f, 0.8f),
         "RAV: A animated polygone cant have more then 1 UV Matrix!: 0.900000 0.800000 0.000000 : 0.900000 0.800000 "
         "0.000000 : 0.900000 0.800000 0.000000"},
        {"every channel at most 0.09", allCorners(0.09f, 0.05f),
         "RAV: A animated polygone cant have less then 1 UV Matrix!: 0.090000 0.050000 0.000000 : 0.090000 0.050000 "
         "0.000000 : 0.090000 0.050000 0.000000"},
        {"corners that disagree", {{{0.9f, 0, 0}, {0.9f, 0, 0}, {0.8f, 0, 0}}},
         "RAV: A animated polygone cant have less then 1 UV Matrix!: 0.900000 0.000000 0.000000 : 0.900000 0.000000 "
         "0.000000 : 0.800000 0.000000 0.000000"},
        {"red 0.2 names matrix 8", allCorners(0.2f),
         "RAV: UV Matrix index cant be less then 1 or bigger then 7: 0.200000 0.000000 0.000000 : 0.200000 0.000000 "
         "0.000000 : 0.200000 0.000000 0.000000"},
        {"red 1e30 stays far outside", allCorners(1e30f), nullptr},
    };
    for (const auto& c : cases)
    {
        const std::array<ExportVertex, 3> before = triangle(c.colours);
        std::array<ExportVertex, 3> corners = before;
        std::vector<std::string> problems;
        // Each bad code returns 0 and adds exactly one message, and the UVs, blend indices and
        // animation type of all three corners stay as they were. The messages print every corner's
        // colour with six decimals.
        EXPECT_EQ(animateTriangle(corners, UvAspectFactors(), &problems), 0u) << c.name;
        // ASSERT stops the row before problems[0] is read from an empty list. The 1e30 row checks
        // only that exactly one message is added.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        if (c.problem)
        {
            EXPECT_EQ(problems[0], c.problem) << c.name;
        }
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ(corners[k].uv, before[k].uv) << c.name;
            EXPECT_EQ(corners[k].blendIndices, before[k].blendIndices) << c.name;
            EXPECT_EQ(corners[k].uvAnimationType, before[k].uvAnimationType) << c.name;
        }
    }
}

TEST(AnimatedUvs, FirstCornerWithoutColourIsNotAnimated)
{
    std::array<ExportVertex, 3> corners = triangle(allCorners(0.9f));
    corners[0].color = {-1, -1, -1, -1};
    // A null problem list is accepted. Even though nothing is animated, every corner ends with its
    // second set at (0, 0), its matrix slot at 0 and its type at -1.
    EXPECT_EQ(animateTriangle(corners, UvAspectFactors(), nullptr), 0u);
    for (const ExportVertex& v : corners)
    {
        EXPECT_EQ(v.uv[1], Vector2(0, 0));
        EXPECT_EQ(v.blendIndices[3], 0);
        EXPECT_EQ(v.uvAnimationType, -1);
    }
}

TEST(AnimatedUvs, AspectFactorsFromTheTextureSize)
{
    const struct
    {
        uint32_t width, height;
        float u, v;
    } cases[] = {{512, 256, 2, 1}, {256, 512, 1, 2}, {256, 256, 1, 1}, {300, 200, 1, 1}, {100, 350, 1, 3}};
    for (const auto& c : cases)
    {
        const UvAspectFactors f = uvAspectFactors(c.width, c.height);
        EXPECT_EQ(f.u, c.u) << c.width << " x " << c.height;
        EXPECT_EQ(f.v, c.v) << c.width << " x " << c.height;
    }
}
