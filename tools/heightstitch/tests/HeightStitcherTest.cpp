/*
 * Unit tests of stitchHeightmap that compare only the non-zero cells of each result, by index, and
 * check that the byte count is resolution² × 2.
 */
#include "tools/heightstitch/HeightStitcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

HeightmapParts parts(int32_t resolution, float yScale, float size, std::vector<HeightPoint> points)
{
    // objectCount is set to 1; stitchHeightmap reads only the points and the grid fields.
    return HeightmapParts{resolution, yScale, size, 1, std::move(points)};
}

// The non-zero cells of a heightmap, by index.
std::map<size_t, uint16_t> nonZeroCells(const std::vector<uint8_t>& bytes)
{
    std::map<size_t, uint16_t> cells;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (const uint16_t value = uint16_t(bytes[i] | bytes[i + 1] << 8))
            cells[i / 2] = value;
    return cells;
}

} // namespace

TEST(HeightStitcher, DropsEachPointIntoTheCellUnderIt)
{
    // yScale 0.1: every unit of height is 65535 / 256 = 255.996 steps.
    const float y = 0.1f;
    struct Case
    {
        const char* name;
        HeightmapParts parts;
        std::map<size_t, uint16_t> cells;
    };
    // Size 8 on 4 cells scales by 0.5, so (7.9, 1.9) is column 3, row 0, cell 3. y = -0.5
    // truncates to -0 and is row 0 on its own, while y = -1.5 becomes row 0 by clamping. z = -1
    // gives -255, kept as 65281; z = 300 gives 76798, kept as 11262.
    const Case cases[] = {
        {"row from y, column from x", parts(4, y, 4, {{1.5f, 2.7f, 10}}), {{9, 2559}}},
        {"even: column beyond the grid becomes 0", parts(4, y, 4, {{4, 1, 10}}), {{4, 2559}}},
        {"even: negative row becomes 0", parts(4, y, 4, {{3, -0.5f, 10}, {2, -1.5f, 1}}), {{3, 2559}, {2, 255}}},
        {"scale from the size", parts(4, y, 8, {{7.9f, 1.9f, 1}}), {{3, 255}}},
        {"odd: resolution - 1 cells over the size", parts(5, y, 4, {{4, 0, 1}, {0, 4, 2}}), {{4, 255}, {20, 511}}},
        {"odd: points outside the grid are skipped",
         parts(5, y, 4, {{5, 0, 1}, {-1, 0, 1}, {0, 5.1f, 1}, {NAN, 0, 1}}), {}},
        {"a later point wins", parts(4, y, 4, {{1, 1, 1}, {1.9f, 1.2f, 2}}), {{5, 511}}},
        {"heights keep their low 16 bits", parts(4, y, 4, {{0, 0, -1}, {1, 0, 300}}), {{0, 65281}, {1, 11262}}},
        {"heights that are no number give 0", parts(4, y, 4, {{0, 0, INFINITY}, {1, 0, NAN}}), {}},
        {"no points", parts(4, y, 4, {}), {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = stitchHeightmap(c.parts);
        EXPECT_EQ(bytes.size(), size_t(c.parts.resolution) * c.parts.resolution * 2) << c.name;
        EXPECT_EQ(nonZeroCells(bytes), c.cells) << c.name;
    }
}

TEST(HeightStitcher, WritesCellsLittleEndianRowMajor)
{
    // yScale 65535 / 2560: one unit of height per step.
    const std::vector<uint8_t> bytes = stitchHeightmap(parts(2, 65535.0f / 2560, 2, {{1, 0, 0x0102}, {0, 1, 0x0304}}));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0x02, 0x01, 0x04, 0x03, 0, 0}));
}
