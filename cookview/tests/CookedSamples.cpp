/*
 * Builds the cooked sample tree once per test process. On first use it makes a temporary folder,
 * has samplescenes write the raw scenes into it, then runs scenecook on each sample from inside
 * that sample's own scene folder.
 */
#include "cookview/tests/CookedSamples.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

const std::filesystem::path& cookedSamplesRoot()
{
    // The folder is static, so every later call reuses the one cook. A failing step is reported
    // through EXPECT_EQ but does not stop the cook, and the folder is still returned.
    static std::unique_ptr<testsupport::TempDir> dir;
    if (!dir)
    {
        dir = std::make_unique<testsupport::TempDir>();
        EXPECT_EQ(testsupport::runProgram("samplescenes", {dir->path().string()}).exitCode, 0);
        for (const char* sample : {"crate", "jeep", "soldier", "biped", "biped_walk"})
        {
            const std::filesystem::path sceneDir = dir->path() / "rawdata" / sample;
            const testsupport::ProgramResult run = testsupport::runProgram(
                "scenecook", {(sceneDir / (std::string(sample) + ".scene")).string()}, sceneDir.string());
            EXPECT_EQ(run.exitCode, 0) << sample << "\n" << run.output;
        }
    }
    return dir->path();
}

std::string cookedSample(const std::string& sample, const std::string& relative)
{
    return (cookedSamplesRoot() / "rawdata" / sample / relative).string();
}
