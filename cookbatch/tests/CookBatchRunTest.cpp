// cookbatch end to end: Ninja cooks a tree of sample scenes with the real scenecook.

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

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

// The states of the summary's scenes by name.
std::map<std::string, std::string> statesOf(const nlohmann::json& summary)
{
    std::map<std::string, std::string> states;
    for (const nlohmann::json& scene : summary["scenes"])
        states[scene["scene"]] = scene["state"];
    return states;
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
    EXPECT_TRUE(fs::exists(dir.path() / "out/scenes/rawdata/odd dir/it%27s %24x%3B.scene/Log.txt"));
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

// What a cook read and wrote decides: the skinned soldier opens its normal map, the
// crate names its textures without opening them.
TEST(CookBatchRun, CooksAgainWhatReadOrWroteAChangedFileAndNothingElse)
{
    TempDir dir;
    ASSERT_EQ(runProgram("samplescenes", {(dir.path() / "tree").string()}).exitCode, 0);
    const fs::path raw = dir.path() / "tree/rawdata";
    for (const char* unwanted : {"jeep", "biped", "biped_walk"})
        fs::remove_all(raw / unwanted);
    const std::string crate = "rawdata/crate/crate.scene", soldier = "rawdata/soldier/soldier.scene";
    expectCounts(runBatch(dir, {}, 0), 2, 0, 0);

    const fs::path normalMap = raw / "soldier/Textures/soldier_n.dds";
    ASSERT_TRUE(fs::exists(normalMap));
    fs::last_write_time(normalMap, fs::file_time_type::clock::now());
    nlohmann::json summary = runBatch(dir, {}, 0);
    expectCounts(summary, 1, 0, 1);
    EXPECT_EQ(statesOf(summary)[soldier], "cooked");

    fs::create_directories(raw / "crate/textures");
    testsupport::writeFileText((raw / "crate/textures/crate_c.dds").string(), "not opened by the cook");
    expectCounts(runBatch(dir, {}, 0), 0, 0, 2);

    fs::remove(raw / "crate/meshes/crate.staticmesh");
    summary = runBatch(dir, {}, 0);
    expectCounts(summary, 1, 0, 1);
    EXPECT_EQ(statesOf(summary)[crate], "cooked");
    EXPECT_TRUE(fs::exists(raw / "crate/meshes/crate.staticmesh"));

    expectCounts(runBatch(dir, {"--force"}, 0), 2, 0, 0);

    // clean empties only a folder cookbatch made, and the next run cooks all again.
    fs::create_directories(dir.path() / "mine");
    EXPECT_EQ(runProgram("cookbatch", {"clean", "-B", "mine"}, dir.path().string()).exitCode, 1);
    EXPECT_TRUE(fs::exists(dir.path() / "mine"));
    const ProgramResult clean = runProgram("cookbatch", {"clean", "-B", "out"}, dir.path().string());
    EXPECT_EQ(clean.exitCode, 0) << clean.errors;
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    EXPECT_EQ(runProgram("cookbatch", {"plan", "tree", "-B", "out"}, dir.path().string()).exitCode, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "out/build.ninja"));
}

// Any name the file system allows: each scene cooks or fails on its own, with its reason.
TEST(CookBatchRun, EveryScenePathCooksOrFailsOnItsOwn)
{
    TempDir dir;
    ASSERT_EQ(runProgram("samplescenes", {(dir.path() / "tree").string()}).exitCode, 0);
    const fs::path raw = dir.path() / "tree/rawdata";
    for (const char* unwanted : {"jeep", "soldier", "biped", "biped_walk"})
        fs::remove_all(raw / unwanted);
    const std::vector<std::string> odd = {"pi|pe", "back\\slash", "$dollar", "it's", "say \"hi\"", "-lead", "two  spaces",
                                          "semi;amp&star*"};
    for (const std::string& name : odd)
    {
        fs::create_directories(raw / name);
        fs::copy_file(raw / "crate/crate.scene", raw / name / (name + ".scene"));
        fs::copy_file(raw / "crate/crate.material", raw / name / (name + ".material"));
    }
    nlohmann::json summary = runBatch(dir, {"--keep-going"}, 1);
    expectCounts(summary, 8, 1, 0);
    std::map<std::string, std::string> states = statesOf(summary);
    for (const std::string& name : odd)
        EXPECT_EQ(states["rawdata/" + name + "/" + name + ".scene"], name == "back\\slash" ? "failed" : "cooked") << name;
    const std::string text = testsupport::readFileText(dir.file("out/summary.json"));
    EXPECT_NE(text.find("which scenecook reads as a folder separator"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(raw / "pi|pe/meshes/pi|pe.staticmesh"));

    // The records of the odd names hold: nothing changed, nothing cooks.
    summary = runBatch(dir, {"--keep-going"}, 1);
    expectCounts(summary, 0, 1, 8);
    fs::remove(raw / "pi|pe/meshes/pi|pe.staticmesh");
    summary = runBatch(dir, {"--keep-going"}, 1);
    expectCounts(summary, 1, 1, 7);
    EXPECT_EQ(statesOf(summary)["rawdata/pi|pe/pi|pe.scene"], "cooked");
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
        cooks += line.find(".stamp: cook") != std::string::npos;
        previews += line.find("preview.stamp: preview ") != std::string::npos;
    }
    EXPECT_EQ(cooks, 4u) << plan;
    EXPECT_EQ(previews, 4u) << plan;
    EXPECT_NE(plan.find("\nbuild scenes/rawdata/odd$ dir/it%27s$ %24x%3B.scene/cooked.stamp: cook\n"
                        "  scene = '" + (fs::weakly_canonical(dir.path()) / "tree/rawdata/odd dir/it'\\''s $$x;.scene").string() + "'\n"),
              std::string::npos)
        << plan;
    EXPECT_EQ(result.output, "cookbatch: 4 scenes planned in " + fs::weakly_canonical(dir.path()).string() +
                                 "/plan/cook.ninja\n");
}
