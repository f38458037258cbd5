/*
 * Checks the sample file format written by UVMapper::saveSamples and writeSampleFile and read by
 * readSampleFile. The tests cover the exact byte size and field order, the header after the map
 * doubles, a failed write logged by name, and whole-file replacement. They also cover a round trip
 * where every truncated prefix and every oversized header is rejected. Mapping output is captured
 * from stdout through gtest's internal capture and thrown away.
 */
#include "export/lightmap/SampleFile.h"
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
    // Read in separate statements so x, y and z are taken in file order.
    const float x = reader.read<float>();
    const float y = reader.read<float>();
    const float z = reader.read<float>();
    return Vector3(x, y, z);
}

bool mapQuietly(UVMapper& mapper)
{
    testing::internal::CaptureStdout();
    const bool mapped = mapper.map();
    // The captured text is discarded; capturing only keeps the mapper's output out of the test
    // log.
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
        // Ten triangles on a 5 by 2 grid, 3 units apart; the corner normals are deliberately not
        // unit length.
        const float x = float(i % 5) * 3, z = float(i / 5) * 3;
        mapper.addTriangle(Vector3(x, 0, z), Vector3(x, 0, z + 1), Vector3(x + 1, 0.5f, z), Vector3(0, 2, 0),
                           Vector3(0.1f, 1, 0), Vector3(0, 1, 0.2f), i * 3, 0);
    }
    ASSERT_TRUE(mapQuietly(mapper));
    ASSERT_EQ(mapper.getWidth(), 64u);
    ASSERT_TRUE(mapper.saveSamples("mesh.samp"));

    const std::vector<uint8_t> bytes = testsupport::readFileBytes("mesh.samp");
    // 12 + 28*4096 + 4 + 72*10 = 115424: each sample has two three-float vectors plus an int32,
    // and each triangle stores position and normal for three corners.
    ASSERT_EQ(bytes.size(), 115424u);
    ByteReader reader(bytes);
    // The header is a 4-byte tag followed by width and height.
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
        // A triangle index of -1 marks an empty texel, whose position and normal must be all
        // zeros.
        if (triangle == -1)
        {
            ASSERT_EQ(position, Vector3());
            ASSERT_EQ(normal, Vector3());
            ++empty;
        }
    }
    // Ten small triangles in a 64x64 map must leave some texels empty.
    EXPECT_GT(empty, 0u);
    // A triangle count sits between the samples and the triangle records.
    EXPECT_EQ(reader.read<uint32_t>(), 10u);
    for (size_t t = 0; t < 10; ++t)
        for (const UVCorner& corner : mapper.getTriangle(t).corners)
        {
            EXPECT_EQ(readVector(reader), corner.position);
            EXPECT_EQ(readVector(reader), corner.normal);
        }
    EXPECT_EQ(reader.remaining(), 0u);
    // (0, 2, 0) has length 2, showing that normals are stored exactly as given.
    EXPECT_EQ(mapper.getTriangle(0).corners[0].normal, Vector3(0, 2, 0));
}

TEST(SampleFile, RecordsTheDoubledSize)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(256, 256);
    const Vector3 up(0, 1, 0);
    // Two triangles forming a 400 by 400 square force the 256 map to double; the header must
    // record 512, giving 262144 samples.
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
    // An empty mapper still maps, and its file is the header, 256 samples and a zero triangle
    // count.
    ASSERT_TRUE(mapQuietly(mapper));
    EXPECT_FALSE(mapper.saveSamples("missing/dir/mesh.samp"));
    EXPECT_NE(testsupport::readFileText("Log.txt").find("sample file missing/dir/mesh.samp not written"),
              std::string::npos);

    testsupport::writeFileText("mesh.samp", "old contents");
    ASSERT_TRUE(mapper.saveSamples("mesh.samp"));
    EXPECT_EQ(testsupport::readFileBytes("mesh.samp").size(), 12 + 28u * 256 + 4);
    // No temporary file may remain next to the replaced file.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(SampleFile, ReadsWhatTheWriterWroteAndRejectsEveryTruncatedPrefix)
{
    std::vector<LumelSample> samples(6);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = {Vector3(float(i), 1, 2), Vector3(0, 1, 0), int32_t(i % 3) - 1};
    std::vector<UVTriangle> triangles(2);
    triangles[1].corners[2].position = Vector3(4, 5, 6);
    triangles[1].corners[2].normal = Vector3(0, 0, -1);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSampleFile(dir.file("a.samp"), 3, 2, samples, triangles, error)) << error;
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(dir.file("a.samp"));

    SampleFileContents file;
    ASSERT_TRUE(readSampleFile(bytes, file, error)) << error;
    EXPECT_EQ(file.width, 3u);
    EXPECT_EQ(file.height, 2u);
    ASSERT_EQ(file.samples.size(), 6u);
    // The samples must come back byte for byte.
    EXPECT_EQ(std::memcmp(file.samples.data(), samples.data(), samples.size() * sizeof(LumelSample)), 0);
    ASSERT_EQ(file.triangles.size(), 2u);
    EXPECT_EQ(file.triangles[1][2].position, Vector3(4, 5, 6));
    EXPECT_EQ(file.triangles[1][2].normal, Vector3(0, 0, -1));

    // Every prefix from empty up to one byte short must fail.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(readSampleFile(std::span(bytes).first(size), file, error)) << size;
    std::vector<uint8_t> huge = bytes;
    // Bytes 4 to 7 hold the width; all 0xFF gives 4294967295, far more samples than the file
    // holds.
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0xFF;
    EXPECT_FALSE(readSampleFile(huge, file, error));
    EXPECT_EQ(error, "samples of 4294967295x2 run past the end of the file");
    // 2^31 x 2^31 samples of 28 bytes are 7 * 2^64 bytes: a product that wraps to zero.
    huge[4] = 0, huge[5] = 0, huge[6] = 0, huge[7] = 0x80;
    huge[8] = 0, huge[9] = 0, huge[10] = 0, huge[11] = 0x80;
    EXPECT_FALSE(readSampleFile(huge, file, error));
    EXPECT_EQ(error, "samples of 2147483648x2147483648 run past the end of the file");
}
