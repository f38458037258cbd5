/*
 * Checks how a normal map's texture entry resolves to a file beside the scene and how converted
 * names are formed. normalMapSourcePath keeps only the entry's file name, with its case, and
 * places it in a Textures folder next to the scene file, or under ./ when the scene path has no
 * folder. convertedMapPath replaces the source's extension with the given suffix, and
 * objectSpaceEntry does the same with _os.dds for the entry itself.
 */
#include "export/mesh/NormalMapNames.h"

#include <gtest/gtest.h>

TEST(NormalMapNames, SourceAndOutputPaths)
{
    const struct
    {
        const char* scenePath;
        const char* entry;
        const char* source;
        const char* before;
        const char* converted;
    } cases[] = {
        {"D:/art/soldier.scene", "Objects/kit_n.dds", "D:/art/Textures/kit_n.dds", "D:/art/Textures/kit_n_beforeOL.dds",
         "D:/art/Textures/kit_n_os.dds"},
        {"D:/art/soldier.scene", "Textures\\Kit_N.DDS", "D:/art/Textures/Kit_N.DDS",
         "D:/art/Textures/Kit_N_beforeOL.dds", "D:/art/Textures/Kit_N_os.dds"},
        {"soldier.scene", "kit_n.dds", "./Textures/kit_n.dds", "./Textures/kit_n_beforeOL.dds",
         "./Textures/kit_n_os.dds"},
        // A '.' in a directory is no extension.
        {"/data/art.v2/soldier.scene", "kit_n", "/data/art.v2/Textures/kit_n",
         "/data/art.v2/Textures/kit_n_beforeOL.dds", "/data/art.v2/Textures/kit_n_os.dds"},
    };
    for (const auto& c : cases)
    {
        const std::string source = normalMapSourcePath(c.scenePath, c.entry);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(convertedMapPath(source, "_beforeOL.dds"), c.before);
        EXPECT_EQ(convertedMapPath(source, "_os.dds"), c.converted);
    }
    // Backslashes in a source path come out as forward slashes.
    EXPECT_EQ(convertedMapPath("D:\\art\\Textures\\kit_n.dds", "_os.dds"), "D:/art/Textures/kit_n_os.dds");
}

TEST(NormalMapNames, RenamedEntries)
{
    const struct
    {
        const char* entry;
        const char* renamed;
    } cases[] = {
        {"Textures\\kit_n.dds", "Textures/kit_n_os.dds"},
        {"kit_n.dds", "kit_n_os.dds"},
        {"Objects/Soldier/kit_n.tga", "Objects/Soldier/kit_n_os.dds"},
        {"objects\\soldier/kit.n.dds", "objects\\soldier/kit.n_os.dds"},
        {"kit_n", "kit_n_os.dds"},
        {"art.v2\\kit_n", "art.v2/kit_n_os.dds"},
    };
    // Only the part after the last dot of the file name counts as an extension, so kit.n.dds
    // becomes kit.n_os.dds. Any extension, .tga included, gives way to _os.dds, and a name without
    // one simply gains it.
    for (const auto& c : cases)
        EXPECT_EQ(objectSpaceEntry(c.entry), c.renamed) << c.entry;
}
