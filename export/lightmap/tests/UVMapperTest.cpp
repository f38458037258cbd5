#include "export/lightmap/LightmapMath.h"
#include "export/lightmap/UVMapper.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

using testsupport::TempDir;

namespace
{
const Vector3 up(0, 1, 0);

// Quad a, b, c, d as triangles (a, b, c) and (a, c, d), normals straight up.
void addQuad(UVMapper& mapper, Vector3 a, Vector3 b, Vector3 c, Vector3 d, int32_t tag = 0)
{
    mapper.addTriangle(a, b, c, up, up, up, 0, tag);
    mapper.addTriangle(a, c, d, up, up, up, 3, tag);
}

// The console without the log's own echo lines (which may start mid-line, after a
// text printed without a line end). Their source path is absolute, or relative to the
// build directory when the compiler cache rewrites it.
std::string withoutLogLines(const std::string& console)
{
    static const std::regex logLine(R"([\w/.]*UVMapper\.cpp\(\d+\) : [A-Za-z]+: [^\r\n]*\r\n)");
    return std::regex_replace(console, logLine, "");
}

struct MapRun
{
    bool mapped = false;
    std::string console;
};

MapRun mapCapturingConsole(UVMapper& mapper)
{
    testing::internal::CaptureStdout();
    MapRun run;
    run.mapped = mapper.map();
    run.console = withoutLogLines(testing::internal::GetCapturedStdout());
    return run;
}

std::set<int32_t> clusterIndexes(const UVMapper& mapper)
{
    std::set<int32_t> clusters;
    for (size_t i = 0; i < mapper.getTriangleCount(); ++i)
        clusters.insert(mapper.getTriangle(i).cluster);
    return clusters;
}

// Texels of a placed cluster's rectangle.
std::vector<LumelSample> rectangleSamples(const UVMapper& mapper, const UVCluster& cluster)
{
    std::vector<LumelSample> out;
    for (uint32_t i = 0; i < cluster.height; ++i)
        for (uint32_t j = 0; j < cluster.width; ++j)
            out.push_back(mapper.getMapping().samples[(cluster.y + i) * mapper.getWidth() + cluster.x + j]);
    return out;
}
} // namespace

TEST(UVMapper, FaceNormalFallsBackToTheFirstNormalForDegenerateTriangles)
{
    UVMapper mapper;
    mapper.setSize(16, 16);
    mapper.addTriangle(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), up, up, up, 7, 3);
    const Vector3 n0(0.3f, 0.4f, 0.5f);
    mapper.addTriangle(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2), n0, up, up, 0, 0);
    EXPECT_EQ(mapper.getTriangle(0).faceNormal, Vector3(0, 1, 0)); // (p0 - p1) x (p0 - p2)
    EXPECT_EQ(mapper.getTriangle(0).firstIndex, 7);
    EXPECT_EQ(mapper.getTriangle(0).tag, 3);
    EXPECT_EQ(mapper.getTriangle(1).faceNormal, n0);
    EXPECT_EQ(mapper.getTriangle(1).cluster, -1);
}

TEST(UVMapper, DominantAxisPrefersTheLowestIndexOnTies)
{
    struct Case
    {
        Vector3 normal;
        int axis;
    };
    const Case cases[] = {{Vector3(1, 0, 0), 0},           {Vector3(0, -1, 0), 1},
                          {Vector3(0, 0, 1), 2},           {Vector3(0, 0.7071f, 0.7071f), 1},
                          {Vector3(0.7071f, 0.7071f, 0), 0}, {Vector3(0.5f, -0.5f, 0.5f), 0},
                          {Vector3(0.1f, -0.2f, 0.9f), 2}};
    for (const Case& c : cases)
        EXPECT_EQ(dominantAxis(c.normal), c.axis) << c.normal.x << " " << c.normal.y << " " << c.normal.z;
}

// The weld takes the first earlier position within 0.01, even when a later one is nearer.
TEST(UVMapper, CornersWeldToTheFirstPositionWithinReach)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(64, 64);
    mapper.addTriangle(Vector3(0, 0, 0), Vector3(0.015f, 0, 0), Vector3(0, 0, 1), up, up, up, 0, 0);
    mapper.addTriangle(Vector3(0.0074f, 0, 0), Vector3(0.0149f, 0, 0.0001f), Vector3(0.03f, 0, 1), up, up, up, 0, 0);
    mapCapturingConsole(mapper);
    EXPECT_EQ(mapper.getTriangle(0).weld, (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(mapper.getTriangle(1).weld, (std::array<int32_t, 3>{0, 1, 3}));
}

// A unit square in the XZ plane: one cluster on axis 1 whose rectangle is sampled
// entirely by the inside test, each sample at its texel centre.
TEST(UVMapper, UnitSquareIsOneClusterSampledInside)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(64, 64);
    addQuad(mapper, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, 0));
    const MapRun run = mapCapturingConsole(mapper);
    ASSERT_TRUE(run.mapped);
    EXPECT_TRUE(mapper.isMapped());
    const UVMapping& m = mapper.getMapping();
    ASSERT_EQ(m.clusters.size(), 1u);
    const UVCluster& cluster = m.clusters[0];
    EXPECT_EQ(cluster.axis, 1);
    EXPECT_EQ(cluster.triangles, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m.realSamples, uint64_t(cluster.width) * cluster.height);
    const std::vector<LumelSample> samples = rectangleSamples(mapper, cluster);
    for (size_t k = 0; k < samples.size(); ++k)
    {
        const float x = (float(k % cluster.width) + 0.5f) / float(cluster.width);
        const float z = (float(k / cluster.width) + 0.5f) / float(cluster.height);
        ASSERT_GE(samples[k].triangle, 0);
        EXPECT_NEAR(samples[k].position.x, x, 1e-5f);
        EXPECT_NEAR(samples[k].position.z, z, 1e-5f);
        EXPECT_EQ(samples[k].normal, up);
    }
    // Every corner's lightmap coordinate lies on the rectangle's first or last texel.
    for (size_t t = 0; t < 2; ++t)
        for (const UVCorner& corner : mapper.getTriangle(t).corners)
        {
            const float u = corner.uv.x * 64 - float(cluster.x), v = corner.uv.y * 64 - float(cluster.y);
            EXPECT_TRUE(u == 0 || std::fabs(u - float(cluster.width - 1)) < 1e-4f) << u;
            EXPECT_TRUE(v == 0 || std::fabs(v - float(cluster.height - 1)) < 1e-4f) << v;
        }
}

TEST(UVMapper, SharpFoldAndOneCornerContactMakeTwoClusters)
{
    TempDir dir(true);
    struct Case
    {
        const char* name;
        Vector3 second[3];
    };
    const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 0, 1);
    const Case cases[] = {
        // Shares edge a-b and folds up 90 degrees: dot of the face normals is 0.
        {"fold", {a, b, Vector3(0, 1, 0)}},
        // Coplanar, touching only at corner b.
        {"corner", {b, Vector3(2, 0, 0), Vector3(1.5f, 0, -1)}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        UVMapper mapper;
        mapper.setSize(64, 64);
        mapper.addTriangle(a, c, b, up, up, up, 0, 0);
        mapper.addTriangle(test.second[0], test.second[1], test.second[2], up, up, up, 3, 0);
        mapCapturingConsole(mapper);
        EXPECT_EQ(clusterIndexes(mapper), (std::set<int32_t>{0, 1}));
        EXPECT_EQ(mapper.getMapping().clusters.size(), 2u);
    }
}

// A thin band of triangles running diagonally covers little of its box: every member but
// the seed becomes a cluster of its own, in member order. (A fan around one apex never
// qualifies: each of its triangles' rectangles contains the apex.)
TEST(UVMapper, SparseClusterSplitsIntoSingleTriangles)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(128, 128);
    const Vector3 along(1, 0, 1), across(-0.1f, 0, 0);
    for (int i = 0; i < 6; ++i)
    {
        const Vector3 p = along * float(i), q = along * float(i + 1);
        mapper.addTriangle(p, p + across, q, up, up, up, 0, 0);
        mapper.addTriangle(q, p + across, q + across, up, up, up, 0, 0);
    }
    const MapRun run = mapCapturingConsole(mapper);
    // Box 6.1 x 6, each triangle's own rectangle 1.1 x 1.
    EXPECT_NE(run.console.find("clusterArea:36.6 triArea:13.2 areaPercent:0.360656\n"), std::string::npos)
        << run.console;
    const std::string log = testsupport::readFileText("Log.txt");
    EXPECT_NE(log.find("Info: clusterArea:36.599998 triArea:13.200001 areaPercent:0.360656\r\n"), std::string::npos)
        << log;
    EXPECT_NE(run.console.find("clusters: 12\n"), std::string::npos);
    for (int32_t t = 0; t < 12; ++t)
        EXPECT_EQ(mapper.getTriangle(t).cluster, t); // the seed keeps cluster 0
}

// Texels of an L-shaped cluster outside all triangles get corner or edge samples or none.
TEST(UVMapper, LShapedClusterLeavesOutsideTexelsToCornerAndEdgeTests)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(64, 64);
    // The empty quarter is at the low corner: texel squares reach from their centre
    // towards higher coordinates, so those next to the L cross its edges.
    addQuad(mapper, Vector3(1, 0, 0), Vector3(1, 0, 1), Vector3(2, 0, 1), Vector3(2, 0, 0));
    addQuad(mapper, Vector3(0, 0, 1), Vector3(0, 0, 2), Vector3(1, 0, 2), Vector3(1, 0, 1));
    addQuad(mapper, Vector3(1, 0, 1), Vector3(1, 0, 2), Vector3(2, 0, 2), Vector3(2, 0, 1));
    mapCapturingConsole(mapper);
    const UVMapping& m = mapper.getMapping();
    ASSERT_EQ(m.clusters.size(), 1u);
    const std::vector<LumelSample> samples = rectangleSamples(mapper, m.clusters[0]);
    size_t empty = 0, filled = 0;
    for (const LumelSample& s : samples)
    {
        if (s.triangle < 0)
        {
            EXPECT_EQ(s.position, Vector3());
            EXPECT_EQ(s.normal, Vector3());
            ++empty;
        }
        else
            ++filled;
    }
    EXPECT_GT(empty, samples.size() / 5); // the missing quarter
    EXPECT_GT(filled, m.realSamples);     // edge samples are not counted as real
}

TEST(UVMapper, NoTrianglesStillMapsAnEmptyLightmap)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(32, 32);
    const MapRun run = mapCapturingConsole(mapper);
    ASSERT_TRUE(run.mapped);
    EXPECT_TRUE(mapper.isMapped());
    EXPECT_EQ(mapper.getWidth(), 32u);
    EXPECT_NE(run.console.find("clusters: 0\ntriangles: 0\n"), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("---Usage Ratio 0.000\n"), std::string::npos);
    EXPECT_NE(run.console.find("samples: 1024, real: 0\n"), std::string::npos);
    for (const LumelSample& s : mapper.getMapping().samples)
        ASSERT_EQ(s.triangle, -1);
}

// A 400 m square needs more than 256 texels at one per meter: the lightmap doubles
// once, the density then shrinks until the square fits in 512.
TEST(UVMapper, TooLargeMeshDoublesTheLightmap)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(256, 256);
    addQuad(mapper, Vector3(0, 0, 0), Vector3(0, 0, 400), Vector3(400, 0, 400), Vector3(400, 0, 0));
    const MapRun run = mapCapturingConsole(mapper);
    ASSERT_TRUE(run.mapped);
    EXPECT_NE(run.console.find("Trying to map using 0.64 on (256x256)\n"
                               "Lightmap to small to map all clusters, regardless of resolution. Doubling size!\n"
                               "Trying to map using 1.28 on (512x512)\n"),
              std::string::npos)
        << run.console;
    // Both texts have no line end of their own: the log's console line that follows each
    // ends it first.
    EXPECT_NE(run.console.find("Mapping clusters\nCouldn't find free area for cluster 0\n"), std::string::npos)
        << run.console;
    EXPECT_NE(run.console.find("Failed to map using 1.28 lumels per meter, trying 1.216\n"), std::string::npos);
    EXPECT_EQ(mapper.getWidth(), 512u);
    EXPECT_EQ(mapper.getHeight(), 512u);
    EXPECT_EQ(mapper.getMapping().samples.size(), 512u * 512u);
    const std::string log = testsupport::readFileText("Log.txt");
    EXPECT_NE(log.find("Info: Failed to map using 1.280000 lumels per meter, trying 1.216000\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Info: Couldn't find free area for cluster 0\r\n"), std::string::npos);
    // 12 + 512 * 512 * 28 + 4 + 2 * 72 bytes.
    EXPECT_NE(log.find("Warning: lightmap grown from 256x256 to 512x512 texels to hold every triangle; its sample "
                       "file takes 7340192 bytes (7 MiB)\r\n"),
              std::string::npos)
        << log;
    mapper.saveSamples("grown.samp");
    EXPECT_EQ(testsupport::readFileBytes("grown.samp").size(), 7340192u);
}

// Only degenerate triangles: the density would be infinite, so every cluster takes the
// 2-texel minimum and only a larger lightmap can make room.
TEST(UVMapper, ZeroAreaClustersTakeTheMinimumSize)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(8, 8);
    for (int i = 0; i < 2; ++i)
        mapper.addTriangle(Vector3(float(i), 0, 0), Vector3(float(i), 1, 0), Vector3(float(i), 2, 0), up, up, up, 0, 0);
    const MapRun run = mapCapturingConsole(mapper);
    ASSERT_TRUE(run.mapped);
    EXPECT_NE(run.console.find("Trying to map using inf on (8x8)\nTOTALpixels: 8\nMapping clusters\n"
                               "Couldn't find free area for cluster 1\n"
                               "Lightmap to small to map all clusters, regardless of resolution. Doubling size!\n"
                               "Trying to map using inf on (16x16)\n"),
              std::string::npos)
        << run.console;
    EXPECT_NE(run.console.find("warning delta zero\n"), std::string::npos);
    EXPECT_EQ(mapper.getWidth(), 16u);
    for (const UVCluster& cluster : mapper.getMapping().clusters)
        EXPECT_EQ(cluster.width * cluster.height, 4u);
}

TEST(UVMapper, SizeZeroIsRaisedAndGrowsAsNeeded)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(0, 0);
    EXPECT_EQ(mapper.getWidth(), 1u);
    addQuad(mapper, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(1, 0, 0));
    const MapRun run = mapCapturingConsole(mapper);
    ASSERT_TRUE(run.mapped);
    EXPECT_EQ(mapper.getWidth(), 8u); // the smallest lightmap a 2 x 2 cluster with its border fits in
    EXPECT_NE(testsupport::readFileText("Log.txt").find("has a side of 0"), std::string::npos);
}

// The doubling stops at 8192 texels instead of allocating without end.
TEST(UVMapper, MeshNeedingMoreThanTheLargestLightmapIsRefused)
{
    TempDir dir(true);
    UVMapper mapper;
    mapper.setSize(8192, 8192);
    addQuad(mapper, Vector3(0, 0, 0), Vector3(0, 0, 1e5f), Vector3(1e5f, 0, 1e5f), Vector3(1e5f, 0, 0));
    const MapRun run = mapCapturingConsole(mapper);
    EXPECT_FALSE(run.mapped);
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Lightmap of 16384x16384 texels needed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("uvs.tga"));
}
