/*
 * Checks the export database's binary form in both directions: writeExportDatabase must reproduce
 * kBytes exactly, readExportDatabase must turn those bytes back into kEntries, and every malformed
 * input must fail with a message while the caller's table stays as it was. kEntries holds an empty
 * name so that a zero-length name is covered both when writing and when reading.
 */
#include "maxplugin/exportdb/ExportDatabaseFile.h"

#include <gtest/gtest.h>

namespace
{

const std::vector<ExportDatabaseEntry> kEntries = {{"tanks\\t1.max", 0x01020304}, {"", 7}};

const std::vector<uint8_t> kBytes = {
    2, 0, 0, 0, 2, 0, 0, 0,                                                  // version, count
    12, 0, 0, 0, 't', 'a', 'n', 'k', 's', '\\', 't', '1', '.', 'm', 'a', 'x', // name
    4, 3, 2, 1,                                                              // time
    0, 0, 0, 0, 7, 0, 0, 0,                                                  // empty name, time
};

} // namespace

TEST(ExportDatabaseFile, WritesTheLayoutByteForByte)
{
    EXPECT_EQ(writeExportDatabase(kEntries), kBytes);
    // An empty table still writes the version word, followed by a zero count.
    EXPECT_EQ(writeExportDatabase({}), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ExportDatabaseFile, ReadsWhatItWrites)
{
    std::vector<ExportDatabaseEntry> entries;
    std::string error;
    ASSERT_TRUE(readExportDatabase(kBytes, entries, error)) << error;
    EXPECT_EQ(entries, kEntries);
}

TEST(ExportDatabaseFile, RejectsEveryTruncatedPrefixAndKeepsTheTable)
{
    const std::vector<ExportDatabaseEntry> before = {{"kept", 1}};
    // Every size from 0 up to one byte short of the whole image is a truncation, so none may
    // parse. Starting at 0 also covers a file that has no header at all.
    for (size_t size = 0; size < kBytes.size(); ++size)
    {
        std::vector<ExportDatabaseEntry> entries = before;
        std::string error;
        EXPECT_FALSE(readExportDatabase(std::span(kBytes.data(), size), entries, error)) << size;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(entries, before);
    }
}

TEST(ExportDatabaseFile, RejectsWrongVersionsHugeCountsAndOverlongNames)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0}, "version 1 is not 2"},
        {{2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, "entry 1: the file ends before its name length"},
        {{2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "entry 0: name length 4294967295 is over 1023"},
        {{2, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0, 0}, "entry 0: name length 1024 is over 1023"},
        {{2, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 'a'}, "entry 0: name length 5 runs past the end of the file"},
    };
    for (const Case& c : cases)
    {
        std::vector<ExportDatabaseEntry> entries = {{"kept", 1}};
        std::string error;
        EXPECT_FALSE(readExportDatabase(c.bytes, entries, error));
        // Only the start of the message is compared, so the reader may add detail after the
        // expected text.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        EXPECT_EQ(entries.size(), 1u);
    }

    // A name of exactly the 1023-byte limit, followed by its four time bytes, must still be
    // accepted. This is the boundary opposite the 1024 case above.
    std::vector<uint8_t> longest = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 3, 0, 0};
    longest.resize(longest.size() + 1023 + 4, 'n');
    std::vector<ExportDatabaseEntry> entries;
    std::string error;
    EXPECT_TRUE(readExportDatabase(longest, entries, error)) << error;
}
