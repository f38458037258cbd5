/*
 * Checks how MaterialLibrary parses material text and how materialFileName derives a path, through
 * what they expose: objects from header lines, materials with ids, names, fx, technique and
 * textures, and the material count the parser prints.
 */
#include "scene/MaterialLibrary.h"

#include <gtest/gtest.h>

namespace
{
// Captures stdout around the parse so tests can compare the "Num Materials" line it prints.
std::string parse(MaterialLibrary& library, const std::string& text)
{
    testing::internal::CaptureStdout();
    library.parse(text);
    return testing::internal::GetCapturedStdout();
}
} // namespace

// Uses CRLF line ends and quoted values with spaces; the second material has no FX or Technique
// line and still ends up with the first one's values.
TEST(MaterialLibrary, FxAndTechniqueCarryOverToTheNextMaterial)
{
    MaterialLibrary library;
    const std::string out = parse(library, "<mesh0>\r\n"
                                           "MAT 1 \"Wood\"\r\n"
                                           "FX \"fx/static mesh.fx\"\r\n"
                                           "Technique \"Base\"\r\n"
                                           "Texture \"tex/wood c.dds\"\r\n"
                                           "\r\n"
                                           "MAT 2 \"Metal\"\r\n"
                                           "Texture \"tex/metal.dds\"");
    EXPECT_EQ(out, "Num Materials: 2\n");
    ASSERT_EQ(library.getObjectCount(), 1u);
    EXPECT_EQ(library.getObjectName(0), "mesh0");
    const auto& materials = library.getMaterials(0);
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->id, 1);
    EXPECT_EQ(materials[0]->name, "Wood");
    EXPECT_EQ(materials[0]->fxFileName, "fx/static mesh.fx");
    EXPECT_EQ(materials[0]->techniqueName, "Base");
    EXPECT_EQ(materials[0]->textures, (std::vector<std::string>{"tex/wood c.dds"}));
    EXPECT_EQ(materials[1]->id, 2);
    EXPECT_EQ(materials[1]->name, "Metal");
    EXPECT_EQ(materials[1]->fxFileName, "fx/static mesh.fx");
    EXPECT_EQ(materials[1]->techniqueName, "Base");
    // The last line has no line end and still counts.
    EXPECT_EQ(materials[1]->textures, (std::vector<std::string>{"tex/metal.dds"}));
}

// Keywords, names and paths differ only in letter case between the two objects, yet both hold the
// same material pointer and it is counted once.
TEST(MaterialLibrary, EqualMaterialsOfDifferentObjectsAreShared)
{
    MaterialLibrary library;
    const std::string out = parse(library, "<mesh0>\nMAT 3 \"Stone\"\nFX \"a.fx\"\nTexture \"S.DDS\"\n"
                                           "<MESH1>\nmat 3 \"stone\"\nfx \"A.fx\"\ntexture \"s.dds\"\n");
    EXPECT_EQ(out, "Num Materials: 1\n");
    ASSERT_EQ(library.getObjectCount(), 2u);
    EXPECT_EQ(library.getMaterials(0)[0], library.getMaterials(1)[0]);
    // The header was "<MESH1>", so lookup by "mesh1" shows object names match regardless of case;
    // an unknown name gives -1.
    EXPECT_EQ(library.findObject("mesh1"), 1);
    EXPECT_EQ(library.findObject("mesh2"), -1);
}

TEST(MaterialLibrary, LineRules)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> objects;
        std::vector<std::string> names; // materials of the last object
        std::vector<std::string> textures; // of its last material
    };
    // "Texture " is 8 characters, so 8 + 498 x gives 506 before "yz": the first 500 characters
    // make a 492-x texture and the rest of the line adds none.
    const std::string longName(498, 'x');
    // Each case checks only the object list, the material names of the last object and the
    // textures of that object's last material; the zero-byte case passes length 23 so the string
    // keeps the bytes after the zero.
    const Case cases[] = {
        {"first unnamed material is empty, later ones UNDEFINED", "<mesh0>\nMAT 0\nMAT 1\n", {"mesh0"}, {"", "UNDEFINED"}, {}},
        {"header without >", "<mesh 0 long\rMAT 0 a\r", {"mesh 0 long"}, {"a"}, {}},
        {"lines before any header are ignored", "MAT 1 a\n<mesh0>\n", {"mesh0"}, {}, {}},
        {"texture before MAT is ignored", "<m>\nTexture t0\nMAT 1 a\nTexture t1\n", {"m"}, {"a"}, {"t1"}},
        {"a one-token line is ignored", "<m>\nMAT\nMAT 1 a\nTexture\n", {"m"}, {"a"}, {}},
        {"tabs and high bytes separate", "<m>\nMAT\t1\xA0" "a\n", {"m"}, {"a"}, {}},
        {"quotes keep blanks, short tokens stay quoted", "<m>\nMAT 1 \"\"\nTexture \"a b\"\nTexture \"x\"\n",
         {"m"}, {"\"\""}, {"a b", "x"}},
        {"a line past 500 characters continues after its 501st", "<m>\nMAT 1 a\nTexture " + longName + "yzTexture w\n",
         {"m"}, {"a"}, {std::string(492, 'x')}},
        {"text ends at a zero byte", std::string("<m>\nMAT 1 a\n\0Texture t\n", 23), {"m"}, {"a"}, {}},
    };
    for (const Case& c : cases)
    {
        MaterialLibrary library;
        parse(library, c.text);
        ASSERT_EQ(library.getObjectCount(), c.objects.size()) << c.what;
        for (size_t i = 0; i < c.objects.size(); ++i)
            EXPECT_EQ(library.getObjectName(i), c.objects[i]) << c.what;
        // No object means no material list to inspect.
        if (c.objects.empty())
            continue;
        const auto& materials = library.getMaterials(c.objects.size() - 1);
        std::vector<std::string> names;
        for (const GsMaterial* material : materials)
            names.push_back(material->name);
        EXPECT_EQ(names, c.names) << c.what;
        if (!materials.empty())
        {
            EXPECT_EQ(materials.back()->textures, c.textures) << c.what;
        }
    }
}

// Ids come from the leading digits only: "12abc" gives 12, no digits give 0, and a value past the
// int32 range is clamped to INT32_MAX.
TEST(MaterialLibrary, MaterialIdIsTheLeadingNumber)
{
    MaterialLibrary library;
    parse(library, "<m>\nMAT 12abc a\nMAT abc b\nMAT 99999999999 c\n");
    const auto& materials = library.getMaterials(0);
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0]->id, 12);
    EXPECT_EQ(materials[1]->id, 0);
    EXPECT_EQ(materials[2]->id, INT32_MAX);
}

TEST(MaterialLibrary, MaterialFileNameReplacesTheExtension)
{
    struct Case
    {
        std::string scene;
        std::string material;
    };
    // The last dot anywhere starts the replaced part, so "level.v2/crate" loses "/crate"; a dot in
    // the first character, or no dot, leaves the name alone; 600 a plus ".x" comes back as 500 a,
    // with neither ".x" nor ".material" surviving the 500-character limit.
    const Case cases[] = {
        {"level/crate.scene", "level/crate.material"},
        {"C:/data/level/scene.x", "C:/data/level/scene.material"},
        {"level.v2/crate", "level.material"}, // the search does not stop at "/"
        {".hidden", ".hidden"},
        {"noextension", "noextension"},
        {std::string(600, 'a') + ".x", std::string(500, 'a')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(materialFileName(c.scene), c.material) << c.scene;
}
