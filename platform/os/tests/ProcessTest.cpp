/*
 * Tests runCommandAndWait and openDocument. The first blocks until a shell command ends and
 * returns 0 here, even though the command exits with 3. It returns -1 for an empty or blank
 * command line. The second starts an executable with its parameters and returns without waiting,
 * or returns kDocumentNotFound for a missing or empty path.
 */
#include "platform/os/DocumentOpen.h"
#include "platform/os/ProcessRun.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using testsupport::readFileText;
using testsupport::TempDir;
using testsupport::writeFileText;

namespace
{

// Waits (a few seconds at most) for a file a detached process writes.
bool appears(const std::string& path)
{
    // 500 tries 10 ms apart, about five seconds, because openDocument returns before the program
    // has written its file.
    for (int i = 0; i < 500; ++i)
    {
        // The shell redirection creates the file before echo writes to it, so the file counts only
        // once it has content.
        if (std::filesystem::exists(path) && !readFileText(path).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(ProcessRun, WaitsForTheCommandToEnd)
{
    TempDir dir;
    const std::string done = dir.file("done");
    EXPECT_EQ(runCommandAndWait("sleep 0.2; echo ended > '" + done + "'; exit 3"), 0);
    EXPECT_EQ(readFileText(done), "ended\n");
}

TEST(ProcessRun, EmptyCommandLineCannotStart)
{
    EXPECT_EQ(runCommandAndWait(""), -1);
    EXPECT_EQ(runCommandAndWait("  "), -1);
}

TEST(DocumentOpen, RunsAnExecutableWithItsParametersWithoutWaiting)
{
    TempDir dir;
    const std::string program = dir.file("tool.sh");
    const std::string out = dir.file("args");
    writeFileText(program, "#!/bin/sh\necho \"$@\" > '" + out + "'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    // A result above 32 means started. The echoed "one two" shows that the parameter string was
    // split into two words at the double space.
    EXPECT_GT(openDocument(program, "one  two"), 32);
    ASSERT_TRUE(appears(out));
    EXPECT_EQ(readFileText(out), "one two\n");
}

TEST(DocumentOpen, MissingFileIsReportedAsNotStarted)
{
    TempDir dir;
    EXPECT_EQ(openDocument(dir.file("missing.txt"), ""), kDocumentNotFound);
    EXPECT_EQ(openDocument("", ""), kDocumentNotFound);
}
