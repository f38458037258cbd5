// scenecook's options and the lines around the system's texts: help, version, quiet
// runs, the last line, where the log and debug images go, and the reason of every failed
// run in the errors file.

#include "foundation/DepFile.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::runProgram;
using testsupport::TempDir;

namespace
{

// The sample crate (a static mesh: mesh, collision mesh, samples, script, manifest and
// debug images) in dir/tree.
fs::path sampleCrate(const TempDir& dir)
{
    EXPECT_EQ(runProgram("samplescenes", {(dir.path() / "tree").string()}).exitCode, 0);
    return dir.path() / "tree/rawdata/crate/crate.scene";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(SceneCookCommandLine, HelpVersionAndWrongOptions)
{
    const ProgramResult help = runProgram("scenecook", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Usage: scenecook [options] SCENE\n", 0), 0u) << help.output;
    const ProgramResult version = runProgram("scenecook", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("scenecook ", 0), 0u) << version.output;

    const ProgramResult wrong = runProgram("scenecook", {"--frobnicate", "x.scene"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.errors.rfind("scenecook: unknown option --frobnicate", 0), 0u) << wrong.errors;
}

TEST(SceneCookCommandLine, AQuietRunShowsTheLastLineOnlyAndTheLogKeepsEverything)
{
    TempDir dir;
    const fs::path crate = sampleCrate(dir);
    fs::create_directories(dir.path() / "run");
    const ProgramResult run = runProgram("scenecook", {"-q", crate.string()}, (dir.path() / "run").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("scenecook: wrote ", 0), 0u) << run.output;
    EXPECT_NE(lines.back().find("crate.staticmesh"), std::string::npos) << lines.back();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(std::regex_search(lines[i], std::regex(R"(\) : (Warning|Error|Assert): )"))) << lines[i];

    const std::string log = testsupport::readFileText((dir.path() / "run/Log.txt").string());
    EXPECT_NE(log.find(") : Info: "), std::string::npos);
    // Log lines name their sources below the tree, not by the build machine's paths.
    EXPECT_EQ(log.rfind("scene/SceneParse.cpp(", 0), 0u) << log.substr(0, 200);
}

TEST(SceneCookCommandLine, EveryMessageEndsItsLineAndTheLastLineListsTheFiles)
{
    TempDir dir;
    const fs::path crate = sampleCrate(dir);
    const ProgramResult run = runProgram("scenecook", {"--log", dir.file("logs/crate.log"), "--debug-dir",
                                                       dir.file("debug"), "--depfile", dir.file("crate.d"),
                                                       crate.string()},
                                         (dir.path() / "tree").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A log line starts its own line: the "Mapping clusters" progress no longer runs into it.
    for (const std::string& line : linesOf(run.output))
    {
        if (std::regex_search(line, std::regex(R"(\.cpp\(\d+\) : )")))
            EXPECT_TRUE(std::regex_search(line, std::regex(R"(^[\w/]+\.cpp\(\d+\) : )"))) << line;
    }
    EXPECT_EQ(linesOf(run.output).back().rfind("scenecook: wrote ", 0), 0u);

    // Log and debug images where they were sent, nothing in the current directory.
    EXPECT_TRUE(fs::exists(dir.path() / "logs/crate.log"));
    EXPECT_TRUE(fs::exists(dir.path() / "debug/uvs.tga"));
    EXPECT_TRUE(fs::exists(dir.path() / "debug/samples.tga"));
    for (const char* name : {"Log.txt", "uvs.tga", "samples.tga"})
        EXPECT_FALSE(fs::exists(dir.path() / "tree" / name)) << name;

    DepFile record;
    std::string error;
    ASSERT_TRUE(readDepFile(testsupport::readFileText(dir.file("crate.d")), record, error)) << error;
    const auto lists = [](const std::vector<std::string>& paths, const fs::path& file) {
        return std::find(paths.begin(), paths.end(), file.string()) != paths.end();
    };
    EXPECT_TRUE(lists(record.prerequisites, crate));
    EXPECT_TRUE(lists(record.prerequisites, fs::path(crate).replace_extension("material")));
    EXPECT_TRUE(lists(record.targets, crate.parent_path() / "meshes/crate.staticmesh"));
    EXPECT_TRUE(lists(record.targets, dir.path() / "debug/uvs.tga"));
}

// A scene or material file that cannot be opened stops the run at an assertion: the
// errors file names the file and the system's reason, then the Assert line.
TEST(SceneCookCommandLine, AFailedRunLeavesItsReasonInTheErrorsFile)
{
    TempDir dir;
    const fs::path crate = sampleCrate(dir);
    const fs::path missing = crate.parent_path() / "missing.scene";
    fs::rename(fs::path(crate).replace_extension("material"), fs::path(missing).replace_extension("material"));
    for (const auto& [scene, unopened] : {std::pair{crate, fs::path(crate).replace_extension("material")},
                                          {missing, missing}})
    {
        const ProgramResult run = runProgram("scenecook", {scene.string()}, dir.path().string());
        EXPECT_EQ(run.exitCode, 255) << run.output;
        const fs::path errors = scene.parent_path() / (scene.stem().string() + ".errors.txt");
        const std::string reason = "can't open file: " + unopened.string() + " (No such file or directory)";
        EXPECT_EQ(testsupport::readFileText(errors.string()), reason + "\r\nAssert: m_file != 0 : \r\n");
        EXPECT_EQ(linesOf(run.output).back().rfind("scenecook: failed after ", 0), 0u) << run.output;
        EXPECT_TRUE(linesOf(run.output).back().ends_with(reason)) << run.output;
    }
}
