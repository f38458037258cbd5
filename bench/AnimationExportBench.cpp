// Animation export: sampling a skeleton's keys and compressing them into a ".kaf" file.

#include "export/animation/AnimationCompression.h"
#include "export/animation/AnimationExporter.h"
#include "export/context/ExportErrorList.h"
#include "scene/Scene.h"
#include "scene/UtilJointNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

namespace
{

// A smooth walk-like motion: each bone swings about its own axis; positions are fixed
// offsets, as in a real skeleton.
Quaternion swing(int bone, int frame)
{
    const float angle = 0.6f * std::sin(0.013f * static_cast<float>(frame) + 0.7f * static_cast<float>(bone));
    const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    return Quaternion::fromAxisAngle(axes[bone % 3], angle);
}

// A root transform over a chain of animated joints; with firstFrames set, the first
// joint has that many keys and the others `frames`.
void buildSkeleton(Scene& scene, int bones, int frames, int firstFrames = -1)
{
    RootNode* root = new RootNode();
    scene.setRoot(root);
    root->release();
    SceneNode* parent = root;
    for (int b = 0; b < bones; ++b)
    {
        UtilJointNode* joint = new UtilJointNode();
        joint->setName("bone" + std::to_string(b));
        joint->setAttribute("anim_export", AttributeValue(true));
        bool added = false;
        const int keys = b == 0 && firstFrames >= 0 ? firstFrames : frames;
        for (int f = 0; f < keys; ++f)
            joint->addKey(static_cast<float>(f), swing(b, f), Vector3(0, 0.1f, 0.02f * static_cast<float>(b % 5)),
                          added);
        parent->addChild(joint);
        joint->release();
        parent = joint;
    }
}

// The whole export: 100 bones, state.range(0) frames, written to a temporary file.
void BM_SaveAnimation(benchmark::State& state)
{
    const int bones = 100;
    const int frames = static_cast<int>(state.range(0));
    Scene scene;
    buildSkeleton(scene, bones, frames);
    AnimationExporter exporter;
    exporter.buildSkeleton(scene.getRoot());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "AnimationExportBench.scene";
    for (auto _ : state)
    {
        if (!exporter.saveAnimation(path.string()))
            state.SkipWithError("saveAnimation failed");
    }
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".kaf"));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bones"] = bones;
}
BENCHMARK(BM_SaveAnimation)->Arg(10000)->Unit(benchmark::kMillisecond);

// 200 joints, the first with 9,000 keys and the others with one: the key-count reports
// are one per bone, so the export stays well under a second.
void BM_SaveAnimationWithShortBones(benchmark::State& state)
{
    Scene scene;
    buildSkeleton(scene, 200, 1, 9000);
    AnimationExporter exporter;
    exporter.buildSkeleton(scene.getRoot());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "AnimationShortBonesBench.scene";
    for (auto _ : state)
    {
        clearExportErrorList();
        exporter.saveAnimation(path.string());
    }
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".kaf"));
    state.counters["errors"] = static_cast<double>(getExportErrorList().size());
}
BENCHMARK(BM_SaveAnimationWithShortBones)->Unit(benchmark::kMillisecond);

// Compression alone on a growing number of frames: its time must grow linearly.
void BM_CompressAnimation(benchmark::State& state)
{
    const int bones = 10;
    const auto frames = static_cast<uint32_t>(state.range(0));
    std::vector<AnimationSample> samples(bones * size_t(frames));
    std::vector<uint16_t> ids;
    for (int b = 0; b < bones; ++b)
    {
        ids.push_back(static_cast<uint16_t>(b));
        for (uint32_t f = 0; f < frames; ++f)
        {
            const Quaternion q = swing(b, static_cast<int>(f));
            AnimationSample& sample = samples[b * size_t(frames) + f];
            for (unsigned k = 0; k < 4; ++k)
                sample.values[k] = q[k];
            sample.values[4] = 0.5f * std::sin(0.01f * static_cast<float>(f));
        }
    }
    AnimationFile file;
    std::string error;
    for (auto _ : state)
    {
        compressAnimation(samples, ids, frames, 0.5f, file, error);
        benchmark::DoNotOptimize(file);
    }
    state.SetComplexityN(state.range(0));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompressAnimation)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace
