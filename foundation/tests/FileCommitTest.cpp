/*
 * Tests writeFileReplacing and OutputStaging: a write goes to a fresh temporary beside the target
 * and is renamed over it, while an open staging keeps every temporary until commit moves them into
 * place. The cases cover failed writes keeping old files, a half-failed commit naming what it
 * already replaced, a second staging failing its assertion, and a process that ends before commit
 * leaving no staged file.
 */
#include "foundation/FileCommit.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

using testsupport::readFileBytes;
using testsupport::readFileText;
using testsupport::TempDir;
using testsupport::writeFileText;

namespace
{

bool write(const std::string& path, const std::string& text)
{
    std::string error;
    // Wraps the text as bytes and records a failure for the running test, returning the result so
    // a caller can stop early.
    const bool written =
        writeFileReplacing(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
    EXPECT_TRUE(written) << error;
    return written;
}

// The directory's entries with their contents, "name=contents" in name order.
std::string listing(const TempDir& dir)
{
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    {
        const std::string name = entry.path().filename().string();
        // Directories show as <dir>, so a directory left in a target's place is visible in the
        // listing.
        entries.push_back(name + "=" + (entry.is_directory() ? "<dir>" : readFileText(entry.path().string())));
    }
    // Sorted so the listing does not depend on the directory iterator's order.
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const std::string& entry : entries)
        text += entry + ";";
    return text;
}

} // namespace

TEST(FileCommit, ReplacesExistingFileAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string path = dir.file("out.bin");
    writeFileText(path, "old");
    const std::vector<uint8_t> bytes = {1, 2, 3};
    std::string error;
    ASSERT_TRUE(writeFileReplacing(path, bytes, error)) << error;
    EXPECT_EQ(readFileBytes(path), bytes);
    EXPECT_EQ(listing(dir), "out.bin=\x01\x02\x03;");
}

// A file of the user's that looks like a staged file is never written over.
TEST(FileCommit, TemporaryNamesAreNewForEveryWrite)
{
    TempDir dir;
    const std::string path = dir.file("out.bin");
    // A file already named like a fixed temporary name; it must survive the run untouched.
    writeFileText(path + ".tmp", "mine");
    std::vector<std::string> staged;
    {
        OutputStaging staging;
        write(path, "a");
        write(dir.file("other"), "b");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            staged.push_back(entry.path().filename().string());
        EXPECT_EQ(staged.size(), 3u);
        for (const std::string& name : staged)
        {
            if (name == "out.bin.tmp")
                continue;
            // Each staged name is the target's name, a dot, eight lowercase hex digits and .tmp,
            // so out.bin gives a name 12 characters longer, such as out.bin.0123abcd.tmp.
            const std::string target = name.rfind("out.bin.", 0) == 0 ? "out.bin." : "other.";
            ASSERT_EQ(name.size(), target.size() + 12) << name;
            EXPECT_EQ(name.substr(0, target.size()), target) << name;
            EXPECT_EQ(name.find_first_not_of("0123456789abcdef", target.size()), target.size() + 8) << name;
            EXPECT_EQ(name.substr(target.size() + 8), ".tmp") << name;
        }
    }
    // Leaving the block without commit removes both staged files and leaves the user's file.
    EXPECT_EQ(listing(dir), "out.bin.tmp=mine;");
}

TEST(FileCommit, AFileWrittenPieceByPieceHoldsEveryPieceInOrder)
{
    TempDir dir;
    const std::string path = dir.file("out.bin");
    writeFileText(path, "old");
    const std::vector<uint8_t> first = {1, 2}, empty, last = {3, 4, 5};
    std::string error;
    ASSERT_TRUE(writeFileReplacing(
        path,
        [&](const ByteSink& sink) {
            sink(first);
            // An empty piece adds nothing and must not end or disturb the write.
            sink(empty);
            sink(last);
        },
        error))
        << error;
    EXPECT_EQ(readFileBytes(path), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(FileCommit, FailureKeepsTheOldFile)
{
    TempDir dir;
    // The target's directory does not exist, so the temporary cannot be opened.
    const std::string path = dir.file("missing-dir/out.bin");
    std::string error;
    const std::vector<uint8_t> bytes = {1};
    EXPECT_FALSE(writeFileReplacing(path, bytes, error));
    EXPECT_NE(error.find("can't open file: " + path + "."), std::string::npos) << error;

    // A directory in the target's place can never be replaced: the write fails at once.
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(writeFileReplacing(dir.file("folder"), bytes, error));
    EXPECT_EQ(error, "can't replace file: " + dir.file("folder") + " (a directory is in its place)");
    EXPECT_EQ(listing(dir), "folder=<dir>;");
}

TEST(OutputStaging, CommitMovesEveryStagedFileIntoPlaceAndTheLastWriteWins)
{
    TempDir dir;
    writeFileText(dir.file("a"), "old a");
    {
        OutputStaging staging;
        write(dir.file("a"), "new a");
        write(dir.file("b"), "first b");
        // The same file named through ./ is still one target, and the later write replaces the
        // earlier staged bytes.
        write(dir.path().string() + "/./b", "second b");
        // Until commit the existing target keeps its old contents and the new one does not appear.
        EXPECT_EQ(readFileText(dir.file("a")), "old a");
        EXPECT_FALSE(std::filesystem::exists(dir.file("b")));
        std::string error;
        ASSERT_TRUE(staging.commit(error)) << error;
    }
    EXPECT_EQ(listing(dir), "a=new a;b=second b;");
}

TEST(OutputStaging, AnAbandonedStagingLeavesEveryFileAsItWas)
{
    TempDir dir;
    writeFileText(dir.file("a"), "old a");
    {
        OutputStaging staging;
        write(dir.file("a"), "new a");
        write(dir.file("b"), "new b");
    }
    // No staged temporary remains, b was never created and a keeps its bytes.
    EXPECT_EQ(listing(dir), "a=old a;");
    // Once the staging is gone, writes go straight into place again.
    write(dir.file("b"), "b");
    EXPECT_EQ(listing(dir), "a=old a;b=b;");
}

TEST(OutputStaging, AFailedRewriteKeepsThePreviousFile)
{
    TempDir dir;
    writeFileText(dir.file("a"), "old a");
    OutputStaging staging;
    write(dir.file("a"), "new a");
    // A directory in a's place for a moment makes the second write fail.
    std::filesystem::remove(dir.file("a"));
    std::filesystem::create_directory(dir.file("a"));
    std::string error;
    // The failed second write drops the earlier staged "new a", so commit leaves a with the bytes
    // restored below.
    EXPECT_FALSE(writeFileReplacing(dir.file("a"), std::vector<uint8_t>{1}, error));
    std::filesystem::remove(dir.file("a"));
    writeFileText(dir.file("a"), "old a");
    write(dir.file("b"), "new b");
    ASSERT_TRUE(staging.commit(error)) << error;
    EXPECT_EQ(listing(dir), "a=old a;b=new b;");
}

TEST(OutputStaging, ACommitThatFailsHalfWaySaysWhatIsReplacedAndKeepsTheRest)
{
    TempDir dir;
    writeFileText(dir.file("c"), "old c");
    OutputStaging staging;
    write(dir.file("a"), "new a");
    write(dir.file("b"), "new b");
    write(dir.file("c"), "new c");
    // A directory in b's place makes its rename fail.
    std::filesystem::create_directory(dir.file("b"));
    std::string error;
    // a is replaced before b's rename fails, and c, staged after b, keeps its old bytes.
    EXPECT_FALSE(staging.commit(error));
    EXPECT_NE(error.find("can't replace file: " + dir.file("b")), std::string::npos) << error;
    EXPECT_NE(error.find("already replaced: " + dir.file("a")), std::string::npos) << error;
    EXPECT_EQ(listing(dir), "a=new a;b=<dir>;c=old c;");
}

// The test build keeps the program's own invariants checked.
TEST(OutputStagingDeathTest, ASecondOpenStagingFailsItsAssertion)
{
    // Opening a second staging while one is open fails an assertion with this message and ends the
    // child process.
    EXPECT_DEATH(
        {
            OutputStaging outer;
            OutputStaging inner;
        },
        "output stagings do not nest");
}

// A run that ends before its commit (a failed assertion leaves through std::exit, or a
// signal stops it) leaves no staged file behind, and the targets keep their bytes.
TEST(OutputStagingDeathTest, StagedFilesGoWhenTheProcessEndsEarly)
{
    const struct
    {
        const char* name;
        int signal;  // 0: std::exit
    } endings[] = {{"exit", 0}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};
    for (const auto& ending : endings)
    {
        TempDir dir;
        writeFileText(dir.file("a"), "old a");
        const auto run = [&] {
            OutputStaging staging;
            write(dir.file("a"), "new a");
            write(dir.file("b"), "new b");
            if (ending.signal == 0)
                std::exit(255);
            std::raise(ending.signal);
        };
        // Each ending runs in a child process through EXPECT_EXIT, so the parent sees only what
        // the ending left on disk.
        if (ending.signal == 0)
            EXPECT_EXIT(run(), testing::ExitedWithCode(255), "") << ending.name;
        else
            EXPECT_EXIT(run(), testing::KilledBySignal(ending.signal), "") << ending.name;
        // Checked in the parent after the child ends: staged temporaries and b are gone, and a
        // keeps its old bytes.
        EXPECT_EQ(listing(dir), "a=old a;") << ending.name;
    }
}
