/*
 * Checks the system helpers called directly from C++: path and directory checks, directory
 * creation, file deletion, running shell commands, the registry read and launching a file. The
 * tests built with TempDir(true) pass relative paths, and even "C:\\..." paths, and then look for
 * the results relative to where they run. Those same results are asserted again through the
 * maxbridge-run runner in the helper-call tests.
 */
#include "maxplugin/scriptfiles/SystemHelpers.h"

#include "maxplugin/scriptfiles/ScriptFileTable.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::readFileText;
using testsupport::TempDir;
using testsupport::writeFileText;

namespace fs = std::filesystem;

TEST(SystemHelpers, PathExistsNeverEmptiesOrRemovesAFile)
{
    TempDir dir;
    const std::string existing = dir.file("kept.txt");
    writeFileText(existing, "contents");
    // pathExists gives 0 for an existing file and leaves its content untouched.
    EXPECT_EQ(pathExists(existing), 0);
    EXPECT_EQ(readFileText(existing), "contents");

    // A file that is absent but whose directory exists also gives 0, and the check does not create
    // it.
    EXPECT_EQ(pathExists(dir.file("new.txt")), 0);
    EXPECT_FALSE(fs::exists(dir.file("new.txt")));

    // A directory itself, or a path whose directory is missing, gives -1; the backslash in
    // "missing\\new.txt" acts as a separator.
    EXPECT_EQ(pathExists(dir.path().string()), -1);
    EXPECT_EQ(pathExists(dir.file("missing\\new.txt")), -1);
}

TEST(SystemHelpers, MakeDirExistCreatesTheChainOnce)
{
    TempDir dir(true);
    // Backslashes count as separators, and every missing parent is created; a second call on a
    // directory that already exists gives -1.
    EXPECT_EQ(makeDirExist("C:\\x\\y\\z"), 0);
    EXPECT_TRUE(fs::is_directory("C:/x/y/z"));
    EXPECT_EQ(makeDirExist("C:\\x\\y\\z"), -1);

    // A trailing separator still creates a/b, but the call reports -1.
    EXPECT_EQ(makeDirExist("a/b\\"), -1);
    EXPECT_TRUE(fs::is_directory("a/b"));
    EXPECT_EQ(makeDirExist(""), -1);

    // 501 characters is refused without creating anything, while 250 + 1 + 249 = 500 characters
    // succeeds, so the limit lies between the two.
    const std::string longPath(501, 'd');
    EXPECT_EQ(makeDirExist(longPath), -1);
    std::error_code error;
    EXPECT_FALSE(fs::exists(longPath, error));
    EXPECT_EQ(makeDirExist(std::string(250, 'e') + "\\" + std::string(249, 'f')), 0);
}

TEST(SystemHelpers, DeleteFileVHRemovesFilesOnly)
{
    TempDir dir(true);
    writeFileText("f.txt", "x");
    fs::create_directory("d");
    // deleteFileVH gives 1 only when it removed a file; a missing file or a directory gives 0, and
    // the directory survives.
    EXPECT_EQ(deleteFileVH("f.txt"), 1);
    EXPECT_FALSE(fs::exists("f.txt"));
    EXPECT_EQ(deleteFileVH("f.txt"), 0);
    EXPECT_EQ(deleteFileVH("d"), 0);
    EXPECT_TRUE(fs::is_directory("d"));
}

TEST(SystemHelpers, RunDosBatchWaitsForItsCommand)
{
    TempDir dir(true);
    // The 0.2 second sleep comes before the write, so reading out.txt right after the call proves
    // the call waited for the command; an empty command gives -1.
    EXPECT_EQ(runDosBatch("sleep 0.2; echo ran > out.txt"), 0);
    EXPECT_EQ(readFileText("out.txt"), "ran\n");
    EXPECT_EQ(runDosBatch(""), -1);
}

TEST(SystemHelpers, StartedCommandsGetNoneOfTheScriptsFiles)
{
    TempDir dir(true);
    ScriptFileTable files;
    ASSERT_NE(files.fopen("script-open.bin", "wb"), 0);
    // The shell lists its own open descriptors; the list must include /dev/null and must not name
    // the file the script holds open.
    ASSERT_EQ(runDosBatch("ls -l /proc/$$/fd > fds.txt"), 0);
    const std::string descriptors = readFileText("fds.txt");
    EXPECT_NE(descriptors.find("/dev/null"), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("script-open.bin"), std::string::npos) << descriptors;
}

TEST(SystemHelpers, NoRegistryHere)
{
    EXPECT_EQ(getRegKey1("", "SOFTWARE\\Missing\\Key", "Path"), "");
}

TEST(SystemHelpers, ShellLaunchOfAMissingFileFails)
{
    TempDir dir;
    // Any result of 32 or less counts as a failed launch.
    EXPECT_LE(shellLaunch(dir.file("missing.doc"), ""), 32);
}
