#include "cookbatch/SceneCook.h"

#include "cookbatch/SceneOutcome.h"
#include "foundation/FileCommit.h"
#include "platform/os/ChildProcess.h"

#include <chrono>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

fs::path errorsFilePath(const fs::path& scene)
{
    return scene.parent_path() / (scene.stem().string() + ".errors.txt");
}

} // namespace

std::vector<std::string> readSceneErrorTexts(const fs::path& scene)
{
    std::vector<std::string> texts;
    std::ifstream in(errorsFilePath(scene), std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        texts.push_back(line);
    }
    return texts;
}

bool cookScene(const BatchScene& scene, const fs::path& sceneCook, const std::string& runId, std::string& problem)
{
    std::error_code error;
    fs::create_directories(scene.workDirectory, error);
    if (error)
    {
        problem = scene.workDirectory.string() + ": " + error.message();
        return false;
    }
    fs::remove(stampPath(scene), error);
    // scenecook rewrites or removes the errors file at the end of each run; removed here
    // first, what is there afterwards belongs to this run even when scenecook dies.
    fs::remove(errorsFilePath(scene.scene), error);

    const auto start = std::chrono::steady_clock::now();
    const ProgramExit exit = runProgramAndWait(
        {{sceneCook.string(), scene.scene.string()}, scene.workDirectory.string(), cookLogPath(scene).string(), {}});

    SceneOutcome outcome;
    outcome.runId = runId;
    outcome.status = exit.status;
    outcome.signal = exit.signal;
    outcome.startError = exit.started ? std::string() : exit.error;
    outcome.errors = readSceneErrorTexts(scene.scene);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string writeError;
    if (!writeSceneOutcome(outcomePath(scene), outcome, writeError))
    {
        problem = writeError;
        return false;
    }
    if (!outcome.succeeded())
    {
        problem = scene.scene.string() + ": " + outcome.describeEnd();
        return false;
    }
    const std::string stamp = "cooked\n";
    return writeFileReplacing(stampPath(scene).string(), {reinterpret_cast<const uint8_t*>(stamp.data()), stamp.size()},
                              problem);
}
