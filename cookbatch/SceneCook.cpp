/*
 * Cooks one scene by running scenecook in the scene's working directory, then writes what the run
 * left as a SceneOutcome beside it. Old stamp, dependency and scenecook record files are removed
 * before the run, so a failed or killed cook leaves none of them. Only a cook that exits cleanly
 * and whose records can be read and written gets a stamp. The outcome is written on every path
 * past the run, failures included.
 */
#include "cookbatch/SceneCook.h"

#include "cookbatch/CookRecord.h"
#include "cookbatch/SceneOutcome.h"
#include "foundation/FileCommit.h"
#include "platform/os/ChildProcess.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Example: a scene at props/rock.scene has its errors in props/rock.errors.txt.
fs::path errorsFilePath(const fs::path& scene)
{
    return scene.parent_path() / (scene.stem().string() + ".errors.txt");
}

// scenecook's own depfile: what it wrote and read.
fs::path sceneCookRecordPath(const BatchScene& scene)
{
    return scene.workDirectory / "scenecook.d";
}

// Reads the whole file before parsing; a file that cannot be opened and one that does not parse
// both fail here, with the record's path in front of the reason.
bool readSceneCookRecord(const BatchScene& scene, DepFile& record, std::string& problem)
{
    std::ifstream in(sceneCookRecordPath(scene), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (in && readDepFile(text.str(), record, problem))
        return true;
    problem = sceneCookRecordPath(scene).string() + ": " + (in ? problem : "scenecook left no record of its files");
    return false;
}

} // namespace

// A missing file gives no texts, and blank lines are kept as empty texts; the bytes a, CR, LF, b,
// LF give the texts a and b.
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

bool cookScene(const BatchScene& scene, const BatchLayout& layout, const std::string& runId, std::string& problem)
{
    std::error_code error;
    fs::create_directories(scene.workDirectory, error);
    if (error)
    {
        problem = scene.workDirectory.string() + ": " + error.message();
        return false;
    }
    // Errors of these removals are not checked, so a file that is not there is simply passed over.
    for (const fs::path& record : {stampPath(scene), dependencyPath(scene), sceneCookRecordPath(scene)})
        fs::remove(record, error);
    // scenecook rewrites or removes the errors file at the end of each run; removed here
    // first, what is there afterwards belongs to this run even when scenecook dies.
    fs::remove(errorsFilePath(scene.scene), error);

    const auto start = std::chrono::steady_clock::now();
    const ProgramExit exit = runProgramAndWait({{layout.sceneCook.string(), "--depfile",
                                                 sceneCookRecordPath(scene).string(), "--", scene.scene.string()},
                                                scene.workDirectory.string(),
                                                cookLogPath(scene).string(),
                                                {}});

    SceneOutcome outcome;
    outcome.runId = runId;
    outcome.status = exit.status;
    outcome.signal = exit.signal;
    outcome.startError = exit.started ? std::string() : exit.error;
    outcome.errors = readSceneErrorTexts(scene.scene);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    DepFile record;
    std::string recordProblem;
    // Checked only for a cook that exited with 0; if reading scenecook's record fails, the cook
    // record is not written, and recordProblem holds the reason of whichever step failed.
    if (outcome.succeeded() && !(readSceneCookRecord(scene, record, recordProblem) &&
                                 writeCookRecord(scene, layout, record, recordProblem)))
    {
        // A cook whose files cannot be accounted for is not up to date.
        fs::remove(dependencyPath(scene), error);
        outcome.recordError = recordProblem;
    }
    std::string writeError;
    // The outcome is written before the cook is judged, so a failed cook still reaches the
    // summary; if it cannot be written, that error is returned instead.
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
