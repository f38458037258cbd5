#include "export/lightmap/UVMapper.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using testsupport::ByteReader;
using testsupport::TempDir;

namespace
{
Vector3 readVector(ByteReader& reader)
{
    const float x = reader.read<float>();
    const float y = reader.read<float>();
    const float z = reader.read<float>();
    return Vector3(x, y, z);
}

bool mapQuietly(UVMapper& mapper)
{
    testing::internal::CaptureStdout();
    const bool mapped = mapper.map();
    testing::internal::GetCapturedStdout();
    return mapped;
}
} // namespace

// 12 + 28 * 64 * 64 + 4 + 72 * 10 bytes: header, every sample, then the triangles
// exactly as given (normals not re-normalised).
TEST(SampleFile, HoldsHeaderSamplesAndTrianglesAsGiven)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(64, 64);
    for (int i = 0; i < 10; ++i)
    {
        const float x = float(i % 5) * 3, z = float(i / 5) * 3;
        mapper.addTriangle(Vector3(x, 0, z), Vector3(x, 0, z + 1), Vector3(x + 1, 0.5f, z), Vector3(0, 2, 0),
                           Vector3(0.1f, 1, 0), Vector3(0, 1, 0.2f), i * 3, 0);
    }
    ASSERT_TRUE(mapQuietly(mapper));
    ASSERT_EQ(mapper.getWidth(), 64u);
    ASSERT_TRUE(mapper.saveSamples("mesh.samp"));

    const std::vector<uint8_t> bytes = testsupport::readFileBytes("mesh.samp");
    ASSERT_EQ(bytes.size(), 115424u);
    ByteReader reader(bytes);
    EXPECT_EQ(reader.readString(4), "SMP2");
    EXPECT_EQ(reader.read<uint32_t>(), 64u);
    EXPECT_EQ(reader.read<uint32_t>(), 64u);
    size_t empty = 0;
    for (const LumelSample& expected : mapper.getMapping().samples)
    {
        const Vector3 position = readVector(reader);
        const Vector3 normal = readVector(reader);
        const int32_t triangle = reader.read<int32_t>();
        ASSERT_EQ(position, expected.position);
        ASSERT_EQ(normal, expected.normal);
        ASSERT_EQ(triangle, expected.triangle);
        if (triangle == -1)
        {
            ASSERT_EQ(position, Vector3());
            ASSERT_EQ(normal, Vector3());
            ++empty;
        }
    }
    EXPECT_GT(empty, 0u);
    EXPECT_EQ(reader.read<uint32_t>(), 10u);
    for (size_t t = 0; t < 10; ++t)
        for (const UVCorner& corner : mapper.getTriangle(t).corners)
        {
            EXPECT_EQ(readVector(reader), corner.position);
            EXPECT_EQ(readVector(reader), corner.normal);
        }
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(mapper.getTriangle(0).corners[0].normal, Vector3(0, 2, 0));
}

TEST(SampleFile, RecordsTheDoubledSize)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(256, 256);
    const Vector3 up(0, 1, 0);
    mapper.addTriangle(Vector3(0, 0, 0), Vector3(0, 0, 400), Vector3(400, 0, 400), up, up, up, 0, 0);
    mapper.addTriangle(Vector3(0, 0, 0), Vector3(400, 0, 400), Vector3(400, 0, 0), up, up, up, 3, 0);
    ASSERT_TRUE(mapQuietly(mapper));
    ASSERT_TRUE(mapper.saveSamples("big.samp"));
    const std::vector<uint8_t> bytes = testsupport::readFileBytes("big.samp");
    ASSERT_EQ(bytes.size(), 12 + 28u * 262144 + 4 + 72 * 2);
    ByteReader reader(bytes);
    reader.readString(4);
    EXPECT_EQ(reader.read<uint32_t>(), 512u);
    EXPECT_EQ(reader.read<uint32_t>(), 512u);
}

// A file that cannot be written is reported with its name; an existing one is replaced
// only by a complete new file.
TEST(SampleFile, WriteFailureIsReportedAndReplacementIsWhole)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(16, 16);
    ASSERT_TRUE(mapQuietly(mapper));
    EXPECT_FALSE(mapper.saveSamples("missing/dir/mesh.samp"));
    EXPECT_NE(testsupport::readFileText("Log.txt").find("sample file missing/dir/mesh.samp not written"),
              std::string::npos);

    testsupport::writeFileText("mesh.samp", "old contents");
    ASSERT_TRUE(mapper.saveSamples("mesh.samp"));
    EXPECT_EQ(testsupport::readFileBytes("mesh.samp").size(), 12 + 28u * 256 + 4);
    EXPECT_FALSE(std::filesystem::exists("mesh.samp.tmp"));
}
