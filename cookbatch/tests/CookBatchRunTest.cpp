// cookbatch end to end: Ninja cooks a tree of sample scenes with the real scenecook.

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::runProgram;
using testsupport::TempDir;

namespace
{

// A tree with two scenes that cook (a static mesh and a skeleton), a copy of the static
// one under a name full of characters a shell or Ninja would read, and an unreadable one.
void makeTree(const fs::path& root)
{
    ASSERT_EQ(runProgram("samplescenes", {root.string()}).exitCode, 0);
    const fs::path raw = root / "rawdata";
    for (const char* unwanted : {"jeep", "soldier", "biped_walk"})
        fs::remove_all(raw / unwanted);
    fs::create_directories(raw / "odd dir");
    fs::copy_file(raw / "crate/crate.scene", raw / "odd dir/it's $x;.scene");
    fs::copy_file(raw / "crate/crate.material", raw / "odd dir/it's $x;.material");
    fs::create_directories(raw / "broken");
    testsupport::writeFileText((raw / "broken/broken.scene").string(), "not a scene");
}

nlohmann::json runBatch(const TempDir& dir, std::vector<std::string> extra, int expectedExit)
{
    std::vector<std::string> arguments = {"run", "tree", "-B", "out", "-j", "2"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProgramResult result = runProgram("cookbatch", arguments, dir.path().string());
    EXPECT_EQ(result.exitCode, expectedExit) << result.output << result.errors;
    return nlohmann::json::parse(testsupport::readFileText(dir.file("out/summary.json")));
}

void expectCounts(const nlohmann::json& summary, int cooked, int failed, int upToDate)
{
    EXPECT_EQ(summary["cooked"], cooked) << summary.dump(2);
    EXPECT_EQ(summary["failed"], failed) << summary.dump(2);
    EXPECT_EQ(summary["upToDate"], upToDate) << summary.dump(2);
    EXPECT_EQ(summary["notRun"], 0) << summary.dump(2);
}

} // namespace

TEST(CookBatchRun, CooksOutOfDateScenesOnlyAndRetriesFailedOnes)
{
    TempDir dir;
    makeTree(dir.path() / "tree");

    expectCounts(runBatch(dir, {"--keep-going"}, 1), 3, 1, 0);
    // Each scene cooked in a folder of its own, its Log.txt and debug images kept there.
    const fs::path crateWork = dir.path() / "out/scenes/rawdata/crate/crate.scene";
    EXPECT_TRUE(fs::exists(crateWork / "Log.txt"));
    EXPECT_TRUE(fs::exists(crateWork / "uvs.tga"));
    EXPECT_TRUE(fs::exists(dir.path() / "out/scenes/rawdata/odd dir/it's $x;.scene/Log.txt"));
    EXPECT_TRUE(fs::exists(dir.path() / "tree/rawdata/odd dir/meshes/it's $x;.staticmesh"));
    EXPECT_TRUE(fs::exists(dir.path() / "out/summary.html"));

    // Nothing changed: only the failed scene runs again.
    expectCounts(runBatch(dir, {"--keep-going"}, 1), 0, 1, 3);

    // One scene touched: that scene alone.
    const fs::path crate = dir.path() / "tree/rawdata/crate/crate.scene";
    fs::last_write_time(crate, fs::file_time_type::clock::now());
    const nlohmann::json touched = runBatch(dir, {"--keep-going"}, 1);
    expectCounts(touched, 1, 1, 2);
    for (const nlohmann::json& scene : touched["scenes"])
    {
        if (scene["scene"] == "rawdata/crate/crate.scene")
        {
            EXPECT_EQ(scene["state"], "cooked");
        }
    }

    // Without the broken scene the batch succeeds and cooks nothing.
    fs::remove_all(dir.path() / "tree/rawdata/broken");
    expectCounts(runBatch(dir, {}, 0), 0, 0, 3);
}

TEST(CookBatchRun, CommandLine)
{
    TempDir dir;
    fs::create_directories(dir.path() / "tree");
    const ProgramResult help = runProgram("cookbatch", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Usage: cookbatch plan RAWDATA_DIR", 0), 0u) << help.output;

    const std::vector<std::vector<std::string>> wrong = {
        {}, {"cook"}, {"run"}, {"run", "tree", "extra"}, {"run", "missing"}, {"run", "tree", "-j", "0"},
        {"run", "tree", "-j"}, {"run", "tree", "--frobnicate"}, {"slurm", "tree", "--array-size", "x"},
        {"run", "tree", "--scenecook", "nowhere"}};
    for (const std::vector<std::string>& arguments : wrong)
    {
        const ProgramResult result = runProgram("cookbatch", arguments, dir.path().string());
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments) << result.output;
        EXPECT_NE(result.errors.find("cookbatch: "), std::string::npos) << result.errors;
    }
}

TEST(CookBatchRun, PlanWritesOneEdgePerSceneWhereTold)
{
    TempDir dir;
    makeTree(dir.path() / "tree");
    const ProgramResult result = runProgram("cookbatch", {"plan", "tree", "-o", "plan/cook.ninja"},
                                            dir.path().string());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string plan = testsupport::readFileText(dir.file("plan/cook.ninja"));
    // A cook edge per scene, and after each the edge of its previews for the report.
    size_t cooks = 0;
    size_t previews = 0;
    for (size_t at = plan.find("\nbuild "); at != std::string::npos; at = plan.find("\nbuild ", at + 1))
    {
        const std::string line = plan.substr(at + 1, plan.find('\n', at + 1) - at - 1);
        cooks += line.find(".stamp: cook ") != std::string::npos;
        previews += line.find("preview.stamp: preview ") != std::string::npos;
    }
    EXPECT_EQ(cooks, 4u) << plan;
    EXPECT_EQ(previews, 4u) << plan;
    EXPECT_NE(plan.find("odd$ dir/it's$ $$x;.scene"), std::string::npos) << plan;
    EXPECT_EQ(result.output, "cookbatch: 4 scenes planned in " + fs::weakly_canonical(dir.path()).string() +
                                 "/plan/cook.ninja\n");
}
