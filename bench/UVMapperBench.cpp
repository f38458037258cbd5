// Lightmap UV mapping of generated meshes: a terrain-like grid (few large clusters) and a
// cluttered prop set (tens of thousands of small clusters), 10k to 200k triangles, into
// 1024 and 2048 lightmaps, with the worker threads the exporter gives the mapper. Reports
// the time and the share of texels in use.
#include "export/lightmap/UVMapPipeline.h"
#include "export/lightmap/UVMapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
// Records the last usage ratio reported and counts mappingClusters calls; mapMesh resets it before
// each run, so the counters describe the final run only.
class Quiet : public UVMapEvents
{
public:
    double usage = 0;
    uint32_t attempts = 0;
    void usageRatio(double ratio) override { usage = ratio; }
    void mappingClusters() override { ++attempts; }
};

// Collects triangles the way the mesh exporter feeds them.
class MeshSink
{
public:
    // The unnormalized face normal from the cross product of two edges serves all three corners;
    // the index argument is three times the triangles already added, so triangles get 0, 3, 6 and
    // so on.
    void add(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        const Vector3 n = (b - a).cross(c - a);
        m_mapper.addTriangle(a, b, c, n, n, n, int32_t(m_mapper.getTriangleCount() * 3), 0);
    }
    size_t size() const { return m_mapper.getTriangleCount(); }
    // Copies the collected triangles out of the mapper in the order they were added.
    std::vector<UVTriangle> take() const
    {
        std::vector<UVTriangle> out;
        for (size_t i = 0; i < m_mapper.getTriangleCount(); ++i)
            out.push_back(m_mapper.getTriangle(i));
        return out;
    }

private:
    UVMapper m_mapper;
};

// Rolling hills on a 1 m grid.
std::vector<UVTriangle> terrain(size_t triangles)
{
    // n quads a side give 2n² triangles, never more than asked for: 10,000 gives n = 70 and 9,800
    // triangles; 200,000 gives n = 316 and 199,712.
    const int n = int(std::sqrt(double(triangles) / 2));
    MeshSink sink;
    auto at = [](int x, int z) {
        return Vector3(float(x), 3 * std::sin(x * 0.05f) * std::cos(z * 0.07f), float(z));
    };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
        {
            // Two triangles per grid quad.
            sink.add(at(x, z), at(x, z + 1), at(x + 1, z));
            sink.add(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
        }
    return sink.take();
}

// Boxes and 12-sided columns of mixed sizes scattered over an area that grows with the count.
std::vector<UVTriangle> props(size_t triangles)
{
    // A fixed seed, so every run and both lightmap sizes map the same props.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    // The area grows with the square root of the count: 10,000 triangles scatter over 200 by 200
    // m.
    const float spread = std::sqrt(float(triangles)) * 2;
    MeshSink sink;
    // The check comes only between props, so the count can overshoot by up to one prop: a box adds
    // 12 triangles and a column 48.
    while (sink.size() < triangles)
    {
        const Vector3 o(uniform(0, spread), 0, uniform(0, spread));
        if (uniform(0, 1) < 0.6f)
        {
            const Vector3 s(uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3));
            Vector3 v[8];
            for (int i = 0; i < 8; ++i)
                v[i] = o + Vector3(i & 1 ? s.x : 0, i & 2 ? s.y : 0, i & 4 ? s.z : 0);
            const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (const auto& f : faces)
            {
                sink.add(v[f[0]], v[f[1]], v[f[2]]);
                sink.add(v[f[0]], v[f[2]], v[f[3]]);
            }
        }
        else
        {
            const float radius = uniform(0.1f, 1), height = uniform(0.5f, 4);
            const int sides = 12;
            // Each side adds a wall quad as two triangles, one top-cap triangle and one bottom
            // triangle: 4 per side, 48 per column.
            for (int i = 0; i < sides; ++i)
            {
                const float a = 6.2831853f * i / sides, b = 6.2831853f * (i + 1) / sides;
                const Vector3 p(std::cos(a) * radius, 0, std::sin(a) * radius), q(std::cos(b) * radius, 0, std::sin(b) * radius);
                const Vector3 top(0, height, 0);
                sink.add(o + p, o + p + top, o + q);
                sink.add(o + q, o + p + top, o + q + top);
                sink.add(o + top, o + q + top, o + p + top);
                sink.add(o, o + p, o + q);
            }
        }
    }
    return sink.take();
}

void mapMesh(benchmark::State& state, std::vector<UVTriangle> (*make)(size_t))
{
    const std::vector<UVTriangle> mesh = make(size_t(state.range(0)));
    const auto size = uint32_t(state.range(1));
    Quiet events;
    UVMapping mapping;
    WorkerPool workers;
    for (auto _ : state)
    {
        // Copying the triangles and resetting the mapping and events is kept out of the timing;
        // runUVMapping receives fresh inputs every pass.
        state.PauseTiming();
        std::vector<UVTriangle> triangles = mesh;
        mapping = UVMapping();
        mapping.width = mapping.height = size;
        events = Quiet();
        state.ResumeTiming();
        benchmark::DoNotOptimize(runUVMapping(triangles, mapping, events, &workers));
    }
    state.counters["triangles"] = double(mesh.size());
    state.counters["clusters"] = double(mapping.clusters.size());
    state.counters["usage"] = events.usage;
    state.counters["attempts"] = events.attempts;
    // Read after the last run, as that run left the mapping.
    state.counters["lightmap"] = mapping.width;
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t triangles : {10000, 50000, 200000})
        for (int64_t size : {1024, 2048})
            b->Args({triangles, size});
    // Real time is used because the mapper runs on worker threads, whose work the main thread's
    // CPU time would not show.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
} // namespace

BENCHMARK_CAPTURE(mapMesh, Terrain, terrain)->Apply(sizes);
BENCHMARK_CAPTURE(mapMesh, Props, props)->Apply(sizes);
