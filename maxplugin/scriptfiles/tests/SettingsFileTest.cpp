/*
 * Tests the settings file functions on small files: the key-matching rules through getINISetting,
 * the rewrite order and CR LF endings through setINISetting, long lines and many lines, and a path
 * whose directory does not exist.
 */
#include "maxplugin/scriptfiles/SettingsFile.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::readFileText;
using testsupport::TempDir;
using testsupport::writeFileText;

TEST(SettingsFile, GetFindsTheFirstMatchingLine)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    struct Case
    {
        const char* contents;
        const char* key;
        const char* value;
    };
    // Keys match ignoring case, any character can separate, and a line equal to the key without a
    // break does not match.
    const Case cases[] = {
        {"Width=640\r\nheight=480\r\n", "HEIGHT", "480"},
        {"Width=640\nheight=480", "height", "480"},       // last line without a break
        {"Width=640\r\n", "Wid", "h=640"},                 // the separator is not examined
        {"a=1\r\na=2\r\n", "a", "1"},
        {"a:1\r\n", "a", "1"},
        {"a\r\nb=2\r\n", "a", ""},                         // the break stands as separator
        {"a", "a", ""},                                    // no longer than the key
        {"Width=640\r\n", "Height", ""},
        {"", "a", ""},
        {"x=\r\n", "x", ""},
    };
    for (const Case& c : cases)
    {
        writeFileText(path, c.contents);
        EXPECT_EQ(getINISetting(path, c.key), c.value) << c.contents << " / " << c.key;
    }
    // A file that cannot be opened reads as no lines, so the value is "".
    EXPECT_EQ(getINISetting(dir.file("missing.ini"), "a"), "");
}

TEST(SettingsFile, SetPutsTheKeyLastAndKeepsTheOtherLinesInOrder)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    struct Case
    {
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    };
    // In the second case both "A=1" and the break-less "a=3" are removed. In the third,
    // "Width=640" also begins with "Wid", so both lines go. The empty line in the fourth is kept,
    // since 0 + 1 is not longer than the key "c".
    const Case cases[] = {
        {"a=1\nb=2\n", "a", "5", "b=2\r\na=5\r\n"},
        {"A=1\r\nb=2\r\na=3", "a", "5", "b=2\r\na=5\r\n"},
        {"Width=640\r\nWid=1\r\nx=2", "Wid", "9", "x=2\r\nWid=9\r\n"},
        {"\r\nb=2\r\n", "c", "", "\r\nb=2\r\nc=\r\n"},
    };
    for (const Case& c : cases)
    {
        writeFileText(path, c.before);
        EXPECT_EQ(setINISetting(path, c.key, c.value), 0);
        EXPECT_EQ(readFileText(path), c.after) << c.before;
    }
    EXPECT_EQ(setINISetting(dir.file("new.ini"), "a", "5"), 0);
    // A missing file is created holding only the new line.
    EXPECT_EQ(readFileText(dir.file("new.ini")), "a=5\r\n");
}

TEST(SettingsFile, LongLinesAndLargeFilesKeepEveryLine)
{
    TempDir dir;
    const std::string path = dir.file("s.ini");
    const std::string longValue(2000, 'v');
    std::string contents = "long=" + longValue + "\r\n";
    // A 2000-character line and 5000 lines, all ending in CR LF, come back unchanged, with the new
    // pair after them.
    for (int i = 0; i < 5000; ++i)
        contents += "key" + std::to_string(i) + "=value\r\n";
    writeFileText(path, contents);

    EXPECT_EQ(getINISetting(path, "long"), longValue);
    EXPECT_EQ(getINISetting(path, "key4999"), "value");
    EXPECT_EQ(setINISetting(path, "extra", "1"), 0);
    EXPECT_EQ(readFileText(path), contents + "extra=1\r\n");
}

TEST(SettingsFile, UnwritablePathLeavesNothingBehind)
{
    TempDir dir;
    // The write fails because the directory is missing, yet the result is still 0 and a later read
    // finds nothing.
    EXPECT_EQ(setINISetting(dir.file("missing\\s.ini"), "a", "1"), 0);
    EXPECT_EQ(getINISetting(dir.file("missing\\s.ini"), "a"), "");
}
