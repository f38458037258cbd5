/*
 * Tests path conversion, wildcard matching, directory search and text splitting over tables of
 * input and expected output.
 */
#include "maxplugin/scriptfiles/ScriptPath.h"
#include "maxplugin/scriptfiles/TextSplit.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::TempDir;
using testsupport::writeFileText;

TEST(ScriptPath, BackslashesBecomeSlashesAndDriveLettersStayNames)
{
    // "C:" is kept as an ordinary name, and both separators become "/".
    EXPECT_EQ(hostPath("C:\\art\\tanks/t1.max"), "C:/art/tanks/t1.max");
    EXPECT_EQ(hostPath("plain"), "plain");
}

TEST(ScriptPath, WildcardMatching)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // "t1.max.bak" fails because the name must end at ".max"; ".max" matches because "*" may stand
    // for nothing; brackets are literal; "*.*" needs a dot; an empty pattern matches only an empty
    // name.
    const Case cases[] = {
        {"t1.max", "*.max", true},     {"T1.MAX", "*.max", true},   {"t1.max.bak", "*.max", false},
        {"t1.max", "t?.max", true},    {"t10.max", "t?.max", false}, {".max", "*.max", true},
        {"anything", "*", true},       {"", "*", true},              {"", "?", false},
        {"abcabd", "*ab?", true},      {"abcabd", "a*c*d", true},    {"abc", "a*c*d", false},
        {"a[1].max", "a[1].max", true}, {"noext", "*.*", false},     {"t1.max", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(ScriptPath, ListsMatchingEntriesOfAScriptPattern)
{
    TempDir dir(true);
    // These are relative paths, and so are the search patterns below.
    std::filesystem::create_directories("art/tanks");
    for (const char* name : {"art/tanks/b.max", "art/tanks/A.MAX", "art/tanks/c.txt"})
        writeFileText(name, "x");

    std::vector<std::string> names;
    for (const DirectoryEntry& entry : listMatching("art\\tanks\\*.max"))
        names.push_back(entry.name);
    // c.txt is filtered out; "A.MAX" matches ignoring case and comes first because "A" sorts
    // before "b" in byte order.
    EXPECT_EQ(names, (std::vector<std::string>{"A.MAX", "b.max"}));

    names.clear();
    // Without a directory part, the search lists "." and the pattern matches the directory "art"
    // itself.
    for (const DirectoryEntry& entry : listMatching("ar?"))
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"art"}));
}

TEST(TextSplit, DropsEmptyPiecesAndKeepsOrder)
{
    struct Case
    {
        const char* text;
        const char* separators;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a||b|", "|", {"a", "b"}},
        {"|.max|.ma||", "|", {".max", ".ma"}},
        {"", "|", {}},
        {"|||", "|", {}},
        {"1;Wood?2;Metal", "?;", {"1", "Wood", "2", "Metal"}},
        {"no separator", "|", {"no separator"}},
    };
    for (const Case& c : cases)
    {
        // Pieces starts non-empty to show that splitText clears it before filling it.
        std::vector<std::string> pieces{"stale"};
        EXPECT_TRUE(splitText(c.text, c.separators, pieces));
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(TextSplit, RejectsPiecesLongerThan511Characters)
{
    std::vector<std::string> pieces;
    const std::string longest(kMaxSplitPieceLength, 'x');
    // A piece of exactly 511 characters is kept; one more character makes the split fail and
    // empties the result.
    ASSERT_TRUE(splitText("a|" + longest + "|b", "|", pieces));
    EXPECT_EQ(pieces[1], longest);
    EXPECT_FALSE(splitText("a|" + longest + "x|b", "|", pieces));
    EXPECT_TRUE(pieces.empty());
}
