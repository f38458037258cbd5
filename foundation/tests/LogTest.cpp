/*
 * Checks the text that logging writes to Log.txt and to stdout, the length caps on a message, a
 * source path and formatString output, how LogFilterTree keys source paths and applies minimum
 * levels, and that failed asserts end the process with code 255 after logging their condition.
 * Each test that reads Log.txt first creates a TempDir with true and then reads the file by a
 * relative name, so the tests don't see each other's lines. The assert tests run the failing code
 * in a child process through EXPECT_EXIT and then read the log that child left behind.
 */
#include "foundation/Assert.h"
#include "foundation/FormatString.h"
#include "foundation/File.h"
#include "foundation/Log.h"
#include "foundation/LogTarget.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::readFileText;
using testsupport::TempDir;

namespace
{

// Log lines name this file as the source tree does, whatever path the compiler had.
const std::string kThisFile = "foundation/tests/LogTest.cpp";

} // namespace

TEST(Log, LineHasExactFormatInFileAndOnConsole)
{
    TempDir dir(true);
    testing::internal::CaptureStdout();
    const int line = __LINE__ + 1;
    COOK_LOG_WARNING << "value " << 632 << " and " << 7u;
    const std::string console = testing::internal::GetCapturedStdout();

    // Each line reads path(line) : Level: message and ends in \r\n, and the console copy is byte
    // for byte the same.
    const std::string expected = kThisFile + "(" + std::to_string(line) +
                                 ") : Warning: value 632 and 7\r\n";
    EXPECT_EQ(readFileText("Log.txt"), expected);
    EXPECT_EQ(console, expected);
}

TEST(Log, EveryLevelHasItsPrefix)
{
    TempDir dir(true);
    COOK_LOG_DEBUG << "a";
    COOK_LOG_INFO << "b";
    COOK_LOG_WARNING << "c";
    COOK_LOG_ERROR << "d";
    { LogMessage(LogLevel::Assert, "f", 1) << "e"; }
    // Each __LINE__ - 6 stands six lines below the logging call it names, so adding or removing a
    // line anywhere in between breaks the expected text; the Assert line takes its "f" and 1 from
    // the explicit constructor arguments instead.
    EXPECT_EQ(readFileText("Log.txt"),
              kThisFile + "(" + std::to_string(__LINE__ - 6) + ") : Debug: a\r\n" +
                  kThisFile + "(" + std::to_string(__LINE__ - 6) + ") : Info: b\r\n" + kThisFile +
                  "(" + std::to_string(__LINE__ - 6) + ") : Warning: c\r\n" + kThisFile + "(" +
                  std::to_string(__LINE__ - 6) + ") : Error: d\r\n" + "f(1) : Assert: e\r\n");
}

TEST(Log, MessageKeepsAtMost511Characters)
{
    TempDir dir(true);
    { LogMessage(LogLevel::Info, "src", 3) << std::string(600, 'x'); }
    // 600 characters go in and 511 come out, while the source prefix and the \r\n are added
    // outside that cap.
    EXPECT_EQ(readFileText("Log.txt"), "src(3) : Info: " + std::string(511, 'x') + "\r\n");
}

TEST(Log, OverlongSourcePathIsCutButLineEndKept)
{
    TempDir dir(true);
    const std::string source(700, 's');
    { LogMessage(LogLevel::Info, source.c_str(), 3) << "text"; }
    const std::string written = readFileText("Log.txt");
    // With a 700-character source path the whole line is cut to 640 bytes, and the cut falls
    // before the last two bytes so the line still ends in \r\n.
    EXPECT_EQ(written.size(), 640u);
    EXPECT_EQ(written.substr(638), "\r\n");
}

TEST(FormatString, FitsUpTo4095Characters)
{
    EXPECT_EQ(formatString("%s-%d", "abc", 42), "abc-42");
    const std::string longest(4095, 'a');
    // 4095 characters come back whole, while 4096 are replaced by the fixed warning text instead
    // of being cut.
    EXPECT_EQ(formatString("%s", longest.c_str()), longest);
    const std::string tooLong(4096, 'a');
    EXPECT_EQ(formatString("%s", tooLong.c_str()),
              "WARNING: The original message was too long for formatString(). \n");
}

TEST(LogFilterTree, KeyOfSourcePath)
{
    struct Case
    {
        const char* path;
        const char* key;
    };
    // The expected keys are lower case and joined by backslashes, and the path written with
    // forward slashes maps to an empty key.
    const Case cases[] = {
        {"c:\\work\\tools\\shared\\base\\file\\pc\\infile", "shared\\base\\file\\pc"},
        {"C:\\Work\\Projects\\Exporter\\SceneParse", "projects\\exporter\\sceneparse"},
        {"/home/build/scene/SceneParse.cpp", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFilterTree::key(c.path), c.key) << c.path;
}

TEST(LogFilterTree, MinLevelsApplyBelowTheirPathAndBumpTheVersion)
{
    LogFilterTree tree;
    const uint16_t first = tree.getVersion();
    // The path is given in mixed case with forward slashes and a trailing slash, yet lookups by
    // the lower-case backslash key find it, and each change raises the version.
    tree.setMinLevel("Shared/Base/", 3);
    EXPECT_GT(tree.getVersion(), first);
    EXPECT_EQ(tree.findFilterNode("shared\\base\\file").minLevel, 3);
    // A sibling path outside the setting keeps the default level 0.
    EXPECT_EQ(tree.findFilterNode("shared\\other").minLevel, 0);
    tree.setMinLevel("shared/base/file", 5);
    EXPECT_EQ(tree.findFilterNode("shared\\base\\file\\pc").minLevel, 5);
    // A coarser setting replaces the finer one below it.
    tree.setMinLevel("shared", 2);
    EXPECT_EQ(tree.findFilterNode("shared\\base\\file").minLevel, 2);
}

TEST(Assert, MissingInputFileLogsConditionAndEndsTheProcess)
{
    TempDir dir(true);
    // InFile asserts on a file that can't be opened, and here the text after the condition is
    // empty, whereas the OutFile test below expects the path.
    EXPECT_EXIT({ InFile file("does-not-exist.bin"); }, testing::ExitedWithCode(255), "");
    const std::string log = readFileText("Log.txt");
    EXPECT_NE(log.find(") : Assert: m_file != 0 : \r\n"), std::string::npos) << log;
}

TEST(Assert, UnwritableOutputFileNamesThePath)
{
    TempDir dir(true);
    EXPECT_EXIT({ OutFile file("no-such-dir/out.bin"); }, testing::ExitedWithCode(255), "");
    const std::string log = readFileText("Log.txt");
    EXPECT_NE(log.find(") : Assert: m_file != 0 : can't open file: no-such-dir/out.bin\r\n"),
              std::string::npos)
        << log;
}
