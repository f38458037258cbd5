/*
 * Checks how scenecook treats its scene argument: a bare run prints two error lines and exits with
 * 1, and scenePathFromArgument turns backslashes into forward slashes and keeps at most 500
 * characters. The first printed line shows that rewritten path.
 */
#include "scenecook/SceneCookDriver.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

TEST(SceneCookDriver, NoArgumentPrintsTwoLinesAndExits1)
{
    const testsupport::ProgramResult run = testsupport::runProgram("scenecook", {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "ERROR! not enough command line arguments!\nMust supply filename to parse!\n");
}

TEST(SceneCookDriver, PathIsCutAt500CharactersWithForwardSlashes)
{
    EXPECT_EQ(scenePathFromArgument("C:\\data\\level\\scene.x"), "C:/data/level/scene.x");
    // 300 a's, a backslash and 299 b's make 600 characters; the cut keeps 500, so only 199 b's
    // follow the slash.
    const std::string longArgument = std::string(300, 'a') + "\\" + std::string(299, 'b');
    const std::string path = scenePathFromArgument(longArgument.c_str());
    EXPECT_EQ(path.size(), 500u);
    EXPECT_EQ(path, std::string(300, 'a') + "/" + std::string(199, 'b'));
}

TEST(SceneCookDriver, BannerShowsTheRewrittenPath)
{
    testsupport::TempDir dir;
    const std::string argument = std::string(590, 'd') + "\\scene.x";
    const testsupport::ProgramResult run =
        testsupport::runProgram("scenecook", {argument}, dir.path().string());
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "parseGSceneFile() " + std::string(500, 'd'));
}
