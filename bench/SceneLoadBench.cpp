// Loads generated scenes of growing triangle counts (several meshes, two map channels,
// smoothing-group seams) through the scene reader: triangles per second and peak memory.
#include "foundation/InBuffer.h"
#include "scene/MaterialLibrary.h"
#include "scene/SceneFileWriter.h"
#include "scene/SceneParse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <sys/resource.h>

namespace
{
constexpr int MeshCount = 8;

std::vector<uint8_t> makeScene(int64_t triangles)
{
    // A square grid per mesh: two triangles per cell.
    const int cells = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(triangles) / MeshCount / 2)));
    SceneFileWriter writer;
    writer.addTransform("root_staticMesh");
    for (int m = 0; m < MeshCount; ++m)
    {
        RMesh mesh = makeGridMesh(cells, cells, 0.1f, m % 2);
        // Every fourth row of cells in its own smoothing group, and a second uv channel
        // with a seam per row.
        for (size_t f = 0; f < mesh.m_smoothingGroups.size(); ++f)
            mesh.m_smoothingGroups[f] = (f / (2 * cells)) % 4 == 0 ? 2 : 1;
        RMeshMapChannel lightmap = mesh.m_mapChannels[0];
        for (Vector3& uvw : lightmap.m_mapVerts)
            uvw.x *= 0.5f;
        mesh.m_mapChannels.push_back(std::move(lightmap));
        writer.addMesh(mesh);
        writer.addMeshInstance("root_staticMesh|part" + std::to_string(m), m);
    }
    return writer.bytes();
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void loadScene(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = makeScene(state.range(0));
    const MaterialLibrary materials;
    for (auto _ : state)
    {
        MemoryInBuffer buffer(bytes, "bench.scene");
        InStream stream(&buffer);
        SceneParse reader;
        if (reader.parseStream(stream, "bench.scene", materials) != 0)
            state.SkipWithError("the generated scene did not load");
        benchmark::DoNotOptimize(reader.getScene().getRoot());
    }
    const int cells = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(state.range(0)) / MeshCount / 2)));
    const double loaded = 2.0 * cells * cells * MeshCount;
    state.counters["triangles"] = loaded;
    state.counters["triangles/s"] = benchmark::Counter(loaded, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMiB"] = static_cast<double>(peakMemoryKiB()) / 1024.0;
}
} // namespace

BENCHMARK(loadScene)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// state.range(0) transform nodes side by side under one parent: building the tree must
// stay near-linear in the number of siblings.
void loadSiblings(benchmark::State& state)
{
    SceneFileWriter writer;
    writer.addTransform("root_staticMesh");
    for (int64_t n = 0; n < state.range(0); ++n)
        writer.addTransform("root_staticMesh|node" + std::to_string(n));
    const std::vector<uint8_t> bytes = writer.bytes();
    const MaterialLibrary materials;
    for (auto _ : state)
    {
        MemoryInBuffer buffer(bytes, "siblings.scene");
        InStream stream(&buffer);
        SceneParse reader;
        if (reader.parseStream(stream, "siblings.scene", materials) != 0)
            state.SkipWithError("the generated scene did not load");
        benchmark::DoNotOptimize(reader.getScene().getRoot());
    }
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(loadSiblings)->Arg(15'000)->Arg(150'000)->Unit(benchmark::kMillisecond);
