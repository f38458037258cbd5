/*
 * Checks runIsolated end to end: a successful run hands back its warnings, with newlines turned
 * into spaces, and its written files; a false return passes its error through; and a raised
 * SIGSEGV or SIGABRT yields false, broke set and an error naming the importer library.
 */
#include "scenebuild/IsolatedRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

TEST(IsolatedRun, ReportsComeBackAndACrashIsAFailureWithAMessage)
{
    RunReport report;
    EXPECT_TRUE(runIsolated(
        [](RunReport& r) {
            r.warnings = {"first\nline", "second"};
            r.written = {"a.scene"};
            return true;
        },
        report));
    EXPECT_EQ(report.warnings, std::vector<std::string>({"first line", "second"}));
    EXPECT_EQ(report.written, std::vector<std::string>({"a.scene"}));
    EXPECT_FALSE(report.broke);

    RunReport failed;
    EXPECT_FALSE(runIsolated(
        [](RunReport& r) {
            r.error = "x.gltf: bad";
            return false;
        },
        failed));
    EXPECT_EQ(failed.error, "x.gltf: bad");
    EXPECT_FALSE(failed.broke);

    for (int signal : {SIGSEGV, SIGABRT})
    {
        RunReport crashed;
        EXPECT_FALSE(runIsolated(
            [signal](RunReport& r) {
                r.warnings.push_back("lost");
                std::raise(signal);
                return true;
            },
            crashed));
        EXPECT_TRUE(crashed.broke) << signal;
        EXPECT_NE(crashed.error.find("inside the importer library"), std::string::npos) << crashed.error;
        // Warnings pushed before the crash are lost with the crashed run.
        EXPECT_TRUE(crashed.warnings.empty());
    }
}
