/*
 * Runs a batch on Slurm. The scene list and a one-line job script are written into the build
 * folder's slurm directory and submitted as a job array with sbatch --wait. Each task reads the
 * list back and cooks its share. Both sides must use the same task count: runSlurmBatch writes it
 * into the script, and runSlurmTask steps through the list by it. Scene failures are only logged;
 * the batch result depends on submission and on sbatch's exit.
 */
#include "cookbatch/SlurmBatch.h"

#include "cookbatch/NinjaFile.h"
#include "cookbatch/SceneCook.h"
#include "foundation/FileCommit.h"
#include "platform/os/ChildProcess.h"

#include <algorithm>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace
{

// The list holds scene path and working directory of each scene, each ended by a zero
// byte: no character of a path can break it.
bool writeSceneList(const fs::path& path, const std::vector<BatchScene>& scenes, std::string& error)
{
    std::string bytes;
    for (const BatchScene& scene : scenes)
        bytes += scene.scene.string() + '\0' + scene.workDirectory.string() + '\0';
    return writeFileReplacing(path.string(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error);
}

// getline yields no field after the final zero byte, so a list from writeSceneList gives an even
// count, and an empty file gives no scenes. A scene's name is its path, and its material is that
// path with the extension replaced by material.
bool readSceneList(const fs::path& path, std::vector<BatchScene>& scenes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path.string() + ": cannot be opened";
        return false;
    }
    std::vector<std::string> fields;
    std::string field;
    while (std::getline(in, field, '\0'))
        fields.push_back(field);
    if (fields.size() % 2 != 0)
    {
        error = path.string() + ": a scene without its working directory";
        return false;
    }
    for (size_t i = 0; i < fields.size(); i += 2)
    {
        BatchScene scene;
        scene.scene = fields[i];
        scene.material = fs::path(fields[i]).replace_extension("material");
        scene.name = fields[i];
        scene.workDirectory = fields[i + 1];
        scenes.push_back(std::move(scene));
    }
    return true;
}

// The last line of a program's output that says something.
std::string lastLine(const fs::path& path)
{
    // Trailing spaces, tabs and CRs are cut and leading ones are kept; the result is empty when
    // the file is missing or holds only blank lines.
    std::ifstream in(path, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
    {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            last = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    }
    return last;
}

// sbatch --parsable prints the job's id (and maybe ";cluster") once it is queued.
std::string submittedJobId(const fs::path& output)
{
    std::ifstream in(output, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        // Example: 4711;west gives 4711; lines that are not all digits before any semicolon are
        // passed over.
        const std::string id = line.substr(0, line.find(';'));
        if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
            return id;
    }
    return "";
}

std::string describeExit(const ProgramExit& exit)
{
    // A signal takes precedence over the status.
    return exit.signal ? "signal " + std::to_string(exit.signal) : "exit status " + std::to_string(exit.status);
}

// Slurm reads "%" in file names as the start of a pattern.
std::string slurmFileName(const std::string& path)
{
    std::string result;
    for (const char c : path)
        result += c == '%' ? std::string("%%") : std::string(1, c);
    return result;
}

} // namespace

// Success needs scontrol to start, to finish within the timeout, and to end its output with a line
// containing "is UP"; the exit status is not looked at. Example: no Slurm controller answers
// (scontrol ping had no answer within 5 s).
bool slurmControllerAnswers(const BatchLayout& layout, std::string& problem)
{
    const fs::path directory = layout.buildDirectory / "slurm";
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
    {
        problem = directory.string() + ": " + error.message();
        return false;
    }
    const fs::path output = directory / "scontrol-ping.log";
    ProgramLaunch ping{{"scontrol", "ping"}, "", output.string(), {}};
    ping.timeoutSeconds = kControllerTimeoutSeconds;
    const ProgramExit exit = runProgramAndWait(ping);
    const std::string said = lastLine(output);
    if (exit.started && !exit.timedOut && said.find("is UP") != std::string::npos)
        return true;
    problem = "no Slurm controller answers (";
    if (!exit.started)
        problem += "scontrol could not be started: " + exit.error;
    else if (exit.timedOut)
        problem += "scontrol ping had no answer within " + std::to_string(kControllerTimeoutSeconds) + " s";
    else
        problem += said.empty() ? "scontrol ping: " + describeExit(exit) : said;
    problem += ")";
    return false;
}

bool runSlurmBatch(const std::vector<BatchScene>& scenes, const BatchLayout& layout, const SlurmTaskProgram& program,
                   const SlurmOptions& options, std::string& problem)
{
    if (scenes.empty())
        return true;
    const fs::path directory = layout.buildDirectory / "slurm";
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
    {
        problem = directory.string() + ": " + error.message();
        return false;
    }
    // There is at least one task and never more tasks than scenes: 2500 scenes with arraySize 1000
    // give 1000 tasks, 3 scenes give 3, and an arraySize of 0 counts as 1.
    const unsigned tasks = static_cast<unsigned>(std::min<size_t>(scenes.size(), std::max(1u, options.arraySize)));
    const fs::path list = directory / "scenes.list";
    const fs::path script = directory / "cook.sh";
    const std::string scriptText = "#!/bin/sh\n# One task of a cookbatch job array: cooks its share of the scenes.\n"
                                   "exec " + shellQuote(program.cookBatch) + " slurm-task --scenecook " +
                                   shellQuote(layout.sceneCook.string()) + " -B " +
                                   shellQuote(layout.buildDirectory.string()) + " --list " + shellQuote(list.string()) +
                                   " --tasks " + std::to_string(tasks) + "\n";
    if (!writeSceneList(list, scenes, problem) ||
        !writeFileReplacing(script.string(), {reinterpret_cast<const uint8_t*>(scriptText.data()), scriptText.size()},
                            problem))
        return false;

    // --wait keeps sbatch running until the array ends, so its exit status speaks for the whole
    // job; --parsable makes it print the id that submittedJobId looks for.
    std::vector<std::string> sbatch = {"sbatch",
                                       "--wait",
                                       "--parsable",
                                       "--array=0-" + std::to_string(tasks - 1),
                                       "--job-name=cookbatch",
                                       "--chdir=" + directory.string(),
                                       "--output=" + slurmFileName((directory / "task-%a.log").string())};
    if (!options.partition.empty())
        sbatch.push_back("--partition=" + options.partition);
    sbatch.push_back(script.string());
    std::cout << "cookbatch: submitting " << scenes.size() << " scenes as a Slurm job array of " << tasks
              << " tasks" << std::endl;
    // Slurm hands the tasks the environment of the submission.
    const fs::path output = directory / "sbatch.log";
    const ProgramExit exit = runProgramAndWait({sbatch, "", output.string(), {program.environment}});
    // A missing job id means nothing was queued, whatever sbatch's exit; with an id, a signal or a
    // nonzero status means the job ran and failed.
    const std::string job = submittedJobId(output);
    if (!exit.started)
        problem = "nothing was submitted: sbatch could not be started: " + exit.error;
    else if (job.empty())
        problem = "nothing was submitted: sbatch ended with " + describeExit(exit) + ": " + lastLine(output);
    else if (exit.signal != 0 || exit.status != 0)
        problem = "the Slurm job " + job + " failed: sbatch ended with " + describeExit(exit) + " (task logs in " +
                  directory.string() + ")";
    // The result is read from problem, and no branch above sets it on success, so problem must be
    // empty on entry.
    return problem.empty();
}

bool runSlurmTask(const fs::path& list, unsigned taskIndex, unsigned taskCount, const BatchLayout& layout,
                  const std::string& runId, std::string& problem)
{
    std::vector<BatchScene> scenes;
    if (!readSceneList(list, scenes, problem))
        return false;
    // Task i cooks scenes i, i plus taskCount, and so on. A task index past the end cooks nothing,
    // and the max keeps a count of 0 from looping forever.
    for (size_t i = taskIndex; i < scenes.size(); i += std::max(1u, taskCount))
    {
        std::string failure;
        // A failed cook only goes to the task's error output; the task still returns true.
        if (!cookScene(scenes[i], layout, runId, failure))
            std::cerr << "cookbatch: " << failure << std::endl;
    }
    return true;
}
