// cookview's picture of a generated static mesh of 20k to 200k triangles (rolling hills
// in four materials, 3 LODs as the export benchmark makes them: LOD 0 4/7 of the
// triangles, each further LOD a quarter of the one before) at 512 x 512 pixels per LOD:
// the panels, the drawing and the PNG. Compare with MeshExportBench's whole export of
// the same triangle count: a preview should take a small fraction of the cook.

#include "cookview/PngFile.h"
#include "cookview/PreviewRender.h"
#include "cookview/Previews.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

// A grid of side x side cells, two triangles each, split into four materials by rows.
void addLod(CookedMesh& mesh, int side)
{
    CookedLod& lod = mesh.geoms[0].emplace_back();
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    const float cell = 256.0f / float(side);
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x)
        {
            CookedVertex v;
            const float px = float(x) * cell, pz = float(z) * cell;
            v.position = Vector3(px, 6.0f * std::sin(px * 0.05f) * std::cos(pz * 0.07f), pz);
            v.normal = Vector3(0, 1, 0);
            v.uv[0] = Vector2(px / 16, pz / 16);
            mesh.vertices.push_back(v);
        }
    lod.materials.resize(4);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
        {
            const uint32_t a = first + uint32_t(z * (side + 1) + x), b = a + 1, c = a + uint32_t(side) + 2,
                           d = a + uint32_t(side) + 1;
            std::vector<uint32_t>& triangles = lod.materials[size_t(z * 4 / side)].triangles;
            triangles.insert(triangles.end(), {a, c, b, a, d, c});
        }
    lod.boundsMin = Vector3(0, -6, 0);
    lod.boundsMax = Vector3(256, 6, 256);
}

CookedMesh hills(int64_t triangles)
{
    CookedMesh mesh;
    mesh.uvSetCount = 1;
    mesh.geoms.resize(1);
    // LOD 0 takes 4/7 of the triangles, 2 per cell.
    const int side = static_cast<int>(std::sqrt(double(triangles) * 4 / 7 / 2));
    for (int l = 0; l < 3; ++l)
        addLod(mesh, std::max(1, side >> l));
    return mesh;
}

void BM_MeshPreview(benchmark::State& state)
{
    const CookedMesh mesh = hills(state.range(0));
    TextureLookup textures("bench.staticmesh");
    PreviewOptions options;
    options.size = 512;
    for (auto _ : state)
    {
        PreviewScene scene;
        std::string error;
        meshPreview(mesh, 0, std::nullopt, textures, scene, error);
        const Canvas canvas = renderPreview(scene, options);
        std::vector<uint8_t> png;
        encodePng(canvas.width(), canvas.height(), canvas.rgbBytes(), png, error);
        benchmark::DoNotOptimize(png.data());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_MeshPreview)->Arg(20000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();
