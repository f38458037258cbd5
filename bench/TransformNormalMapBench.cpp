// Conversion of a tangent-space normal map to object space for a 50k-triangle mesh: the
// whole hand-over (load, draw, outline, save) for maps of 512 to 2048 texels a side with
// its peak memory, and the drawing and outline steps alone on the 2048 map.

#include "PeakMemory.h"

#include "export/mesh/MeshMaterialExporter.h"
#include "export/mesh/TransformNormalMap.h"
#include "export/tangent/NormalEncoding.h"
#include "export/tangent/NormalMapOutline.h"
#include "export/tangent/ObjectSpaceNormals.h"
#include "foundation/LogTarget.h"
#include "platform/graphics/TextureFile.h"
#include "scene/Material.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace
{

// 158 x 158 quads need 159 x 159 = 25,281 vertices, so the largest index, 158 * 159 + 158 =
// 25,280, still fits the uint16_t indices; 158 * 158 * 2 = 49,928 triangles.
constexpr int kCells = 158;  // 158 x 158 quads: 49,928 triangles
const char* const kScenePath = "normalmapbench/soldier.scene";

// A grid over the whole texture, wrapped around a cylinder: the frame turns with u.
struct GridMesh
{
    std::vector<ExportVertex> vertices;
    std::vector<uint16_t> indices;

    // Vertices go row by row, j outer, with u running from 0 to 1 inclusive, so the last column
    // repeats the first column's frame (sin 2π = sin 0). The normal turns about y with u and the
    // binormal stays up: at u = 0.25 the angle is π/2 and the normal is (1, 0, 0).
    GridMesh()
    {
        for (int j = 0; j <= kCells; ++j)
        {
            for (int i = 0; i <= kCells; ++i)
            {
                const float u = float(i) / kCells;
                const float angle = 2 * std::numbers::pi_v<float> * u;
                ExportVertex v;
                v.normal = Vector3(std::sin(angle), 0, std::cos(angle));
                v.binormal = Vector3(0, 1, 0);
                v.uv[0] = Vector2(u, float(j) / kCells);
                vertices.push_back(v);
            }
        }
        // Row-major position of vertex (i, j) in rows of kCells + 1 vertices.
        const auto at = [](int i, int j) { return uint16_t(j * (kCells + 1) + i); };
        for (int j = 0; j < kCells; ++j)
        {
            // Each quad becomes two triangles that share the edge from (i + 1, j) to (i, j + 1).
            for (int i = 0; i < kCells; ++i)
                indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i, j + 1), at(i, j + 1), at(i + 1, j),
                                               at(i + 1, j + 1)});
        }
    }

    // Built anew on each call, including inside the timed loop, from the grid's own vectors and
    // the scene path.
    NormalMapMesh mesh() const { return {vertices, indices, 4, kScenePath}; }
};

// A fixed pattern of normals tilted by a sine along x and a cosine along y, normalized and then
// encoded, so every run converts the same content for a given size. At x = 0, y = 0 the normal (0,
// 0.3, 1) normalizes to about (0, 0.287, 0.958).
TextureImage bumpyMap(uint32_t size)
{
    TextureImage map(size, size);
    for (uint32_t y = 0; y < size; ++y)
    {
        for (uint32_t x = 0; x < size; ++x)
        {
            Vector3 n(0.3f * std::sin(x * 0.05f), 0.3f * std::cos(y * 0.07f), 1.0f);
            n.normalize();
            map.at(x, y) = encodeNormal(n);
        }
    }
    return map;
}

// The source map on disk and a material naming it, with the one draw record.
struct BenchScene
{
    GridMesh grid;
    // Made with new and given back through release() in the destructor, not with delete.
    Material* material = new Material();
    MaterialDrawRecord record;

    explicit BenchScene(uint32_t size)
    {
        // Only errors are logged while the benchmarks run.
        LogFilterTree::instance().setMinLevel("", static_cast<int>(LogLevel::Error));
        std::filesystem::create_directories("normalmapbench/Textures");
        std::string error;
        // Without the source map on disk there would be nothing to convert, so the process stops.
        if (!saveTexture("normalmapbench/Textures/body_n.dds", bumpyMap(size), error))
            std::abort();
        material->setName("Body");
        // Two FX textures; slot 1 names the normal map, and the loop below expects that slot to
        // read "body_n_os.dds" after conversion.
        material->setAttribute("kelo_NumFxTextures", AttributeValue(int32_t(2)));
        material->setAttribute("kelo_FxTexture0", AttributeValue(std::string("body_c.dds")));
        material->setAttribute("kelo_FxTexture1", AttributeValue(std::string("body_n.dds")));
        record.material = material;
        record.indexCount = int32_t(grid.indices.size());
        record.vertexCount = int32_t(grid.vertices.size());
    }
    ~BenchScene() { material->release(); }
};

void BM_TransformNormalMap(benchmark::State& state)
{
    // Built once per map size, outside the timed loop, so saving the source map is not timed.
    BenchScene scene(uint32_t(state.range(0)));
    double peak = 0;
    for (auto _ : state)
    {
        // A fresh exporter on every iteration, so each pass starts from the material's original
        // texture names.
        auto materials = MeshMaterialExporter::create({scene.record});
        // The peak is reset after the exporter is made, so it covers the conversion alone; the
        // counter keeps the larger peak of the iterations.
        benchmemory::resetPeakMemory();
        transformNormalMaps(scene.grid.mesh(), *materials, 0);
        peak = std::max(peak, benchmemory::peakMemoryMiB());
        if (materials->getEntry(0).textures[1] != "body_n_os.dds")
            state.SkipWithError("map not converted");
    }
    state.counters["peak_MiB"] = peak;
    // Two triangles for every six indices: 49,928.
    state.counters["triangles"] = double(scene.grid.indices.size() / 3);
}

void BM_DrawObjectSpaceNormals(benchmark::State& state)
{
    const GridMesh grid;
    std::vector<NormalFrameVertex> vertices;
    for (const ExportVertex& v : grid.vertices)
        vertices.push_back({v.normal, v.binormal, v.binormal.cross(v.normal), v.uv[0]});
    const TextureImage map = bumpyMap(2048);
    TextureImage target(2048, 2048);
    NormalMapDraw draw;
    draw.indexCount = int32_t(grid.indices.size());
    draw.vertexCount = int32_t(vertices.size());
    std::string error;
    for (auto _ : state)
    {
        if (!drawObjectSpaceNormals(vertices, grid.indices, draw, map, target, error))
            state.SkipWithError(error.c_str());
        // Keeps the drawn pixels from being treated as unused by the optimizer.
        benchmark::DoNotOptimize(target.pixels.data());
    }
}

void BM_NormalMapOutline(benchmark::State& state)
{
    // A drawn disc leaves much of the map to fill.
    TextureImage image(2048, 2048);
    for (uint32_t y = 0; y < 2048; ++y)
    {
        for (uint32_t x = 0; x < 2048; ++x)
        {
            const double dx = x - 1024.0, dy = y - 1024.0;
            // A disc of radius 900 centred in the 2048 map covers π · 900² ≈ 2.54 million of 4.19
            // million texels, so about 39% of the map lies outside it.
            if (dx * dx + dy * dy < 900.0 * 900.0)
                image.at(x, y) = encodeNormal(Vector3(0, 0, 1));
        }
    }
    // Reused across iterations as the output of each pass.
    TextureImage grown;
    for (auto _ : state)
    {
        growNormalOutline(image, grown);
        benchmark::DoNotOptimize(grown.pixels.data());
    }
}

} // namespace

// Fixed at two iterations per map size; peak_MiB reports the larger of their two peaks.
BENCHMARK(BM_TransformNormalMap)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DrawObjectSpaceNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalMapOutline)->Unit(benchmark::kMillisecond);
