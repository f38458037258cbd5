/*
 * Checks the quoting helpers and makeNinjaFile against exact expected text: the shell, Ninja-path
 * and Ninja-value escapes of awkward characters, and the variables and build edge written for a
 * batch of scenes.
 */
#include "cookbatch/NinjaFile.h"

#include <gtest/gtest.h>

TEST(NinjaFile, QuotesAndEscapesEveryCharacterThatMeansSomething)
{
    struct Case
    {
        std::string text, shell, path, value;
    };
    // Each row gives raw text and its three escapes: shell quoting wraps in single quotes and
    // turns ' into '\''; ninjaPath puts $ before space, colon and $; ninjaValue doubles only $.
    const Case cases[] = {
        {"plain", "'plain'", "plain", "plain"},
        {"a b:c", "'a b:c'", "a$ b$:c", "a b:c"},
        {"$(rm -rf x)", "'$(rm -rf x)'", "$$(rm$ -rf$ x)", "$$(rm -rf x)"},
        {"it's", "'it'\\''s'", "it's", "it's"},
        {"`x`;|&", "'`x`;|&'", "`x`;|&", "`x`;|&"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(shellQuote(c.text), c.shell) << c.text;
        EXPECT_EQ(ninjaPath(c.text), c.path) << c.text;
        EXPECT_EQ(ninjaValue(c.text), c.value) << c.text;
    }
}

TEST(NinjaFile, OneEdgePerCookableSceneNamedBelowTheBuildFolder)
{
    // The expectations below show the second field as the build folder and the third as the scene
    // cook command; the space and apostrophe exercise shell quoting of both.
    const BatchLayout layout{"/raw", "/raw build's", "/bin/scene cook"};
    const BatchScene scenes[] = {
        {"/raw/a b/x|$.scene", "/raw/a b/x|$.material", "a b/x|$.scene", "/raw build's/scenes/a b/x%7C%24.scene", ""},
        {"/raw/c\\d.scene", "/raw/c\\d.material", "c\\d.scene", "/raw build's/scenes/c%5Cd.scene", "a backslash"}};
    const std::string text = makeNinjaFile(layout, "/bin/cookbatch", {scenes[0], scenes[1]});
    EXPECT_NE(text.find("\ncookbatch = '/bin/cookbatch'\nscenecook = '/bin/scene cook'\n"
                        "buildfolder = '/raw build'\\''s'\n"),
              std::string::npos)
        << text;
    // The depfile of the cook rule reads the per-edge recorded variable shown in the edge below.
    EXPECT_NE(text.find("  depfile = $recorded\n"), std::string::npos) << text;
    // The scene's own path appears only in shell-quoted values, never as a Ninja path.
    EXPECT_NE(text.find("\nbuild scenes/a$ b/x%7C%24.scene/cooked.stamp: cook\n"
                        "  scene = '/raw/a b/x|$$.scene'\n"
                        "  workdir = '/raw build'\\''s/scenes/a b/x%7C%24.scene'\n"
                        "  recorded = scenes/a b/x%7C%24.scene/cooked.d\n"
                        "  name = a b/x|$$.scene\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("c%5Cd"), std::string::npos) << "a refused scene gets no edge";
}
