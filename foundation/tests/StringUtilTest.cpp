/*
 * Tests case-insensitive comparison, with and without a length limit, and lower-casing of ASCII
 * and Latin-1 capitals.
 */
#include "foundation/StringUtil.h"

#include <gtest/gtest.h>

TEST(StringUtil, CaseInsensitiveEquality)
{
    EXPECT_TRUE(equalsIgnoreCase("Root_StaticMesh", "root_staticmesh"));
    EXPECT_FALSE(equalsIgnoreCase("geom", "geom0"));
    // With a count, only that many leading characters are compared: "GEOM" against "geom".
    EXPECT_TRUE(equalsIgnoreCase("GEOM12", "geom", 4));
    EXPECT_FALSE(equalsIgnoreCase("lod", "geom", 3));
    // A count of 0 compares nothing and so matches.
    EXPECT_TRUE(equalsIgnoreCase("abc", "xyz", 0));
    // A string that ends inside the count fails against a longer one, but two strings that are
    // equal and shorter than the count match.
    EXPECT_FALSE(equalsIgnoreCase("ab", "abc", 3));
    EXPECT_TRUE(equalsIgnoreCase("ab", "AB", 5));
}

TEST(StringUtil, LowerCasesAsciiAndLatin1Capitals)
{
    // Å Ä Ö Ü É as Latin-1 bytes.
    std::string text = "Meshes/\xC5\xC4\xD6\xDC\xC9.X";
    toLower(text);
    EXPECT_EQ(text, "meshes/\xE5\xE4\xF6\xFC\xE9.x");
    EXPECT_EQ(toLowerCopy("ABC"), "abc");
}
