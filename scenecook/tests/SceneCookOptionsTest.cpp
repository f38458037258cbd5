/*
 * Feeds word lists through parseSceneCookOptions and checks the fields it fills, then checks the
 * closing lines that runSummaryLine builds. The parse helper puts the program name first, as argv
 * has it, and resets the options so that nothing carries over from an earlier parse.
 */
#include "scenecook/RunSummary.h"
#include "scenecook/SceneCookOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

bool parse(std::vector<std::string> words, SceneCookOptions& options, std::string& error)
{
    words.insert(words.begin(), "scenecook");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    options = SceneCookOptions();
    return parseSceneCookOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

} // namespace

TEST(SceneCookOptions, OptionsStandAroundTheOneScene)
{
    SceneCookOptions options;
    std::string error;
    // Only the first free word becomes the scene; ignored.scene after it is dropped without an
    // error.
    ASSERT_TRUE(parse({"-q", "a.scene", "--log", "l.txt", "ignored.scene", "--debug-dir", "d", "--depfile", "x.d"},
                      options, error))
        << error;
    EXPECT_EQ(options.scene, "a.scene");
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.logFile, "l.txt");
    EXPECT_EQ(options.debugDirectory, "d");
    EXPECT_EQ(options.depFile, "x.d");

    // After "--" every word is a name, so the "--help" that follows does not set help.
    ASSERT_TRUE(parse({"--", "-lead.scene", "--help"}, options, error));
    EXPECT_EQ(options.scene, "-lead.scene");
    EXPECT_FALSE(options.help);
    ASSERT_TRUE(parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.scene, "");
    ASSERT_TRUE(parse({"-"}, options, error));
    EXPECT_EQ(options.scene, "-") << "a lone dash is a name";

    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"--log"}, {"a.scene", "--depfile", ""}, {"-x.scene"}, {"--quiet=1"}})
    {
        EXPECT_FALSE(parse(wrong, options, error)) << ::testing::PrintToString(wrong);
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunSummary, SaysWhatTheRunCameTo)
{
    // 1.25 s prints as 1.2, and the names are listed without their directories.
    EXPECT_EQ(runSummaryLine(true, {"/t/meshes/a.staticmesh", "/t/a.con"}, 1.25, ""),
              "scenecook: wrote 2 files in 1.2 s: a.staticmesh, a.con");
    EXPECT_EQ(runSummaryLine(true, {"a"}, 0, ""), "scenecook: wrote 1 file in 0.0 s: a");
    // At most six names are listed; for 8 files the remaining 2 are counted instead.
    EXPECT_EQ(runSummaryLine(true, {"1", "2", "3", "4", "5", "6", "7", "8"}, 2, ""),
              "scenecook: wrote 8 files in 2.0 s: 1, 2, 3, 4, 5, 6 and 2 more");
    EXPECT_EQ(runSummaryLine(true, {}, 0.44, ""), "scenecook: nothing written (0.4 s)");
    EXPECT_EQ(runSummaryLine(false, {"a"}, 0.3, "There is seems to no geom nodes, aborting"),
              "scenecook: failed after 0.3 s: There is seems to no geom nodes, aborting");
}
