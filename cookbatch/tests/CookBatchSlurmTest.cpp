// cookbatch on a real one-node Slurm cluster that the test starts and stops itself.

#include "cookbatch/tests/SlurmCluster.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::runProgram;
using testsupport::TempDir;

// Two scenes cook and the broken one fails in an array of at most 2 tasks. The stamps the job
// leaves are then read by a Ninja run.
TEST(CookBatchSlurm, CooksAJobArrayAndSharesStampsWithNinjaRuns)
{
    // Needs both the controller and munge daemons, otherwise COOK_SKIP_OUTSIDE_CI is taken with
    // the reason.
    if (!fs::exists("/usr/sbin/slurmctld") || !fs::exists("/usr/sbin/munged"))
        COOK_SKIP_OUTSIDE_CI("Slurm or munge is not installed (scripts/install-deps.sh --test installs them)");
    SlurmCluster cluster;
    // A non-empty failure() means the cluster could not be started here.
    if (!cluster.failure().empty())
        COOK_SKIP_OUTSIDE_CI("no Slurm cluster could be started here: " + cluster.failure());

    TempDir dir;
    ASSERT_EQ(runProgram("samplescenes", {(dir.path() / "tree").string()}).exitCode, 0);
    const fs::path raw = dir.path() / "tree/rawdata";
    for (const char* unwanted : {"jeep", "soldier", "biped_walk"})
        fs::remove_all(raw / unwanted);
    fs::create_directories(raw / "broken");
    testsupport::writeFileText((raw / "broken/broken.scene").string(), "not a scene");

    const std::vector<std::string> slurm = {"slurm", "tree", "-B", "out", "--array-size", "2"};
    const ProgramResult first = runProgram("cookbatch", slurm, dir.path().string());
    // Exit status 1 because broken.scene fails.
    EXPECT_EQ(first.exitCode, 1) << first.output << first.errors;
    nlohmann::json summary = nlohmann::json::parse(testsupport::readFileText(dir.file("out/summary.json")));
    EXPECT_EQ(summary["cooked"], 2) << summary.dump(2);
    EXPECT_EQ(summary["failed"], 1) << summary.dump(2);
    EXPECT_TRUE(fs::exists(dir.path() / "out/scenes/rawdata/crate/crate.scene/Log.txt"));
    EXPECT_TRUE(fs::exists(raw / "crate/meshes/crate.staticmesh"));

    // The stamps the job wrote keep a Ninja run from cooking the same scenes again.
    fs::remove_all(raw / "broken");
    // With broken removed, the Ninja run finds the job's stamps current and exits 0 with nothing
    // cooked.
    const ProgramResult ninja = runProgram("cookbatch", {"run", "tree", "-B", "out"}, dir.path().string());
    EXPECT_EQ(ninja.exitCode, 0) << ninja.output << ninja.errors;
    summary = nlohmann::json::parse(testsupport::readFileText(dir.file("out/summary.json")));
    EXPECT_EQ(summary["cooked"], 0) << summary.dump(2);
    EXPECT_EQ(summary["upToDate"], 2) << summary.dump(2);

    // Nothing out of date: nothing is submitted.
    const ProgramResult again = runProgram("cookbatch", slurm, dir.path().string());
    // Everything is up to date, so this run submits no job and exits 0.
    EXPECT_EQ(again.exitCode, 0) << again.output << again.errors;
    EXPECT_EQ(again.output.find("submitting"), std::string::npos) << again.output;
}

TEST(CookBatchSlurm, WithoutAControllerSaysSoInOneLineAndSubmitsNothing)
{
    if (!fs::exists("/usr/bin/scontrol"))
        GTEST_SKIP() << "Slurm's commands are not installed (scripts/install-deps.sh --test installs them)";
    TempDir dir;
    ASSERT_EQ(runProgram("samplescenes", {(dir.path() / "tree").string()}).exitCode, 0);
    // The old value is copied into a string, because setenv may invalidate the pointer getenv
    // returned.
    const char* previous = std::getenv("SLURM_CONF");
    const std::string kept = previous ? previous : "";
    // A config file that does not exist leaves the Slurm commands without a controller.
    setenv("SLURM_CONF", dir.file("no-such-slurm.conf").c_str(), 1);
    const ProgramResult run = runProgram("cookbatch", {"slurm", "tree", "-B", "out"}, dir.path().string());
    // Restored before any check, so a failed expectation cannot leave the setting for later tests.
    if (previous)
        setenv("SLURM_CONF", kept.c_str(), 1);
    else
        unsetenv("SLURM_CONF");

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    // The whole complaint is one line on the error stream, and nothing goes to the output.
    EXPECT_EQ(run.errors.rfind("cookbatch: no Slurm controller answers (", 0), 0u) << run.errors;
    EXPECT_TRUE(run.errors.ends_with("); nothing was submitted\n")) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    // No scene list is written when nothing can be submitted.
    EXPECT_FALSE(fs::exists(dir.path() / "out/slurm/scenes.list"));
}
