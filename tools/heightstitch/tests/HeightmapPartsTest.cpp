/*
 * Tests readHeightmapParts on byte images from heightmapPartsBytes. The first test reads a valid
 * image with three objects, one of them empty, and checks that the points of all objects come back
 * in one flat list. The second test runs a table of rejected inputs, each with its exact error
 * message, covering the header length, the resolution range, the size value and object or point
 * counts that claim more data than the bytes hold. It then cuts a valid two-point image at every
 * length from the header up to one byte short and expects each cut to fail.
 */
#include "tools/heightstitch/HeightmapParts.h"

#include "tools/heightstitch/tests/HeightmapPartsBytes.h"

#include <gtest/gtest.h>

#include <cmath>

using heightstitchtest::heightmapPartsBytes;
using heightstitchtest::put;

TEST(HeightmapParts, ReadsHeaderAndPointsOfEveryObject)
{
    // The objects have 2, 0 and 1 points, flattened into 3, so points[1] is the second point of
    // the first object and points[2] is the only point of the third.
    std::vector<uint8_t> bytes =
        heightmapPartsBytes(5, 0.1f, 4.0f, {{{{1, 2, 3}, {4, 5, 6}}}, {{}}, {{{-1, -2, -3}}}});
    bytes.push_back(7);  // trailing bytes are ignored
    HeightmapParts parts;
    std::string error;
    ASSERT_TRUE(readHeightmapParts(bytes, parts, error)) << error;
    EXPECT_EQ(parts.resolution, 5);
    EXPECT_EQ(parts.yScale, 0.1f);
    EXPECT_EQ(parts.size, 4.0f);
    EXPECT_EQ(parts.objectCount, 3u);
    ASSERT_EQ(parts.points.size(), 3u);
    EXPECT_EQ(parts.points[1].x, 4.0f);
    EXPECT_EQ(parts.points[1].y, 5.0f);
    EXPECT_EQ(parts.points[1].z, 6.0f);
    EXPECT_EQ(parts.points[2].z, -3.0f);
}

TEST(HeightmapParts, RejectsBadHeadersAndCountsPastTheEnd)
{
    const std::vector<uint8_t> twoPoints = heightmapPartsBytes(4, 1, 4, {{{{1, 2, 3}, {4, 5, 6}}}});
    std::vector<uint8_t> extraObject = twoPoints;
    // Byte 16 is the low byte of the object count; setting it to 2 claims an object the data never
    // holds.
    extraObject[16] = 2;
    // This is an empty image with its object count raised to 1, followed by a point count of
    // 0xFFFFFFFF and no points; the expected message gives that count and the 0 bytes after it.
    std::vector<uint8_t> hugeCount = heightmapPartsBytes(4, 1, 4, {});
    hugeCount[16] = 1;
    put(hugeCount, 0xFFFFFFFF);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // Per these messages, the resolution must lie in 1..32769 and the size must be finite and
    // nonzero; a NaN size prints as nan.
    const Case cases[] = {
        {"short header", std::vector<uint8_t>(19), "the file is 19 bytes, shorter than its 20-byte header"},
        {"resolution 0", heightmapPartsBytes(0, 1, 4, {}), "resolution 0 is not from 1 to 32769"},
        {"negative resolution", heightmapPartsBytes(-4, 1, 4, {}), "resolution -4 is not from 1 to 32769"},
        {"huge resolution", heightmapPartsBytes(32770, 1, 4, {}), "resolution 32770 is not from 1 to 32769"},
        {"size 0", heightmapPartsBytes(4, 1, 0, {}), "size 0 is not a finite number other than 0"},
        {"size NaN", heightmapPartsBytes(4, 1, NAN, {}), "size nan is not a finite number other than 0"},
        {"object past the end", extraObject, "object 1 of 2 starts past the end of the file"},
        {"points past the end", hugeCount, "object 0: 4294967295 points run past the end of the file (0 bytes left)"},
    };
    for (const Case& c : cases)
    {
        HeightmapParts parts;
        std::string error;
        EXPECT_FALSE(readHeightmapParts(c.bytes, parts, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }

    // Every cut inside the objects leaves a count that runs past the end.
    for (size_t length = 20; length < twoPoints.size(); ++length)
    {
        HeightmapParts parts;
        std::string error;
        // first(length) views a prefix without copying, so each cut from the bare header on is
        // read in place.
        EXPECT_FALSE(readHeightmapParts(std::span(twoPoints).first(length), parts, error)) << length;
    }
}
