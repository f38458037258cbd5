#include "foundation/FileCommit.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        entries.push_back(name + "=" + (entry.is_directory() ? "<dir>" : readFileText(entry.path().string())));
    }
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
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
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
    const std::string path = dir.file("missing-dir/out.bin");
    std::string error;
    const std::vector<uint8_t> bytes = {1};
    EXPECT_FALSE(writeFileReplacing(path, bytes, error));
    EXPECT_NE(error.find("missing-dir/out.bin.tmp"), std::string::npos);
}

TEST(OutputStaging, CommitMovesEveryStagedFileIntoPlaceAndTheLastWriteWins)
{
    TempDir dir;
    writeFileText(dir.file("a"), "old a");
    {
        OutputStaging staging;
        write(dir.file("a"), "new a");
        write(dir.file("b"), "first b");
        write(dir.path().string() + "/./b", "second b");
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
    // The staged file's name taken by a directory makes the second write fail.
    std::filesystem::remove(dir.file("a.tmp"));
    std::filesystem::create_directory(dir.file("a.tmp"));
    std::string error;
    EXPECT_FALSE(writeFileReplacing(dir.file("a"), std::vector<uint8_t>{1}, error));
    std::filesystem::remove(dir.file("a.tmp"));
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
    EXPECT_FALSE(staging.commit(error));
    EXPECT_NE(error.find("can't replace file: " + dir.file("b")), std::string::npos) << error;
    EXPECT_NE(error.find("already replaced: " + dir.file("a")), std::string::npos) << error;
    EXPECT_EQ(listing(dir), "a=new a;b=<dir>;c=old c;");
}
