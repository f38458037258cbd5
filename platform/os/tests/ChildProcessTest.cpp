/*
 * Checks runProgramAndWait with real programs. A child's exit status, its output file and its
 * arguments come through unchanged. A missing program is reported as not started, with its path in
 * the error. A program past its timeout is killed by a signal, while a quick one ends on its own.
 */
#include "platform/os/ChildProcess.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(ChildProcess, ExitStatusOutputAndArgumentsAsTheyAre)
{
    TempDir dir;
    // Quotes, a dollar sign, a semicolon, a pipe, backticks and a backslash. The script prints its
    // $1 with printf, and "sh" fills $0, so the file matches only if no shell re-reads the
    // argument.
    const std::string odd = "it's $x; |`y`\\";
    const ProgramExit exit =
        runProgramAndWait({{"/bin/sh", "-c", "printf '%s' \"$1\"; exit 3", "sh", odd}, "", dir.file("out"), {}});
    EXPECT_TRUE(exit.started);
    EXPECT_EQ(exit.status, 3);
    EXPECT_FALSE(exit.timedOut);
    EXPECT_EQ(testsupport::readFileText(dir.file("out")), odd);

    const ProgramExit missing = runProgramAndWait({{dir.file("no-such-program")}, "", "", {}});
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("no-such-program"), std::string::npos) << missing.error;
}

TEST(ChildProcess, AProgramPastItsTimeoutIsKilled)
{
    ProgramLaunch launch{{"/bin/sleep", "30"}, "", "", {}};
    launch.timeoutSeconds = 1;
    const ProgramExit exit = runProgramAndWait(launch);
    EXPECT_TRUE(exit.started);
    EXPECT_TRUE(exit.timedOut);
    EXPECT_NE(exit.signal, 0);

    launch.arguments = {"/bin/true"};
    EXPECT_FALSE(runProgramAndWait(launch).timedOut) << "a quick program ends on its own";
}
