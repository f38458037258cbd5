/*
 * Checks that the fast lightmap UV pipeline reproduces the reference mapping bit for bit on random
 * meshes. expectSameMapping gives one random mesh to both mappers at the same starting lightmap
 * size. It then compares their reports, welds, clusters, corner coordinates, occupancy and every
 * sample. RecordingEvents turns the fast mapper's callbacks into text lines so they can be
 * compared with the reference's list of strings. The parameterised test runs four seeds per case,
 * and it also requires some seed to reach the case's expected report and some seed to split a
 * sparse cluster, so that each path is really exercised.
 */
#include "export/lightmap/UVMapPipeline.h"
#include "export/lightmap/tests/RandomMeshes.h"
#include "export/lightmap/tests/ReferenceUVMapping.h"
#include "foundation/FormatString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Floats are printed in hexadecimal ("%a") after an exact widening to double, so two reports match
// only when the values agree to the last bit; a decimal print could round different values to the
// same text.
std::string hex(float v) { return formatString("%a", static_cast<double>(v)); }

// The fast mapper's reports in the reference's words.
class RecordingEvents : public UVMapEvents
{
public:
    // One line per callback in call order, compared whole against the reference list, so the order
    // and count of reports must match as well as their values.
    std::vector<std::string> lines;

    void sparseClusterSplit(float a, float t, float p) override
    {
        lines.push_back("split " + hex(a) + " " + hex(t) + " " + hex(p));
    }
    void clustersBuilt(size_t c, size_t t) override
    {
        lines.push_back("clusters " + std::to_string(c) + " " + std::to_string(t));
    }
    void zeroDelta() override { lines.push_back("delta zero"); }
    void tryingDensity(float d, uint32_t w, uint32_t h) override
    {
        lines.push_back("trying " + hex(d) + " " + std::to_string(w) + "x" + std::to_string(h));
    }
    void totalPixels(uint64_t p) override { lines.push_back("total " + std::to_string(p)); }
    void mappingClusters() override { lines.push_back("mapping"); }
    void noFreeArea(size_t c) override { lines.push_back("no area " + std::to_string(c)); }
    void densityLowered(float a, float b) override { lines.push_back("lower " + hex(a) + " " + hex(b)); }
    void lightmapDoubled() override { lines.push_back("double"); }
    void rasterFault(int e) override { lines.push_back(e == 1 ? "fel1" : "fel2"); }
    // Seventeen significant digits are enough for any double to round-trip, so the usage ratio is
    // compared exactly.
    void usageRatio(double r) override { lines.push_back(formatString("usage %.17g", r)); }
    void samplesDone(size_t s, uint64_t r) override
    {
        lines.push_back("samples " + std::to_string(s) + " " + std::to_string(r));
    }
};

// Compares raw bytes rather than using ==, so -0.0 and +0.0 count as different, and two NaNs with
// identical bits count as equal.
template <typename T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// ASSERT stops only this helper at the first mismatch; the caller checks HasFatalFailure to stop
// as well.
void expectSameTriangles(const std::vector<UVTriangle>& fast, const std::vector<UVTriangle>& slow)
{
    ASSERT_EQ(fast.size(), slow.size());
    for (size_t i = 0; i < fast.size(); ++i)
    {
        SCOPED_TRACE("triangle " + std::to_string(i));
        ASSERT_EQ(fast[i].weld, slow[i].weld);
        ASSERT_EQ(fast[i].cluster, slow[i].cluster);
        for (int k = 0; k < 3; ++k)
        {
            // All three coordinate stages of each corner must match bitwise, so a rounding
            // difference in an early stage fails here even if the final uv happens to agree.
            ASSERT_TRUE(sameBits(fast[i].corners[k].plane, slow[i].corners[k].plane));
            ASSERT_TRUE(sameBits(fast[i].corners[k].local, slow[i].corners[k].local));
            ASSERT_TRUE(sameBits(fast[i].corners[k].uv, slow[i].corners[k].uv)) << "corner " << k;
        }
    }
}

void expectSameClusters(const std::vector<UVCluster>& fast, const std::vector<UVCluster>& slow)
{
    ASSERT_EQ(fast.size(), slow.size());
    for (size_t i = 0; i < fast.size(); ++i)
    {
        SCOPED_TRACE("cluster " + std::to_string(i));
        ASSERT_EQ(fast[i].triangles, slow[i].triangles);
        ASSERT_EQ(fast[i].axis, slow[i].axis);
        ASSERT_TRUE(sameBits(fast[i].boundsMin, slow[i].boundsMin));
        ASSERT_TRUE(sameBits(fast[i].boundsMax, slow[i].boundsMax));
        ASSERT_TRUE(sameBits(fast[i].area, slow[i].area));
        ASSERT_EQ(fast[i].x, slow[i].x);
        ASSERT_EQ(fast[i].y, slow[i].y);
        ASSERT_EQ(fast[i].width, slow[i].width);
        ASSERT_EQ(fast[i].height, slow[i].height);
    }
}

// The message shows the triangle each side sampled, which usually points to the triangle whose
// sampling diverged.
void expectSameSamples(const LargeBuffer<LumelSample>& fast, const LargeBuffer<LumelSample>& slow)
{
    ASSERT_EQ(fast.size(), slow.size());
    for (size_t i = 0; i < fast.size(); ++i)
        ASSERT_TRUE(sameBits(fast[i], slow[i])) << "texel " << i << ": triangle " << fast[i].triangle << " vs "
                                                << slow[i].triangle;
}

// Maps one random mesh both ways; returns the reference's reports for coverage checks.
// Odd seeds map with three workers, whose bands of rows must not change a sample.
std::vector<std::string> expectSameMapping(uint32_t seed, float scale, uint32_t size)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " scale " + hex(scale) + " size " + std::to_string(size));
    std::vector<UVTriangle> fastTriangles = randomMesh(seed, scale);
    // Both mappers write weld, cluster and corners into the triangles they are given, so each
    // needs its own copy of the same input.
    std::vector<UVTriangle> slowTriangles = fastTriangles;
    UVMapping fast, slow;
    // Both start at the same size; either may grow it, so width and height are compared again
    // afterwards.
    fast.width = fast.height = slow.width = slow.height = size;
    RecordingEvents events;
    std::vector<std::string> reference;
    WorkerPool workers(3);
    const bool fastDone = runUVMapping(fastTriangles, fast, events, seed % 2 ? &workers : nullptr);
    const bool slowDone = referenceUVMapping(slowTriangles, slow, reference);
    // The results are compared even when both runs refuse the mesh, so the state left by a failed
    // mapping must agree too.
    EXPECT_EQ(fastDone, slowDone);
    EXPECT_EQ(events.lines, reference);
    EXPECT_EQ(fast.weldedPositions.size(), slow.weldedPositions.size());
    EXPECT_EQ(fast.width, slow.width);
    EXPECT_EQ(fast.height, slow.height);
    EXPECT_TRUE(sameBits(fast.lumelsPerMeter, slow.lumelsPerMeter));
    expectSameTriangles(fastTriangles, slowTriangles);
    expectSameClusters(fast.clusters, slow.clusters);
    EXPECT_EQ(fast.occupancy, slow.occupancy);
    expectSameSamples(fast.samples, slow.samples);
    EXPECT_EQ(fast.realSamples, slow.realSamples);
    return reference;
}

// rfind with position 0 can only match at the start, so this is a starts-with test: "lower"
// matches "lower 0x1.8p+1 0x1.7p+1".
bool reports(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}
} // namespace

// Each kind of run on several random meshes: a lightmap that fits at the first density
// or after a few shrinks, one far too small that doubles, and a mesh of tiny triangles
// that shrinks the density many times. Lightmaps wider than 64 texels make the window
// search cross words, roomy and crowded.
struct MappingCase
{
    const char* name;
    float scale;
    uint32_t size;
    // Matched as a line prefix by reports, e.g. "double" for a run that had to grow the lightmap.
    const char* mustReport; // a report at least one of the meshes has to reach
};

class UVMappingEquivalence : public testing::TestWithParam<MappingCase>
{
};

TEST_P(UVMappingEquivalence, RandomMeshesMatchTheWrittenAlgorithm)
{
    bool reached = false, split = false;
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        // 7919 is odd, so the seeds 7919, 15838, 23757 and 31676 alternate odd and even, and each
        // case runs twice with workers and twice without.
        const std::vector<std::string> lines = expectSameMapping(seed * 7919, GetParam().scale, GetParam().size);
        // A fatal failure inside the helper ends only the helper, so without this check the loop
        // would go on mapping further meshes after a mismatch.
        if (HasFatalFailure())
            return;
        reached |= reports(lines, GetParam().mustReport);
        split |= reports(lines, "split");
    }
    EXPECT_TRUE(reached) << GetParam().mustReport;
    EXPECT_TRUE(split);
}

// The name generator gives each instance its case name, e.g.
// Runs/UVMappingEquivalence.RandomMeshesMatchTheWrittenAlgorithm/Roomy.
INSTANTIATE_TEST_SUITE_P(Runs, UVMappingEquivalence,
                         testing::Values(MappingCase{"Roomy", 1.0f, 64, "usage"},
                                         MappingCase{"Shrinking", 3.0f, 32, "lower"},
                                         MappingCase{"Doubling", 8.0f, 16, "double"},
                                         MappingCase{"TinyTriangles", 0.2f, 32, "lower"},
                                         MappingCase{"WideRoomy", 0.5f, 160, "usage"},
                                         MappingCase{"WideCrowded", 2.5f, 100, "lower"}),
                         [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });
