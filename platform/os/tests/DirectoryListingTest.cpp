/*
 * Tests listDirectory and modificationTime32 on real files in a temporary directory. Entries come
 * back sorted by raw bytes, with their directory and link flags. A missing path or a plain file
 * gives an empty list. A modification time comes in whole seconds, and a missing file gives zero.
 */
#include "platform/os/DirectoryListing.h"
#include "platform/os/FileTimes.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

using testsupport::TempDir;
using testsupport::writeFileText;

TEST(DirectoryListing, ListsByNameInByteOrderWithKinds)
{
    TempDir dir;
    for (const char* name : {"b.max", "a.max", "C.max"})
        writeFileText(dir.file(name), "x");
    std::filesystem::create_directory(dir.path() / "d");
    std::filesystem::create_directory_symlink(dir.path() / "d", dir.path() / "link");

    const std::vector<DirectoryEntry> entries = listDirectory(dir.path().string());
    ASSERT_EQ(entries.size(), 5u);
    // Byte order puts the upper-case C (0x43) before the lower-case names.
    const char* names[] = {"C.max", "a.max", "b.max", "d", "link"};
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_TRUE(entries[3].isDirectory);
    EXPECT_FALSE(entries[3].isLink);
    // A symbolic link to a directory is reported as both a directory and a link.
    EXPECT_TRUE(entries[4].isDirectory);
    EXPECT_TRUE(entries[4].isLink);
}

TEST(DirectoryListing, MissingDirectoryListsNothing)
{
    TempDir dir;
    EXPECT_TRUE(listDirectory(dir.file("missing")).empty());
    writeFileText(dir.file("file"), "x");
    EXPECT_TRUE(listDirectory(dir.file("file")).empty());
}

TEST(FileTimes, SecondsSince1970OrZero)
{
    TempDir dir;
    const std::string path = dir.file("t1.max");
    writeFileText(path, "x");
    // Access time, then modification time. The extra half second on the modification time must not
    // carry into the result, which stays 1234567890.
    const struct timespec times[2] = {{1234567890, 0}, {1234567890, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(modificationTime32(path), 1234567890u);
    EXPECT_EQ(modificationTime32(dir.file("missing")), 0u);
}
