#include "foundation/testing/DirectorySnapshot.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::names;
using testsupport::Snapshot;
using testsupport::snapshot;

// The sample scenes through scenecook: after a good run every output is marked, then
// a run that fails at its very last write (the manifest's temporary name is taken by a
// directory) must leave every mark, the soldier's object-space normal map included, and
// add no file but the log and the errors file.
TEST(ExportIntegritySamples, AFailingLastWriteLeavesEveryOutputOfTheSampleScenes)
{
    testsupport::TempDir dir;
    const testsupport::ProgramResult samples = testsupport::runProgram("samplescenes", {dir.path().string()});
    ASSERT_EQ(samples.exitCode, 0) << samples.errors;
    for (const std::string name : {"crate", "jeep", "soldier"})
    {
        const std::string folder = dir.file("rawdata/" + name);
        const Snapshot inputs = snapshot(folder);
        const std::string scene = folder + "/" + name + ".scene";
        const testsupport::ProgramResult good = testsupport::runProgram("scenecook", {scene}, folder);
        ASSERT_EQ(good.exitCode, 0) << name << good.output;
        std::vector<std::string> outputs;
        for (const auto& [file, bytes] : snapshot(folder))
        {
            if (inputs.count(file) == 0)
            {
                outputs.push_back(file);
                testsupport::writeFileText(folder + "/" + file, "earlier " + file);
            }
        }
        const std::string kept = name == "soldier" ? "Textures/soldier_n_os.dds" : name == "crate" ? "uvs.tga" : "";
        for (const std::string& file : {name + ".nfo", name + ".con", kept})
            EXPECT_TRUE(file.empty() || std::find(outputs.begin(), outputs.end(), file) != outputs.end())
                << name << ": " << file;

        std::filesystem::create_directory(folder + "/" + name + ".nfo.tmp");
        const testsupport::ProgramResult failed = testsupport::runProgram("scenecook", {scene}, folder);
        EXPECT_EQ(failed.exitCode, 255) << name;
        std::filesystem::remove(folder + "/" + name + ".nfo.tmp");
        const Snapshot after = snapshot(folder);
        for (const std::string& file : outputs)
            EXPECT_EQ(testsupport::readFileText(folder + "/" + file), "earlier " + file) << name;
        std::string added;
        for (const auto& [file, bytes] : after)
            if (inputs.count(file) == 0 && std::find(outputs.begin(), outputs.end(), file) == outputs.end())
                added += file + " ";
        EXPECT_EQ(added, name + ".errors.txt ") << name << ": " << names(after);
    }
}
