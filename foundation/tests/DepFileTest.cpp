/*
 * Tests that writeDepFile escapes paths so readDepFile returns them unchanged, that readDepFile
 * accepts continued lines, CRLF and tabs from other tools, and that both refuse input they cannot
 * represent.
 */
#include "foundation/DepFile.h"

#include <gtest/gtest.h>

TEST(DepFile, PathsComeBackAsTheyWereWritten)
{
    const DepFile written{{"/out/mesh one.staticmesh", "/out/uvs.tga"},
                          {"/raw/a b/c#d.scene", "/raw/$x.material", "/raw/back\\slash", "/raw/two\\\\ spaces",
                           "/raw/it's;|&*?\"<>`^.dds", "/raw/co:lon.tga", "/raw/caf\xc3\xa9.dds"}};
    std::string text, error;
    ASSERT_TRUE(writeDepFile(written, text, error)) << error;
    EXPECT_EQ(text.substr(0, text.find('\n')), "/out/mesh\\ one.staticmesh \\");
    // Spaces and # take a backslash, $ is doubled, a lone backslash stays, and a backslash run
    // before a space is doubled with the space then escaped.
    EXPECT_NE(text.find("  /raw/a\\ b/c\\#d.scene \\\n  /raw/$$x.material \\\n  /raw/back\\slash \\\n"
                        "  /raw/two\\\\\\\\\\ spaces \\\n"),
              std::string::npos)
        << text;
    DepFile read;
    ASSERT_TRUE(readDepFile(text, read, error)) << error;
    EXPECT_EQ(read.targets, written.targets);
    EXPECT_EQ(read.prerequisites, written.prerequisites);
}

TEST(DepFile, ReadsOtherToolsFormsAndRefusesWhatIsNotOne)
{
    DepFile read;
    std::string error;
    ASSERT_TRUE(readDepFile("out.o: a.c \\\r\n b.h\tc.h\n", read, error)) << error;
    EXPECT_EQ(read.targets, std::vector<std::string>{"out.o"});
    EXPECT_EQ(read.prerequisites, (std::vector<std::string>{"a.c", "b.h", "c.h"}));
    ASSERT_TRUE(readDepFile("x :\n", read, error)) << error;
    EXPECT_EQ(read.targets, std::vector<std::string>{"x"});
    EXPECT_TRUE(read.prerequisites.empty());

    // Empty text, a line with no colon and a second rule are all refused.
    for (const char* bad : {"", "a b c\n", "a: b\nc: d\n"})
        EXPECT_FALSE(readDepFile(bad, read, error)) << bad;
    // Newlines, tabs, a trailing backslash or colon, and an empty path cannot be written as a make
    // path.
    for (const char* path : {"line\nbreak", "tab\there", "ends\\", "ends:", ""})
    {
        std::string text;
        EXPECT_FALSE(writeDepFile({{"out"}, {path}}, text, error)) << path;
        EXPECT_NE(error.find("cannot name"), std::string::npos) << error;
    }
}
