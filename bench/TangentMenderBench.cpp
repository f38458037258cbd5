// TangentMender on grids of growing size. Every fourth column band has its texture
// mirrored in s, so the grid has seams where vertices split; time should grow near
// linearly with the triangle count.

#include "export/tangent/TangentMender.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

struct Grid
{
    std::vector<MenderVertex> vertices;
    std::vector<uint32_t> indices;
};

Grid makeGrid(int64_t triangles)
{
    const uint32_t n = uint32_t(std::ceil(std::sqrt(double(triangles) / 2)));
    Grid grid;
    for (uint32_t y = 0; y <= n; ++y)
    {
        for (uint32_t x = 0; x <= n; ++x)
        {
            MenderVertex v;
            // A gentle wave, so normals and gradients differ from vertex to vertex.
            v.position = {float(x), float(y), std::sin(float(x) * 0.1f) * std::cos(float(y) * 0.1f)};
            v.normal = {0, 0, 1};
            const uint32_t band = x / 8;
            const float local = float(x % 8);
            v.s = (band % 4 == 3) ? 8.0f - local : local;
            v.t = float(y);
            grid.vertices.push_back(v);
        }
    }
    const auto at = [n](uint32_t x, uint32_t y) { return y * (n + 1) + x; };
    for (uint32_t y = 0; y < n && int64_t(grid.indices.size()) < 3 * triangles; ++y)
    {
        for (uint32_t x = 0; x < n && int64_t(grid.indices.size()) < 3 * triangles; ++x)
        {
            grid.indices.insert(grid.indices.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1)});
            grid.indices.insert(grid.indices.end(), {at(x, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    }
    return grid;
}

void BM_TangentMenderMend(benchmark::State& state)
{
    const Grid grid = makeGrid(state.range(0));
    TangentMender mender;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<MenderVertex> vertices = grid.vertices;
        std::vector<uint32_t> indices = grid.indices;
        std::vector<uint32_t> mapping;
        state.ResumeTiming();
        mender.mend(vertices, indices, mapping);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetComplexityN(int64_t(grid.indices.size() / 3));
    state.counters["triangles"] = double(grid.indices.size() / 3);
}

} // namespace

BENCHMARK(BM_TangentMenderMend)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
