/*
 * Tests saveMaterial, which appends a "<object>" block to a material file. As the cases show, "?"
 * separates records and ";" separates fields: id, name, FX file, technique, then textures
 * separated by "|". A field that is missing writes no line, and failures leave the file as it was.
 */
#include "maxplugin/scriptfiles/MaterialAppend.h"

#include "foundation/testing/TestSupport.h"
#include "scene/MaterialLibrary.h"

#include <gtest/gtest.h>

using testsupport::readFileText;
using testsupport::TempDir;
using testsupport::writeFileText;

TEST(MaterialAppend, AppendsABlockTheMaterialParserReadsBack)
{
    TempDir dir;
    const std::string path = dir.file("crate.material");
    writeFileText(path, "<mesh9>\r\n\r\nMAT 0 \"Old\"\r\n\r\n");
    // A result of 0 means the block was written.
    ASSERT_EQ(saveMaterial(path, "mesh0", "1;Wood;fx/a.fx;Base;t1.dds|t2.dds?2;Metal;fx/b.fx;Shiny;"), 0);

    const std::string text = readFileText(path);
    EXPECT_EQ(text, "<mesh9>\r\n\r\nMAT 0 \"Old\"\r\n\r\n"
                    "<mesh0>\r\n\r\n"
                    "MAT 1 \"Wood\"\r\nFX \"fx/a.fx\"\r\nTechnique \"Base\"\r\n"
                    "Texture \"t1.dds\"\r\nTexture \"t2.dds\"\r\n\r\n"
                    "MAT 2 \"Metal\"\r\nFX \"fx/b.fx\"\r\nTechnique \"Shiny\"\r\n\r\n");

    // Parsing the written text checks that the appended block is valid; the existing mesh9 block
    // is object 0, so the new mesh0 block is object 1.
    MaterialLibrary library;
    library.parse(text);
    ASSERT_EQ(library.getObjectCount(), 2u);
    EXPECT_EQ(library.getObjectName(1), "mesh0");
    const auto& materials = library.getMaterials(1);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->id, 1);
    EXPECT_EQ(materials[0]->name, "Wood");
    EXPECT_EQ(materials[0]->fxFileName, "fx/a.fx");
    EXPECT_EQ(materials[0]->techniqueName, "Base");
    EXPECT_EQ(materials[0]->textures, (std::vector<std::string>{"t1.dds", "t2.dds"}));
    EXPECT_EQ(materials[1]->techniqueName, "Shiny");
    EXPECT_TRUE(materials[1]->textures.empty());
}

TEST(MaterialAppend, ShortRecordsWriteTheLinesOfTheirFields)
{
    TempDir dir;
    const std::string path = dir.file("m.material");
    struct Case
    {
        const char* list;
        const char* lines;
    };
    const Case cases[] = {
        {"", ""},
        {"??", ""},
        {";;?", ""},
        {"3", "MAT 3\r\n\r\n"},
        {"3;Stone;fx/s.fx", "MAT 3 \"Stone\"\r\nFX \"fx/s.fx\"\r\n\r\n"},
        {"4;Glass;fx/g.fx;Clear;|x|;extra", "MAT 4 \"Glass\"\r\nFX \"fx/g.fx\"\r\nTechnique \"Clear\"\r\n"
                                            "Texture \"x\"\r\n\r\n"},
    };
    for (const Case& c : cases)
    {
        // Each case starts without a file, so the expected text is the header plus that case's
        // lines alone.
        std::filesystem::remove(path);
        EXPECT_EQ(saveMaterial(path, "mesh1", c.list), 0);
        EXPECT_EQ(readFileText(path), std::string("<mesh1>\r\n\r\n") + c.lines) << c.list;
    }
}

TEST(MaterialAppend, FailuresWriteNothing)
{
    TempDir dir;
    // The backslash becomes a directory separator, and that directory does not exist, so nothing
    // can be written.
    EXPECT_EQ(saveMaterial(dir.file("missing\\m.material"), "mesh0", "1;A;b;c;d"), -1);

    const std::string path = dir.file("m.material");
    writeFileText(path, "<mesh0>\r\n");
    // A 512-character texture field, one over the split limit, rejects the whole list before
    // anything is written.
    EXPECT_EQ(saveMaterial(path, "mesh1", "1;A;fx;tech;" + std::string(512, 't')), -1);
    EXPECT_EQ(readFileText(path), "<mesh0>\r\n");
}
