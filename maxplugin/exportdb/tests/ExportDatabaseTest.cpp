/*
 * Exercises ExportDatabase against real files created with relative paths. setGatherInfo fixes the
 * source pattern, the output pattern, the file patterns and the output extension. gatherInfo then
 * walks the source tree and counts the files that are listed as changed: a file with no entry, one
 * whose source time has moved on, or one whose output is gone. addEntry and addEntryEx record
 * times, and save, load and reset move the table to disk and back. Each test gets a fresh TempDir
 * and ExportDatabase.
 */
#include "maxplugin/exportdb/ExportDatabase.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

using testsupport::readFileBytes;
using testsupport::TempDir;
using testsupport::writeFileBytes;
using testsupport::writeFileText;

namespace fs = std::filesystem;

namespace
{

// Sets a file's modification time to whole seconds since 1970.
void setTime(const std::string& path, time_t seconds)
{
    // Sets the access and modification times to the same whole second. Flag 0 follows symlinks. A
    // failed ASSERT here only returns from this helper.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Files below the current directory, each created with its parents.
void makeFiles(std::initializer_list<const char*> paths)
{
    for (const char* path : paths)
    {
        // A bare file name has no parent, so no directory needs creating for it.
        if (fs::path(path).has_parent_path())
            fs::create_directories(fs::path(path).parent_path());
        writeFileText(path, "x");
    }
}

class ExportDatabaseTest : public ::testing::Test
{
protected:
    // Reads the changed list one index at a time, in the order gatherInfo produced it.
    std::vector<std::string> changed()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_db.getChangedFileCount(); ++i)
            names.push_back(m_db.getChangedFilename(i));
        return names;
    }

    TempDir m_dir{true};
    ExportDatabase m_db;
};

} // namespace

TEST_F(ExportDatabaseTest, GatherLooksForTheOutputBesideTheRelativeName)
{
    makeFiles({"C:/art/tanks/t1.max", "D:/out/tanks/t1.staticmesh"});
    setTime("C:/art/tanks/t1.max", 1000000);
    // Here "C:" is just a directory name beside the others, and the source root is the pattern
    // without its trailing "*". The call returns 0 when it accepts the settings.
    ASSERT_EQ(m_db.setGatherInfo("C:\\art\\*", "D:\\out\\*", "*.max", ".staticmesh"), 0);

    EXPECT_EQ(m_db.gatherInfo(), 1); // no entry yet
    EXPECT_EQ(changed(), (std::vector<std::string>{"tanks\\t1.max"}));

    EXPECT_EQ(m_db.addEntry("tanks\\t1.max"), 0);
    // addEntry records the source file's modification time (1000000) under the relative name as
    // given.
    EXPECT_EQ(m_db.entries(), (std::vector<ExportDatabaseEntry>{{"tanks\\t1.max", 1000000}}));
    EXPECT_EQ(m_db.gatherInfo(), 0);

    // Removing the output marks the file changed again, even though its time is still recorded.
    fs::remove("D:/out/tanks/t1.staticmesh");
    EXPECT_EQ(m_db.gatherInfo(), 1);
}

TEST_F(ExportDatabaseTest, SavedTableReloadsAndTouchingTheSourceMarksItChanged)
{
    makeFiles({"art/tanks/t1.max", "out/tanks/t1.staticmesh"});
    setTime("art/tanks/t1.max", 1000000);
    m_db.setGatherInfo("art\\*", "out\\*", "*.max", ".staticmesh");
    m_db.addEntry("tanks\\t1.max");
    ASSERT_EQ(m_db.save("export.db"), 0);
    // The expected size is an 8-byte header, a 4-byte name length, the 12 bytes of "tanks\\t1.max"
    // and a 4-byte time.
    EXPECT_EQ(readFileBytes("export.db").size(), 8u + 4 + 12 + 4);

    // reset empties the table and the changed list but keeps the gather settings, so the next
    // gather counts the file again.
    EXPECT_EQ(m_db.reset(), 0);
    EXPECT_EQ(m_db.getChangedFileCount(), 0);
    EXPECT_EQ(m_db.gatherInfo(), 1); // the table is empty, the gather settings stay
    ASSERT_EQ(m_db.load("export.db"), 0);
    EXPECT_EQ(m_db.gatherInfo(), 0);

    // Moving the source time on by one second is enough to list the file as changed.
    setTime("art/tanks/t1.max", 1000001);
    EXPECT_EQ(m_db.gatherInfo(), 1);
    EXPECT_EQ(m_db.getChangedFilename(0), "tanks\\t1.max");
}

TEST_F(ExportDatabaseTest, RecordingReplacesTheTimeOfANameInAnyCase)
{
    makeFiles({"a.max", "b.max"});
    setTime("a.max", 5);
    setTime("b.max", 6);
    // Names match regardless of case. The third call replaces the first entry's time with 6 but
    // keeps the spelling first recorded. A source that cannot be found records time 0.
    m_db.addEntryEx("Tanks\\T1.MAX", "a.max");
    m_db.addEntryEx("other", "missing.max");
    m_db.addEntryEx("tanks\\t1.max", "b.max");
    EXPECT_EQ(m_db.entries(), (std::vector<ExportDatabaseEntry>{{"Tanks\\T1.MAX", 6}, {"other", 0}}));
}

TEST_F(ExportDatabaseTest, DestinationStemDropsOnlyTheFileNamesExtension)
{
    // Only the file name's last extension is dropped. "v1.2\\t2.max" looks for "dst/v1.2/t2.mesh",
    // while the dot in the directory "v1.2" and a name with no extension leave the stem whole.
    makeFiles({"src/noext", "src/v1.2/readme", "src/v1.2/t2.max", "dst/noext.mesh", "dst/v1.2/readme.mesh",
               "dst/v1.2/t2.mesh"});
    m_db.setGatherInfo("src/*", "dst/*", "*", ".mesh");
    for (const char* name : {"noext", "v1.2\\readme", "v1.2\\t2.max"})
        m_db.addEntry(name);
    EXPECT_EQ(m_db.gatherInfo(), 0) << ::testing::PrintToString(changed());
}

TEST_F(ExportDatabaseTest, GatherWalksTheTreeInNameOrderPatternByPattern)
{
    makeFiles({"src/b.max", "src/a/z.ma", "src/a/y.max", "src/a/c/x.max", "src/B/w.max", "src/.svn/v.max",
               "src/top.txt", "dst/a/y.kept"});
    // A linked directory pointing back at the root; the walk must not enter it, just as it skips
    // ".svn".
    fs::create_directory_symlink(fs::absolute("src"), "src/loop");
    m_db.setGatherInfo("src\\*", "dst\\*", "|*.max||*.ma|", "|.gone||.kept");
    m_db.addEntry("a\\y.max");

    // All *.max files come before the *.ma ones. Within a pattern, a directory's files come before
    // its subdirectories, and the subdirectories go in byte order: "B" sorts before "a".
    // "a\\y.max" has an entry and is not listed, and "top.txt" matches no pattern.
    EXPECT_EQ(m_db.gatherInfo(), 4);
    EXPECT_EQ(changed(), (std::vector<std::string>{"b.max", "B\\w.max", "a\\c\\x.max", "a\\z.ma"}));
}

TEST_F(ExportDatabaseTest, ChangedFilenameOutsideTheListIsEmpty)
{
    makeFiles({"src/a.max"});
    m_db.setGatherInfo("src/*", "dst/*", "*.max", ".mesh");
    ASSERT_EQ(m_db.gatherInfo(), 1);
    EXPECT_EQ(m_db.getChangedFilename(0), "a.max");
    // Indexes past the end and negative ones, INT32_MIN included, give an empty string.
    for (int32_t index : {1, -1, INT32_MIN})
        EXPECT_EQ(m_db.getChangedFilename(index), "");
}

TEST_F(ExportDatabaseTest, RejectedFilesAndArgumentsLeaveTheStateAlone)
{
    makeFiles({"src/a.max"});
    m_db.setGatherInfo("src/*", "dst/*", "*.max", ".mesh");
    m_db.addEntryEx("kept", "src/a.max");
    const std::vector<ExportDatabaseEntry> before = m_db.entries();

    writeFileBytes("v1.db", {1, 0, 0, 0, 0, 0, 0, 0});
    // The count promises 3 entries, but the bytes end after the first.
    writeFileBytes("short.db", {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0});
    for (const char* file : {"v1.db", "short.db", "missing.db"})
        EXPECT_EQ(m_db.load(file), -1) << file;
    // Saving into a directory that does not exist fails with -1.
    EXPECT_EQ(m_db.save("missing/dir.db"), -1);

    // 501 characters is too long for these calls, which reject it with -1.
    const std::string longPath(501, 'p');
    EXPECT_EQ(m_db.addEntry(longPath), -1);
    EXPECT_EQ(m_db.addEntryEx("n", longPath), -1);
    EXPECT_EQ(m_db.entries(), before);

    EXPECT_EQ(m_db.setGatherInfo(longPath, "dst/*", "*", ".x"), -1);
    // One piece of the pattern list is 512 characters long, so the whole setting is rejected.
    EXPECT_EQ(m_db.setGatherInfo("src/*", "dst/*", "*.max|" + std::string(512, 'm'), ".x"), -1);
    EXPECT_EQ(m_db.gatherInfo(), 1); // the earlier settings still hold
}
