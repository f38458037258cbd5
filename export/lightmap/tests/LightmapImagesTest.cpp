#include "export/lightmap/LightmapImages.h"
#include "export/lightmap/TgaImage.h"
#include "export/lightmap/UVMapper.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using testsupport::TempDir;

namespace
{
// What ImageMagick makes of an image file: "width height depth type", or "" when it cannot read it.
std::string identify(const std::string& path)
{
    const std::string command = "identify -format '%w %h %z %[channels]' " + path + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe))
        out += buffer;
    pclose(pipe);
    return out;
}
} // namespace

TEST(TgaImage, HeaderAndLittleEndianCells)
{
    TempDir dir(true);
    const uint32_t cells[2] = {0xFF0000, 0x01020304};
    std::string error;
    ASSERT_TRUE(writeTga32(
        "image.tga", 2, 1, [&](size_t first, std::span<uint32_t> out) { std::copy_n(cells + first, out.size(), out.data()); },
        error))
        << error;
    const std::vector<uint8_t> expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28,
                                           0x00, 0x00, 0xFF, 0x00, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(testsupport::readFileBytes("image.tga"), expected);
    EXPECT_FALSE(writeTga32("wide.tga", 70000, 1, [](size_t, std::span<uint32_t>) {}, error));
    EXPECT_NE(error.find("70000x1"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("wide.tga"));
}

// An image larger than one piece of cells: every cell asked for once, in order.
TEST(TgaImage, LargeImagesAreWrittenPieceByPiece)
{
    TempDir dir(true);
    const uint32_t side = 300;
    std::string error;
    size_t next = 0;
    ASSERT_TRUE(writeTga32(
        "large.tga", side, side,
        [&](size_t first, std::span<uint32_t> out) {
            EXPECT_EQ(first, next);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<uint32_t>(first + i);
            next = first + out.size();
        },
        error))
        << error;
    EXPECT_EQ(next, size_t(side) * side);
    const std::vector<uint8_t> bytes = testsupport::readFileBytes("large.tga");
    ASSERT_EQ(bytes.size(), 18 + 4 * size_t(side) * side);
    for (size_t cell : {size_t(0), size_t(65535), size_t(65536), size_t(side) * side - 1})
    {
        EXPECT_EQ(bytes[18 + 4 * cell], static_cast<uint8_t>(cell)) << cell;
        EXPECT_EQ(bytes[18 + 4 * cell + 1], static_cast<uint8_t>(cell >> 8)) << cell;
    }
}

// Corners on cells (1, 1), (4, 1), (1, 3): edges step along their longer axis and stop
// before their end cell; the cell two edges cross is drawn white.
TEST(LightmapImages, EdgesAreDrawnCellByCell)
{
    UVTriangle triangle;
    const float size = 8;
    triangle.corners[0].uv = Vector2(1 / size, 1 / size);
    triangle.corners[1].uv = Vector2(4 / size, 1 / size);
    triangle.corners[2].uv = Vector2(1 / size, 3 / size);
    UVCluster cluster;
    cluster.triangles = {0};
    UVTriangle point = triangle; // a zero-length edge draws its one cell
    for (UVCorner& c : point.corners)
        c.uv = Vector2(6 / size, 6 / size);
    UVCluster pointCluster;
    pointCluster.triangles = {1};
    const LargeBuffer<uint8_t> draws =
        drawClusterEdges(std::vector<UVTriangle>{triangle, point}, std::vector<UVCluster>{cluster, pointCluster}, 8, 8);
    std::vector<uint32_t> cells;
    for (uint8_t d : draws)
        cells.push_back(edgeColour(d));
    std::vector<uint32_t> expected(64, 0);
    auto at = [&](int x, int y) -> uint32_t& { return expected[size_t(y) * 8 + size_t(x)]; };
    at(1, 1) = 0xFF0000; // edge 0: (1,1) (2,1) (3,1)
    at(2, 1) = 0xFF0000;
    at(3, 1) = 0xFFFFFF; // and edge 1: (4,1) (3,1.67) (2,2.33)
    at(4, 1) = 0xFF0000;
    at(2, 2) = 0xFF0000;
    at(1, 3) = 0xFF0000; // edge 2: (1,3) (1,2)
    at(1, 2) = 0xFF0000;
    at(6, 6) = 0xFFFFFF; // three zero-length edges on one cell
    EXPECT_EQ(cells, expected);
}

TEST(LightmapImages, SampleColoursFollowTheTriangleIndexBits)
{
    struct Case
    {
        int32_t triangle;
        uint32_t colour;
    };
    const Case cases[] = {
        {-1, 0x272727},   // all bits set: 39 in every channel
        {0, 0x282828},    // no bit set counts as all
        {1, 0x290000},    {2, 0x002A00}, {4, 0x00002C}, {5, 0x2D002D},
        {8, 0x303030},    // the low three bits only
        {217, 0x1010000}, // 257 shifted into red, not masked to a byte
        {300, 0x154},     // 340 in blue, spilling into green
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sampleColour(c.triangle), c.colour) << c.triangle;
    }
}

TEST(LightmapImages, MapWritesBothDebugImagesAsReadable32BitTga)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(32, 32);
    const Vector3 up(0, 1, 0);
    mapper.addTriangle(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), up, up, up, 0, 0);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(mapper.map());
    testing::internal::GetCapturedStdout();
    for (const char* name : {"uvs.tga", "samples.tga"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = testsupport::readFileBytes(name);
        ASSERT_EQ(bytes.size(), 18u + 32 * 32 * 4);
        EXPECT_EQ(bytes[2], 2);
        EXPECT_EQ(bytes[16], 32);
        EXPECT_EQ(bytes[17], 0x28);
        EXPECT_EQ(identify(name), "32 32 8 srgba");
    }
    const std::vector<uint8_t> uvs = testsupport::readFileBytes("uvs.tga");
    EXPECT_NE(std::count(uvs.begin() + 18, uvs.end(), 0xFF), 0);
}
