#include "cookbatch/NinjaFile.h"

#include <gtest/gtest.h>

TEST(NinjaFile, QuotesAndEscapesEveryCharacterThatMeansSomething)
{
    struct Case
    {
        std::string text, shell, path, value;
    };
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

TEST(NinjaFile, OneEdgePerSceneFromSceneToStamp)
{
    BatchLayout layout{"/raw", "/raw build", "/bin/scenecook"};
    BatchScene scene{"/raw/a b/x.scene", "/raw/a b/x.material", "a b/x.scene", "/raw build/scenes/a b/x.scene"};
    const std::string text = makeNinjaFile(layout, "/bin/cookbatch", {scene});
    EXPECT_NE(text.find("builddir = /raw build\n"), std::string::npos) << text;
    EXPECT_NE(text.find("cookbatch = '/bin/cookbatch'\n"), std::string::npos) << text;
    // No material file on disk: the edge depends on the scene and scenecook only.
    EXPECT_NE(text.find("\nbuild /raw$ build/scenes/a$ b/x.scene/cooked.stamp: cook /raw/a$ b/x.scene | "
                        "/bin/scenecook\n"
                        "  scene = '/raw/a b/x.scene'\n"
                        "  workdir = '/raw build/scenes/a b/x.scene'\n"
                        "  name = a b/x.scene\n"),
              std::string::npos)
        << text;
}
