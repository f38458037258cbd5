// CollisionTreeBuilder on 10k, 100k and 1M triangles of two kinds of collision geometry:
// a rolling terrain grid and a scattered set of props (low-poly rocks of about 100
// triangles each, at random places, sizes and turns over a wide area). Reports triangles
// per second and the peak heap the build takes; 10 times the triangles should take at
// most about 13 times as long. Compare the times of the "_least" rows (the fastest of
// five repetitions; the rates on those rows are the least as well, the "_mean" rows
// give typical ones).

#include "export/collision/CollisionTreeBuilder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>

// Heap bytes in use and their peak, counted by the global allocation functions below.
namespace
{
std::atomic<size_t> g_heapInUse{0};
std::atomic<size_t> g_heapPeak{0};
} // namespace

void* operator new(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const size_t now = g_heapInUse += malloc_usable_size(p);
    size_t peak = g_heapPeak;
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now))
    {
    }
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    g_heapInUse -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

namespace
{

struct Soup
{
    std::vector<Vector3> positions;
    std::vector<uint32_t> corners;
};

Soup makeTerrain(int64_t triangles)
{
    const uint32_t n = uint32_t(std::ceil(std::sqrt(double(triangles) / 2)));
    Soup soup;
    for (uint32_t z = 0; z <= n; ++z)
    {
        for (uint32_t x = 0; x <= n; ++x)
        {
            const float height = 4 * std::sin(float(x) * 0.05f) * std::cos(float(z) * 0.07f) + std::sin(float(x + z));
            soup.positions.emplace_back(float(x) * 2, height, float(z) * 2);
        }
    }
    const auto at = [n](uint32_t x, uint32_t z) { return z * (n + 1) + x; };
    for (uint32_t z = 0; z < n && int64_t(soup.corners.size()) < 3 * triangles; ++z)
    {
        for (uint32_t x = 0; x < n && int64_t(soup.corners.size()) < 3 * triangles; ++x)
        {
            soup.corners.insert(soup.corners.end(), {at(x, z), at(x + 1, z), at(x + 1, z + 1)});
            soup.corners.insert(soup.corners.end(), {at(x, z), at(x + 1, z + 1), at(x, z + 1)});
        }
    }
    return soup;
}

Soup makeProps(int64_t triangles)
{
    constexpr int kRings = 6;
    constexpr int kSegments = 9;  // 6 × 9 × 2 - 2 × 9 = 90 triangles per rock
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0, 1);
    // About one rock per 100 square metres, whatever the count.
    const float side = 10 * std::sqrt(float(triangles) / 90);
    Soup soup;
    while (int64_t(soup.corners.size()) < 3 * triangles)
    {
        const Vector3 centre(unit(random) * side, unit(random) * 3, unit(random) * side);
        const float size = 0.5f + unit(random) * 3;
        const float turn = unit(random) * 6.2831853f;
        const auto first = static_cast<uint32_t>(soup.positions.size());
        for (int ring = 0; ring <= kRings; ++ring)
        {
            const float polar = 3.1415927f * float(ring) / kRings;
            for (int segment = 0; segment < kSegments; ++segment)
            {
                const float azimuth = turn + 6.2831853f * float(segment) / kSegments;
                const float bump = 0.8f + 0.4f * unit(random);  // a rock, not a ball
                soup.positions.push_back(centre + Vector3(std::sin(polar) * std::cos(azimuth) * 1.3f,
                                                          std::cos(polar) * 0.7f,
                                                          std::sin(polar) * std::sin(azimuth)) *
                                                      (size * bump));
            }
        }
        const auto at = [first](int ring, int segment) {
            return first + uint32_t(ring * kSegments + (segment % kSegments));
        };
        for (int ring = 0; ring < kRings; ++ring)
        {
            for (int segment = 0; segment < kSegments; ++segment)
            {
                if (ring > 0)
                    soup.corners.insert(soup.corners.end(),
                                        {at(ring, segment), at(ring + 1, segment), at(ring, segment + 1)});
                if (ring + 1 < kRings)
                    soup.corners.insert(soup.corners.end(),
                                        {at(ring, segment + 1), at(ring + 1, segment), at(ring + 1, segment + 1)});
            }
        }
    }
    soup.corners.resize(size_t(3 * triangles));
    return soup;
}

void buildTrees(benchmark::State& state, const Soup& soup)
{
    const size_t faces = soup.corners.size() / 3;
    const CollisionTreeOptions options = CollisionTreeOptions::forMesh(faces, 0);
    size_t peak = 0;
    size_t nodes = 0;
    for (auto _ : state)
    {
        const size_t before = g_heapInUse;
        g_heapPeak = before;
        CollisionTree tree;
        CollisionTreeBuilder(soup.positions, soup.corners, options).build(tree);
        nodes = tree.nodes.size();
        peak = std::max(peak, g_heapPeak - before);
        benchmark::DoNotOptimize(tree);
    }
    state.counters["triangles/s"] =
        benchmark::Counter(double(faces) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak MB"] = double(peak) / (1024 * 1024);
    state.counters["nodes"] = double(nodes);
}

void BM_CollisionTreeTerrain(benchmark::State& state)
{
    buildTrees(state, makeTerrain(state.range(0)));
}

void BM_CollisionTreeProps(benchmark::State& state)
{
    buildTrees(state, makeProps(state.range(0)));
}

// A warm-up run first and the least of five repetitions: on a shared machine single runs
// of the largest trees wander by a fifth and more with the speed of their memory.
double leastTime(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void sizesAndRepetitions(benchmark::internal::Benchmark* run)
{
    run->Arg(10000)
        ->Arg(100000)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.5)
        ->Repetitions(5)
        ->ComputeStatistics("least", leastTime)
        ->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_CollisionTreeTerrain)->Apply(sizesAndRepetitions);
BENCHMARK(BM_CollisionTreeProps)->Apply(sizesAndRepetitions);
