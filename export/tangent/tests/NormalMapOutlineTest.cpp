/*
 * Tests growNormalOutline, which writes to a second image a copy of the input in which empty
 * texels next to drawn ones become drawn. drawnMask renders an image as a text picture, row by
 * row, so a whole grown region can be compared at once. One test grows twice and checks shapes and
 * values; the other checks how an empty texel's value comes from its neighbours, and that an empty
 * input works.
 */
#include "export/tangent/NormalMapOutline.h"

#include "export/tangent/NormalEncoding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Which texels are drawn, row by row: '#' drawn, '.' empty.
std::string drawnMask(const TextureImage& image)
{
    std::string mask;
    for (uint32_t y = 0; y < image.height; ++y)
    {
        for (uint32_t x = 0; x < image.width; ++x)
            mask += isDrawnTexel(image.at(x, y)) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

} // namespace

TEST(NormalMapOutline, TwoStepsGrowDrawnTexelsByTwoAndKeepThem)
{
    // One texel inside the image and one at its corner show growth into all eight neighbours,
    // clipped at the image edge.
    TextureImage image(8, 6);
    const uint32_t up = encodeNormal(Vector3(0, 0, 1));
    image.at(3, 2) = up;
    image.at(0, 5) = encodeNormal(Vector3(1, 0, 0));  // at the border: its neighbours stop at the image
    TextureImage once;
    growNormalOutline(image, once);
    TextureImage twice;
    growNormalOutline(once, twice);
    // After one call, the inner texel fills its 3 by 3 block and the corner texel a 2 by 2 block.
    EXPECT_EQ(drawnMask(once), "........\n"
                               "..###...\n"
                               "..###...\n"
                               "..###...\n"
                               "##......\n"
                               "##......\n");
    // A second call grows each region by one more texel, and the two regions meet and merge.
    EXPECT_EQ(drawnMask(twice), ".#####..\n"
                                ".#####..\n"
                                ".#####..\n"
                                "######..\n"
                                "######..\n"
                                "###.....\n");
    // Drawn texels keep their value. (4, 0) is reached only from the inner normal, (2, 5) only by
    // copies of the corner normal, and (7, 5), out of reach of both, stays zero.
    EXPECT_EQ(twice.at(3, 2), up);
    EXPECT_EQ(twice.at(4, 0), up);
    EXPECT_EQ(twice.at(0, 5), image.at(0, 5));
    EXPECT_EQ(twice.at(2, 5), image.at(0, 5));
    EXPECT_EQ(twice.at(7, 5), 0u);
}

TEST(NormalMapOutline, EmptyTexelsGetTheUnitAverageOfTheirDrawnNeighbours)
{
    TextureImage image(3, 1);
    image.at(0, 0) = encodeNormal(Vector3(1, 0, 0));
    image.at(2, 0) = encodeNormal(Vector3(0, 1, 0));
    TextureImage grown;
    growNormalOutline(image, grown);
    const float half = std::sqrt(0.5f);
    // (1, 0, 0) and (0, 1, 0) average to a vector that becomes (√0.5, √0.5, 0) when made unit.
    EXPECT_EQ(grown.at(1, 0), encodeNormal(Vector3(half, half, 0)));

    // Neighbours that cancel out give one of theirs.
    image.at(0, 0) = 0xFFFF807Fu;
    image.at(2, 0) = 0xFF007F80u;
    growNormalOutline(image, grown);
    EXPECT_EQ(grown.at(1, 0), image.at(0, 0));

    // An empty input gives an empty output.
    growNormalOutline(TextureImage(), grown);
    EXPECT_EQ(grown.pixels.size(), 0u);
}
