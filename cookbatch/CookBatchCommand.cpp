/*
 * Reads cookbatch's command line and runs one of its commands, returning 0, 1 or 2 as the usage
 * text describes. plan, run and slurm share a layout (tree, build folder, scenecook) from
 * makeLayout and the scene list from scenesOf. plan and run write the Ninja file, run then starts
 * Ninja with a new run id in COOKBATCH_RUN_ID, and slurm submits only the out-of-date scenes as a
 * job array under such an id. Both then summarize by that id and write the reports. cook-one,
 * preview-one and slurm-task are not in the usage text; they need no tree, and the cooking ones
 * take the run id from the environment.
 */
#include "cookbatch/CookBatchCommand.h"

#include "cookbatch/BatchScene.h"
#include "cookbatch/BatchSummary.h"
#include "cookbatch/SummaryFiles.h"
#include "cookbatch/NinjaFile.h"
#include "cookbatch/SceneCook.h"
#include "cookbatch/ScenePreview.h"
#include "cookbatch/SlurmBatch.h"
#include "foundation/FileCommit.h"
#include "platform/os/ChildProcess.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Exit statuses as listed at the end of the usage text.
constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Tells the cooks of a run which run they belong to.
constexpr const char* kRunIdVariable = "COOKBATCH_RUN_ID";

const char* const kUsageText =
    "Usage: cookbatch plan RAWDATA_DIR [-o FILE] [options]\n"
    "       cookbatch run RAWDATA_DIR [-j N] [--keep-going] [options]\n"
    "       cookbatch slurm RAWDATA_DIR [--partition P] [--array-size K] [options]\n"
    "       cookbatch clean [-B DIR]\n"
    "\n"
    "Cooks every scene file below RAWDATA_DIR with scenecook, each in a working directory\n"
    "of its own under the build folder, where its Log.txt, debug images and console output\n"
    "stay. A scene is cooked again when scenecook or anything its last cook read (scene,\n"
    "material file, textures, normal maps) or wrote changed or went missing, or when that\n"
    "cook failed.\n"
    "\n"
    "  plan   write the Ninja build file (default: BUILD/build.ninja; run it in BUILD)\n"
    "  run    plan, cook with Ninja and report the scenes cooked, failed and up to date\n"
    "  slurm  cook the out-of-date scenes as one Slurm job array, wait, and report the same\n"
    "  clean  remove what cookbatch keeps in the build folder, so the next run cooks all\n"
    "\n"
    "Options:\n"
    "  -B, --build-dir DIR  the build folder (default: cookbuild in the current directory)\n"
    "  --scenecook PATH     the scenecook to run (default: the one beside cookbatch)\n"
    "  --no-previews        make no pictures of the cooked scenes for the report (made by\n"
    "                       the cookview beside cookbatch, after each scene's cook)\n"
    "  -o FILE              plan: write the build file here\n"
    "  -j N                 run: cook N scenes at a time (default: Ninja's choice)\n"
    "  -k, --keep-going     run: go on cooking after a scene failed\n"
    "  -f, --force          run, slurm: cook every scene, up to date or not\n"
    "  --partition P        slurm: submit to this partition (default: the cluster's)\n"
    "  --array-size K       slurm: at most K array tasks, each cooking its share (default 1000)\n"
    "  -h, --help           show this text\n"
    "\n"
    "run and slurm also write the summary to BUILD/summary.json and BUILD/summary.html, a\n"
    "page with every scene's pictures, contents, outputs, texts and logs.\n"
    "Exit status: 0 when every scene is cooked or up to date, 1 when a scene failed or was\n"
    "not run or the batch could not run (slurm: also when no controller answers, before\n"
    "anything is submitted), 2 for a wrong command line.\n";

// The first non-option word is the command and the rest are positional; values are keyed by long
// name, so -B and --build-dir fill one entry and a later repeat overwrites an earlier one.
struct Arguments
{
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // options with a value, by long name
    bool keepGoing = false;
    bool noPreviews = false;
    bool force = false;
    bool help = false;
};

int usageError(const std::string& message)
{
    std::cerr << "cookbatch: " << message << "\nTry 'cookbatch --help'." << std::endl;
    return kUsage;
}

// Options that take a value, each under its long name.
const std::map<std::string, std::string>& valueOptions()
{
    // Also holds --workdir, --list, --tasks and --cookview, which only cook-one, preview-one and
    // slurm-task read.
    static const std::map<std::string, std::string> options = {
        {"-B", "build-dir"},   {"--build-dir", "build-dir"}, {"--scenecook", "scenecook"},
        {"-o", "output"},      {"-j", "jobs"},               {"--partition", "partition"},
        {"--array-size", "array-size"}, {"--workdir", "workdir"}, {"--list", "list"},
        {"--tasks", "tasks"}, {"--cookview", "cookview"}};
    return options;
}

bool parseArguments(int argc, char** argv, Arguments& arguments, std::string& error)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        // A word that does not start with "-", an empty word, a lone "-" and anything after "--"
        // are positional: "cookbatch -B out run tree" gives command "run", positional ["tree"] and
        // build-dir "out".
        if (optionsEnded || word.empty() || word[0] != '-' || word == "-")
        {
            (arguments.command.empty() ? arguments.command : arguments.positional.emplace_back()) = word;
            continue;
        }
        if (word == "--")
            optionsEnded = true;
        else if (word == "-h" || word == "--help")
            arguments.help = true;
        else if (word == "-k" || word == "--keep-going")
            arguments.keepGoing = true;
        else if (word == "--no-previews")
            arguments.noPreviews = true;
        else if (word == "-f" || word == "--force")
            arguments.force = true;
        else if (const auto option = valueOptions().find(word); option != valueOptions().end())
        {
            // A value option given as the last word has no value and is an error.
            if (i + 1 >= argc)
            {
                error = word + " needs a value";
                return false;
            }
            // The next word is taken whole even if it starts with "-": "-o -x" writes to "-x".
            arguments.values[option->second] = argv[++i];
        }
        else
        {
            error = "unknown option " + word;
            return false;
        }
    }
    return true;
}

// A whole number of at most nine digits.
bool wholeNumber(const std::string& text, unsigned& number)
{
    // Nine digits stay below 1,000,000,000, which fits a 32-bit unsigned; leading zeros are
    // accepted ("007" gives 7), while signs and spaces are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = static_cast<unsigned>(std::stoul(text));
    return true;
}

// A positive whole number, or 0 when the text is not one.
unsigned positiveNumber(const std::string& text)
{
    unsigned number = 0;
    // "0" also gives 0, so callers refuse zero and non-numbers with the same test.
    return wholeNumber(text, number) ? number : 0;
}

std::string value(const Arguments& arguments, const std::string& name, const std::string& fallback = "")
{
    const auto it = arguments.values.find(name);
    return it == arguments.values.end() ? fallback : it->second;
}

std::string newRunId()
{
    // Wall-clock seconds joined to steady-clock ticks, so two runs started in the same second
    // still get different ids.
    return std::to_string(std::time(nullptr)) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The build folder named with -B (default: cookbuild here), absolute.
fs::path buildFolderOf(const Arguments& arguments)
{
    std::error_code error;
    // weakly_canonical resolves links and ".." in the part that exists; on failure the error_code
    // overload returns an empty path.
    return fs::weakly_canonical(fs::absolute(value(arguments, "build-dir", "cookbuild")), error);
}

// A path that goes into the build file or the job script whole.
bool fitsOneLine(const fs::path& path, const std::string& what, std::string& error)
{
    if (path.string().find_first_of("\r\n") == std::string::npos)
        return true;
    error = what + " must not hold a line break";
    return false;
}

bool makeLayout(const Arguments& arguments, BatchLayout& layout, std::string& error)
{
    // Exactly one RAWDATA_DIR.
    if (arguments.positional.size() != 1)
    {
        error = "name one RAWDATA_DIR";
        return false;
    }
    std::error_code fsError;
    layout.tree = fs::weakly_canonical(fs::absolute(arguments.positional[0]), fsError);
    if (fsError || !fs::is_directory(layout.tree, fsError))
    {
        error = arguments.positional[0] + ": not a directory";
        return false;
    }
    layout.buildDirectory = buildFolderOf(arguments);
    const std::string named = value(arguments, "scenecook");
    // By default the scenecook that sits beside cookbatch's own executable.
    layout.sceneCook = named.empty() ? fs::path(currentExecutablePath()).parent_path() / "scenecook"
                                     : fs::absolute(named);
    if (!fs::is_regular_file(layout.sceneCook, fsError))
    {
        error = layout.sceneCook.string() + ": no scenecook there (name one with --scenecook)";
        return false;
    }
    // These paths go whole into the build file and the job script, where a line break would split
    // them; scene paths are checked separately, through each scene's refusal.
    return fitsOneLine(layout.buildDirectory, "the build folder's path", error) &&
           fitsOneLine(layout.sceneCook, "scenecook's path", error) &&
           fitsOneLine(currentExecutablePath(), "cookbatch's path", error);
}

// Marks a build folder as cookbatch's, so that clean never empties a folder it did not make.
constexpr const char* kBuildFolderMark = ".cookbatch";
// What cookbatch keeps in a build folder: everything clean removes.
const char* const kBuildRecords[] = {"scenes",     "slurm",        "build.ninja", ".ninja_log",
                                     ".ninja_deps", "summary.json", "summary.html", kBuildFolderMark};

bool prepareBuildFolder(const BatchLayout& layout, std::string& error)
{
    std::error_code fsError;
    fs::create_directories(layout.buildDirectory, fsError);
    if (fsError)
    {
        error = layout.buildDirectory.string() + ": " + fsError.message();
        return false;
    }
    const fs::path mark = layout.buildDirectory / kBuildFolderMark;
    const std::string text = "A cookbatch build folder: 'cookbatch clean' removes what cookbatch keeps here.\n";
    // The mark is written only when it is missing; an existing mark stays as it is.
    return fs::exists(mark, fsError) ||
           writeFileReplacing(mark.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

// The cookview beside cookbatch that makes the report's previews; empty with
// --no-previews or when there is none.
fs::path previewMaker(const Arguments& arguments)
{
    const fs::path cookView = fs::path(currentExecutablePath()).parent_path() / "cookview";
    std::error_code error;
    // An empty path means no previews, and callers test for it with empty().
    return !arguments.noPreviews && fs::is_regular_file(cookView, error) ? cookView : fs::path();
}

// Writes the build file, leaving it untouched when it says the same already.
bool writePlan(const BatchLayout& layout, const std::vector<BatchScene>& scenes, const fs::path& path,
               const fs::path& cookView, std::string& error)
{
    const std::string text = makeNinjaFile(layout, currentExecutablePath(), scenes, cookView);
    std::ifstream in(path, std::ios::binary);
    std::stringstream existing;
    existing << in.rdbuf();
    // An unchanged build file is not rewritten, so its modification time stays as it was; a
    // missing or unreadable one is written.
    if (in && existing.str() == text)
        return true;
    std::error_code fsError;
    fs::create_directories(path.parent_path(), fsError);
    return writeFileReplacing(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

// The scenes of the tree, with the problems of the search on standard error. With force,
// every stamp is removed first, so every scene is out of date.
std::vector<BatchScene> scenesOf(const BatchLayout& layout, bool force = false)
{
    std::vector<std::string> problems;
    std::vector<BatchScene> scenes = findScenes(layout, problems);
    for (const std::string& problem : problems)
        std::cerr << "cookbatch: " << problem << std::endl;
    std::error_code error;
    // Only with force does this loop visit any scene; removing the stamps makes isUpToDate false
    // for every scene, and errors such as a missing stamp are ignored.
    for (const BatchScene& scene : force ? scenes : std::vector<BatchScene>())
        fs::remove(stampPath(scene), error);
    return scenes;
}

int report(BatchSummary& summary, const BatchLayout& layout, std::chrono::steady_clock::time_point start)
{
    // Covers the time from the command's start until just before the reports are written.
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string error;
    // A failed write becomes a problem, which makes succeeded false and the exit status 1.
    if (!writeSummaryReports(summary, layout, error))
        summary.problems.push_back("summary not written: " + error);
    std::cout << summaryText(summary);
    std::cout << "Report: " << (layout.buildDirectory / "summary.html").string() << std::endl;
    return summary.succeeded() ? kSucceeded : kFailed;
}

int planCommand(const Arguments& arguments, const BatchLayout& layout)
{
    const std::vector<BatchScene> scenes = scenesOf(layout);
    // A relative -o is taken from the current directory, not from the build folder.
    const fs::path path = fs::absolute(value(arguments, "output", (layout.buildDirectory / "build.ninja").string()));
    std::string error;
    if (!prepareBuildFolder(layout, error) || !writePlan(layout, scenes, path, previewMaker(arguments), error))
    {
        std::cerr << "cookbatch: " << error << std::endl;
        return kFailed;
    }
    std::cout << "cookbatch: " << scenes.size() << " scenes planned in " << path.string() << std::endl;
    return kSucceeded;
}

int runCommand(const Arguments& arguments, const BatchLayout& layout)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BatchScene> scenes = scenesOf(layout, arguments.force);
    const fs::path plan = layout.buildDirectory / "build.ninja";
    std::string error;
    if (!prepareBuildFolder(layout, error) || !writePlan(layout, scenes, plan, previewMaker(arguments), error))
    {
        std::cerr << "cookbatch: " << error << std::endl;
        return kFailed;
    }
    const std::string runId = newRunId();
    // -C runs Ninja in the build folder, where the relative names in the depfiles that isUpToDate
    // reads are resolved.
    std::vector<std::string> ninja = {"ninja", "-C", layout.buildDirectory.string(), "-f", plan.string()};
    if (const std::string jobs = value(arguments, "jobs"); !jobs.empty())
        ninja.insert(ninja.end(), {"-j", std::to_string(positiveNumber(jobs))});
    if (arguments.keepGoing)
        ninja.insert(ninja.end(), {"-k", "0"});
    // Ninja's exit code is not consulted: each scene's state comes from its outcome file and the
    // run id, and only a failed start or a signal becomes a problem.
    const ProgramExit exit = runProgramAndWait({ninja, "", "", {std::string(kRunIdVariable) + "=" + runId}});

    BatchSummary summary = summarizeBatch(scenes, layout, runId);
    // The keep-going hint is offered only when --keep-going was not given.
    summary.suggestKeepGoing = !arguments.keepGoing;
    if (!exit.started)
        summary.problems.push_back("ninja could not be started: " + exit.error);
    else if (exit.signal)
        summary.problems.push_back("ninja ended by signal " + std::to_string(exit.signal));
    return report(summary, layout, start);
}

int slurmCommand(const Arguments& arguments, const BatchLayout& layout)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BatchScene> scenes = scenesOf(layout, arguments.force);
    std::vector<BatchScene> outOfDate;
    for (const BatchScene& scene : scenes)
    {
        // Refused and up-to-date scenes are not submitted.
        if (scene.refusal.empty() && !isUpToDate(scene, layout))
            outOfDate.push_back(scene);
    }
    std::string problem;
    // The controller is asked only when there is something to submit; with nothing out of date,
    // the run still summarizes without contacting Slurm.
    if (!prepareBuildFolder(layout, problem) ||
        (!outOfDate.empty() && !slurmControllerAnswers(layout, problem)))
    {
        std::cerr << "cookbatch: " << problem << "; nothing was submitted" << std::endl;
        return kFailed;
    }
    SlurmOptions options;
    options.partition = value(arguments, "partition");
    if (const std::string size = value(arguments, "array-size"); !size.empty())
        options.arraySize = positiveNumber(size);
    const std::string runId = newRunId();
    // A problem from the array does not stop the command: the previews and the summary follow, and
    // the problem is added to the summary.
    runSlurmBatch(outOfDate, layout, {currentExecutablePath(), std::string(kRunIdVariable) + "=" + runId}, options,
                  problem);
    // The array's tasks only cook; the pictures of what they cooked are made here.
    const fs::path cookView = previewMaker(arguments);
    for (const BatchScene& scene : scenes)
    {
        std::error_code error;
        // Previewed when the preview stamp is no older than the cook stamp; errors from the time
        // reads are ignored here, and the isUpToDate test below excludes scenes with no stamp.
        const bool previewed = fs::exists(previewStampPath(scene), error) &&
                               fs::last_write_time(previewStampPath(scene), error) >= fs::last_write_time(stampPath(scene), error);
        std::string previewProblem;
        // Only scenes that are current after the array and lack a fresh preview get one; a failed
        // preview is printed but does not change the exit status.
        if (!cookView.empty() && isUpToDate(scene, layout) && !previewed &&
            !previewScene(scene, cookView, previewProblem))
            std::cerr << "cookbatch: " << previewProblem << std::endl;
    }
    BatchSummary summary = summarizeBatch(scenes, layout, runId);
    if (!problem.empty())
        summary.problems.push_back(problem);
    return report(summary, layout, start);
}

int cleanCommand(const Arguments& arguments)
{
    if (!arguments.positional.empty())
        return usageError("clean takes no RAWDATA_DIR: name the build folder with -B");
    const fs::path build = buildFolderOf(arguments);
    std::error_code error;
    if (!fs::exists(build, error))
    {
        std::cout << "cookbatch: nothing to clean, " << build.string() << " does not exist" << std::endl;
        return kSucceeded;
    }
    // Without the mark, nothing is removed.
    if (!fs::exists(build / kBuildFolderMark, error))
    {
        std::cerr << "cookbatch: " << build.string() << " is not a cookbatch build folder; nothing removed"
                  << std::endl;
        return kFailed;
    }
    // Only the listed records are removed, so other files in the folder survive; the first failure
    // stops the removal with status 1.
    for (const char* record : kBuildRecords)
    {
        fs::remove_all(build / record, error);
        if (error)
        {
            std::cerr << "cookbatch: " << (build / record).string() << ": " << error.message() << std::endl;
            return kFailed;
        }
    }
    fs::remove(build, error);  // only when nothing else is left in it
    std::cout << "cookbatch: removed the records in " << build.string() << "; the next run cooks every scene"
              << std::endl;
    return kSucceeded;
}

std::string runIdFromEnvironment()
{
    const char* runId = std::getenv(kRunIdVariable);
    // An unset variable gives an empty run id.
    return runId ? runId : "";
}

// The layout a single cook needs: the build folder and scenecook.
bool cookLayout(const Arguments& arguments, BatchLayout& layout)
{
    // Both -B and --scenecook are required; the tree does not matter for a single cook or task.
    if (value(arguments, "build-dir").empty() || value(arguments, "scenecook").empty())
        return false;
    layout.buildDirectory = buildFolderOf(arguments);
    layout.sceneCook = fs::absolute(value(arguments, "scenecook"));
    return true;
}

int cookOneCommand(const Arguments& arguments)
{
    const std::string workDirectory = value(arguments, "workdir");
    BatchLayout layout;
    if (arguments.positional.size() != 1 || workDirectory.empty() || !cookLayout(arguments, layout))
        return usageError("cook-one needs --scenecook, -B, --workdir and one scene");
    BatchScene scene;
    scene.scene = fs::absolute(arguments.positional[0]);
    // The material path is derived the same way findScenes derives it.
    scene.material = fs::path(scene.scene).replace_extension("material");
    // The scene's name is the argument exactly as given.
    scene.name = arguments.positional[0];
    scene.workDirectory = fs::absolute(workDirectory);
    std::string problem;
    if (cookScene(scene, layout, runIdFromEnvironment(), problem))
        return kSucceeded;
    std::cerr << "cookbatch: " << problem << std::endl;
    return kFailed;
}

int previewOneCommand(const Arguments& arguments)
{
    const std::string workDirectory = value(arguments, "workdir");
    const std::string cookView = value(arguments, "cookview");
    if (arguments.positional.size() != 1 || workDirectory.empty() || cookView.empty())
        return usageError("preview-one needs --cookview, --workdir and one scene");
    BatchScene scene;
    scene.scene = fs::absolute(arguments.positional[0]);
    scene.name = arguments.positional[0];
    scene.workDirectory = fs::absolute(workDirectory);
    std::string problem;
    if (previewScene(scene, cookView, problem))
        return kSucceeded;
    std::cerr << "cookbatch: " << problem << std::endl;
    return kFailed;
}

int slurmTaskCommand(const Arguments& arguments)
{
    // The task index comes from the environment variable Slurm sets in each array task and must be
    // a whole number.
    const char* taskVariable = std::getenv("SLURM_ARRAY_TASK_ID");
    unsigned taskIndex = 0;
    const unsigned tasks = positiveNumber(value(arguments, "tasks"));
    BatchLayout layout;
    if (!taskVariable || !wholeNumber(taskVariable, taskIndex) || tasks == 0 || value(arguments, "list").empty() ||
        !cookLayout(arguments, layout))
        return usageError("slurm-task runs inside a Slurm job array, with --scenecook, -B, --list and --tasks");
    std::string problem;
    if (runSlurmTask(value(arguments, "list"), taskIndex, tasks, layout, runIdFromEnvironment(), problem))
        return kSucceeded;
    std::cerr << "cookbatch: " << problem << std::endl;
    return kUsage;
}

} // namespace

int cookBatchMain(int argc, char** argv)
{
    Arguments arguments;
    std::string error;
    // Parse errors come before --help, so an unknown option fails even when --help is given.
    if (!parseArguments(argc, argv, arguments, error))
        return usageError(error);
    if (arguments.help)
    {
        std::cout << kUsageText;
        return kSucceeded;
    }
    // The internal commands are dispatched before the checks of -j, --array-size and the tree,
    // none of which they use.
    if (arguments.command == "cook-one")
        return cookOneCommand(arguments);
    if (arguments.command == "slurm-task")
        return slurmTaskCommand(arguments);
    if (arguments.command == "preview-one")
        return previewOneCommand(arguments);
    if (arguments.command == "clean")
        return cleanCommand(arguments);
    if (arguments.command != "plan" && arguments.command != "run" && arguments.command != "slurm")
        return usageError(arguments.command.empty() ? "name a command: plan, run, slurm or clean"
                                                    : "unknown command " + arguments.command);
    // A -j or --array-size that is zero or not a number is a usage error here, before any work
    // starts.
    if (const std::string jobs = value(arguments, "jobs"); !jobs.empty() && positiveNumber(jobs) == 0)
        return usageError("-j takes a positive number");
    if (const std::string size = value(arguments, "array-size"); !size.empty() && positiveNumber(size) == 0)
        return usageError("--array-size takes a positive number");
    BatchLayout layout;
    if (!makeLayout(arguments, layout, error))
        return usageError(error);
    if (arguments.command == "plan")
        return planCommand(arguments, layout);
    if (arguments.command == "run")
        return runCommand(arguments, layout);
    return slurmCommand(arguments, layout);
}
