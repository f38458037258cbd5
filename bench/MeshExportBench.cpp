// Static mesh export of a generated terrain in 3 LODs with lightmaps, 10k to 200k
// triangles in all (LOD 0 holds 4/7 of them, each further LOD a quarter of the one
// before), split into tiles of four materials. One benchmark per stage (load, build =
// node walk and clean-up, weld, tangents, reorder, lightmap, write) and the whole export
// with its peak memory; each reports its growth over the triangle count. The whole
// export also reports the time to write as many bytes as it wrote to one file, the floor
// of its cost, and how many times that floor it took. A building of boxes in centimetres,
// whose default lightmap grows to 4096 x 4096, is exported whole too.

#include "PeakMemory.h"

#include "export/context/ExportType.h"
#include "export/driver/MeshKindFactory.h"
#include "export/driver/SceneExport.h"
#include "export/driver/tests/LightmapScenes.h"
#include "export/lightmap/UVMapper.h"
#include "export/mesh/MeshFileWriter.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "export/mesh/StaticMeshDataExporter.h"
#include "export/mesh/VertexWeld.h"
#include "foundation/FileCommit.h"
#include "foundation/LogTarget.h"
#include "platform/graphics/VertexCacheOrder.h"
#include "scene/SceneParse.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace
{
// Quiets the console and every log line below Error while it lives.
class Quiet
{
public:
    Quiet() : m_cout(std::cout.rdbuf(m_sink.rdbuf()))
    {
        LogFilterTree::instance().setMinLevel("", static_cast<int>(LogLevel::Error));
    }
    ~Quiet() { std::cout.rdbuf(m_cout); }

private:
    std::ostringstream m_sink;
    std::streambuf* m_cout;
};

// The benchmark's files live in a directory of its own, removed at exit.
class WorkDirectory
{
public:
    WorkDirectory()
        : m_path(std::filesystem::temp_directory_path() / ("meshexportbench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);  // the debug images and the log go here
    }
    ~WorkDirectory()
    {
        std::error_code error;
        std::filesystem::current_path(m_path.parent_path(), error);
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const WorkDirectory& workDirectory()
{
    static const WorkDirectory work;
    return work;
}

// One scene file per size, written once.
const std::string& terrainScene(int64_t triangles)
{
    static std::map<int64_t, std::string> scenes;
    auto found = scenes.find(triangles);
    if (found == scenes.end())
    {
        const std::filesystem::path dir = workDirectory().path() / std::to_string(triangles);
        found = scenes.emplace(triangles, writeTerrainScene(dir, triangles)).first;
    }
    return found->second;
}

// A loaded scene and its three LOD nodes.
struct LoadedTerrain
{
    SceneParse reader;
    std::vector<SceneNode*> lods;
    explicit LoadedTerrain(const std::string& path)
    {
        reader.parseFile(path);
        SceneNode* geom = reader.getScene().getRoot()->getChildren()[0]->getChildren()[0];
        for (SceneNode* child : geom->getChildren())
            if (child->getName().rfind("lod", 0) == 0)
                lods.push_back(child);
    }
};

// The exporter's steps one by one.
class StageProbe : public StaticMeshDataExporter
{
public:
    StageProbe() : StaticMeshDataExporter("", false) {}
    MaterialTable walk(SceneNode* lod)
    {
        MaterialMap materials;
        processNode(lod, Matrix(), -1, materials);
        MaterialTable table;
        sortMaterials(table, materials);
        return table;
    }
    bool tangents(VertexList& vertices, std::vector<uint32_t>& indices) const
    {
        return addTangentSpace(vertices, indices);
    }
};

struct WeldedMaterial
{
    std::vector<ExportVertex> vertices;
    std::vector<uint32_t> indices;
};

// Every LOD's material table (walked by its own probe), welded and with tangents.
struct Stages
{
    LoadedTerrain terrain;
    std::vector<std::unique_ptr<StageProbe>> probes;
    std::vector<StageProbe::MaterialTable> tables;
    std::vector<std::vector<WeldedMaterial>> welded;
    std::vector<std::vector<WeldedMaterial>> tangents;

    explicit Stages(const std::string& path) : terrain(path)
    {
        for (SceneNode* lod : terrain.lods)
        {
            probes.push_back(std::make_unique<StageProbe>());
            tables.push_back(probes.back()->walk(lod));
            welded.emplace_back();
            for (const auto& material : tables.back())
            {
                WeldedMaterial w;
                weldVertices(material.corners, w.vertices, w.indices);
                welded.back().push_back(std::move(w));
            }
            tangents.push_back(welded.back());
            for (WeldedMaterial& w : tangents.back())
                probes.back()->tangents(w.vertices, w.indices);
        }
    }
};

void finish(benchmark::State& state)
{
    state.SetComplexityN(state.range(0));
    state.counters["triangles"] = double(state.range(0));
}

void BM_Load(benchmark::State& state)
{
    const std::string& path = terrainScene(state.range(0));
    Quiet quiet;
    for (auto _ : state)
    {
        LoadedTerrain terrain(path);
        benchmark::DoNotOptimize(terrain.lods.data());
    }
    finish(state);
}

void BM_Build(benchmark::State& state)
{
    Quiet quiet;
    setExportType(ExportType::StaticMesh);
    LoadedTerrain terrain(terrainScene(state.range(0)));
    for (auto _ : state)
    {
        for (SceneNode* lod : terrain.lods)
        {
            StageProbe probe;
            benchmark::DoNotOptimize(probe.walk(lod).size());
        }
    }
    finish(state);
}

void BM_Weld(benchmark::State& state)
{
    Quiet quiet;
    const Stages stages(terrainScene(state.range(0)));
    WeldedMaterial out;
    for (auto _ : state)
    {
        for (const auto& table : stages.tables)
            for (const auto& material : table)
                weldVertices(material.corners, out.vertices, out.indices);
    }
    finish(state);
}

// Times step(lod, material) on a fresh copy of the lists in each iteration.
template <typename Step>
void timeOnCopies(benchmark::State& state, const std::vector<std::vector<WeldedMaterial>>& lists, Step step)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::vector<WeldedMaterial>> work = lists;
        state.ResumeTiming();
        for (size_t l = 0; l < work.size(); ++l)
            for (WeldedMaterial& w : work[l])
                step(l, w);
    }
    finish(state);
}

void BM_Tangents(benchmark::State& state)
{
    Quiet quiet;
    const Stages stages(terrainScene(state.range(0)));
    timeOnCopies(state, stages.welded,
                 [&](size_t lod, WeldedMaterial& w) { stages.probes[lod]->tangents(w.vertices, w.indices); });
}

void BM_Reorder(benchmark::State& state)
{
    Quiet quiet;
    const Stages stages(terrainScene(state.range(0)));
    timeOnCopies(state, stages.tangents, [](size_t, WeldedMaterial& w) {
        reorderTriangles(std::span<uint32_t>(w.indices), w.vertices.size());
    });
}

// The mapper's work for each LOD: its triangles in, the mapping, the sample file out.
void BM_Lightmap(benchmark::State& state)
{
    Quiet quiet;
    const Stages stages(terrainScene(state.range(0)));
    for (auto _ : state)
    {
        for (size_t l = 0; l < stages.tables.size(); ++l)
        {
            UVMapper mapper;
            mapper.setSize(2048u >> l, 2048u >> l);
            for (size_t m = 0; m < stages.tables[l].size(); ++m)
            {
                const auto& c = stages.tables[l][m].corners;
                for (size_t i = 0; i + 2 < c.size(); i += 3)
                    mapper.addTriangle(c[i].position, c[i + 1].position, c[i + 2].position, c[i].normal,
                                       c[i + 1].normal, c[i + 2].normal, int32_t(i), int32_t(m));
            }
            mapper.map();
            mapper.saveSamples("terrain.samp");
        }
    }
    finish(state);
}

void BM_Write(benchmark::State& state)
{
    Quiet quiet;
    setExportType(ExportType::StaticMesh);
    const std::string& path = terrainScene(state.range(0));
    LoadedTerrain terrain(path);
    std::vector<std::unique_ptr<MeshDataExporter>> lods;
    for (size_t l = 0; l < terrain.lods.size(); ++l)
        lods.push_back(createMeshDataExporter(terrain.lods[l], path, int(l), 0));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<std::unique_ptr<MeshMaterialExporter>> materials;
        MeshFileGeoms geoms(1);
        for (const auto& lod : lods)
        {
            materials.push_back(MeshMaterialExporter::create(lod->getDrawRecords()));
            geoms[0].push_back({lod.get(), materials.back().get()});
        }
        state.ResumeTiming();
        std::vector<uint8_t> bytes;
        std::string error;
        if (!writeMeshFile(geoms, nullptr, bytes) || !writeFileReplacing("terrain.staticmesh", bytes, error))
            state.SkipWithError("mesh file not written");
    }
    finish(state);
}

// Bytes of the files an export wrote: everything beside its scene and in the current
// directory (the debug images), except the scene's own inputs and the log.
uint64_t writtenBytes(const std::string& scenePath)
{
    uint64_t bytes = 0;
    const std::filesystem::path sceneDir = std::filesystem::path(scenePath).parent_path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sceneDir))
    {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".scene" && extension != ".material")
            bytes += entry.file_size();
    }
    for (const char* image : {"uvs.tga", "samples.tga"})
        bytes += std::filesystem::file_size(image);
    return bytes;
}

// Seconds to write that many bytes to a staged file, the least of three writes.
double writeSeconds(uint64_t bytes)
{
    const std::vector<uint8_t> data(bytes, 0x5a);
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        writeFileReplacing("floor.bin", data, error);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove("floor.bin");
    return best;
}

// Everything after loading, as scenecook runs it, with the write floor and peak memory.
void exportWhole(benchmark::State& state, const std::string& path)
{
    Quiet quiet;
    LoadedTerrain terrain(path);
    double peak = 0;
    double seconds = 1e9;
    for (auto _ : state)
    {
        benchmemory::resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        if (!exportScene(terrain.reader.getScene(), path, ProgressCallback(), -1))
            state.SkipWithError("export failed");
        seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peak = std::max(peak, benchmemory::peakMemoryMiB());
    }
    const uint64_t bytes = writtenBytes(path);
    const double floor = writeSeconds(bytes);
    state.counters["peak_MiB"] = peak;
    state.counters["written_MiB"] = double(bytes) / (1024 * 1024);
    state.counters["write_ms"] = floor * 1000;
    state.counters["x_write"] = seconds / floor;
}

void BM_Export(benchmark::State& state)
{
    exportWhole(state, terrainScene(state.range(0)));
    finish(state);
}

void BM_ExportBuilding(benchmark::State& state)
{
    static const std::string path = writeBoxBuilding(workDirectory().path());
    exportWhole(state, path);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t triangles : {10000, 20000, 50000, 100000, 200000})
        b->Arg(triangles);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

// The whole export first, so its peak memory is not raised by what the stages leave.
BENCHMARK(BM_Export)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_ExportBuilding)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_Build)->Apply(sizes);
BENCHMARK(BM_Weld)->Apply(sizes);
BENCHMARK(BM_Tangents)->Apply(sizes);
BENCHMARK(BM_Reorder)->Apply(sizes);
BENCHMARK(BM_Lightmap)->Apply(sizes);
BENCHMARK(BM_Write)->Apply(sizes);
