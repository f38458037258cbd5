/*
 * Checks the material side of mesh export: the technique chosen for each mesh kind, the bytes of a
 * material block, which textures reach the export manifest, and the errors for a bare material or
 * an empty record list. The block tests build draw records against a TestScene and pass them to
 * MeshMaterialExporter::create. They then write into a VectorOutBuffer and read the bytes back
 * with a ByteReader, ending on zero remaining bytes so that no field goes unread.
 */
#include "export/context/ExportErrorList.h"
#include "export/context/ExportManifest.h"
#include "export/mesh/MaterialTechnique.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "foundation/OutStream.h"
#include "foundation/testing/TestSupport.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

TEST(MaterialTechnique, RulesOfEachKind)
{
    // Each row gives the export kind, the material name and the alpha mode, and the technique
    // expected when the material file names FromFile. An empty expectation means an empty
    // technique is written.
    const struct
    {
        ExportType type;
        const char* name;
        int32_t alphaMode;
        const char* technique;
    } cases[] = {
        {ExportType::StaticMesh, "AlphaFence", AlphaBlended, "AlphaFence"},
        {ExportType::StaticMesh, "AlphaTestFence", AlphaTested, "FromFile"},
        {ExportType::StaticMesh, "Rock", AlphaOpaque, "FromFile"},
        {ExportType::BundledMesh, "Glass_Alpha_One_EnvMap", AlphaBlended, "Alpha_OneEnvMap"},
        {ExportType::BundledMesh, "Alpha_Test_Leaves", AlphaBlended, "Alpha_Test"},
        {ExportType::MeshParticleMesh, "Smoke_AnimatedUV_alpha_nohemilight", AlphaBlended,
         "AnimatedUVAlphaNoHemiLight"},
        {ExportType::BundledMesh, "Dash_Cockpit_ColormapGloss", AlphaOpaque, "ColormapGlossCockpit"},
        {ExportType::BundledMesh, "Paint", AlphaOpaque, ""},
        {ExportType::SkinnedMesh, "HumanSkin_EnvMap", AlphaOpaque, "HumanSkin_EnvMapEnvMap"},
        {ExportType::SkinnedMesh, "Vest_Tangent_alpha_test", AlphaOpaque, "Vest_Tangent_alpha_testAlpha_Test"},
        {ExportType::SkinnedMesh, "Boots_ColormapGloss", AlphaOpaque, "ColormapGloss"},
    };
    // Streaming the name labels the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(writtenTechnique(c.type, c.name, "FromFile", c.alphaMode), c.technique) << c.name;
}

namespace
{
// Reads back one string of the material block.
std::string readText(testsupport::ByteReader& in)
{
    // A string is a 32-bit length followed by exactly that many bytes.
    return in.readString(static_cast<size_t>(in.read<int32_t>()));
}
} // namespace

TEST(MeshMaterialExporter, WritesTheMaterialBlockAndListsTextures)
{
    testsupport::TempDir dir(true);
    setExportType(ExportType::StaticMesh);
    clearExportManifest();
    clearExportErrorList();
    TestScene scene;
    // The second texture slot is empty, and the third names the lookup texture with a case that
    // differs from the written path.
    Material* glass = scene.material(
        "alpha_glass", true, {"rock.dds", "", "Textures/specularLUT_POW36.dds", "objects/Crate/rock_n.dds"}, "Base");
    // A material with no textures makes create report an error, yet create still returns an
    // exporter.
    Material* bare = scene.material("bare", true, {});
    MaterialDrawRecord first;
    first.alphaMode = AlphaBlended;
    first.baseVertexIndex = 7;
    first.startIndex = 9;
    first.indexCount = 12;
    first.vertexCount = 5;
    first.boundsMin = Vector3(-1, -2, -3);
    first.boundsMax = Vector3(1, 2, 3);
    first.material = glass;
    MaterialDrawRecord second;
    second.material = bare;

    const auto exporter = MeshMaterialExporter::create({first, second});
    ASSERT_TRUE(exporter);
    // The lookup texture's entry is rewritten under Common\Textures with the case shown.
    EXPECT_EQ(exporter->getEntry(0).textures[2], "Common\\Textures\\SpecularLUT_pow36.dds");
    EXPECT_EQ(getExportErrorList(), ExportErrorList{"This mesh material bare has no valid textures 0 < 1"});

    VectorOutBuffer buffer;
    OutStream out(&buffer);
    exporter->write(out);
    testsupport::ByteReader in(buffer.bytes());
    // The material count comes first, then for each material its alpha mode, shader, technique and
    // textures.
    EXPECT_EQ(in.read<uint32_t>(), 2u);
    EXPECT_EQ(in.read<uint32_t>(), uint32_t(AlphaBlended));
    EXPECT_EQ(readText(in), "StaticMesh.fx");
    EXPECT_EQ(readText(in), "alpha_glass");  // an alpha-blended static material's technique
    EXPECT_EQ(in.read<int32_t>(), 4);
    EXPECT_EQ(readText(in), "rock.dds");
    // The empty slot is written as default.dds.
    EXPECT_EQ(readText(in), "default.dds");
    EXPECT_EQ(readText(in), "Common\\Textures\\SpecularLUT_pow36.dds");
    EXPECT_EQ(readText(in), "objects/Crate/rock_n.dds");
    // The base vertex comes next, then start index, index count and vertex count, then two zero
    // words the record leaves unset.
    EXPECT_EQ(in.read<int32_t>(), 7);
    for (uint32_t expected : {9u, 12u, 5u, 0u, 0u})
        EXPECT_EQ(in.read<uint32_t>(), expected);
    for (float expected : {-1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f})
        EXPECT_EQ(in.read<float>(), expected);
    // A default-constructed record is opaque.
    EXPECT_EQ(in.read<uint32_t>(), uint32_t(AlphaOpaque));
    EXPECT_EQ(readText(in), "StaticMesh.fx");
    EXPECT_EQ(readText(in), "Base");
    EXPECT_EQ(in.read<int32_t>(), 0);
    // Skips the second material's six range words and its 24 bytes of bounds.
    in.readString(4 * 6 + 24);
    EXPECT_EQ(in.remaining(), 0u);

    // The lookup texture is not listed; a bare name is listed under Textures/; texture
    // entries keep the material file's case.
    EXPECT_EQ(getExportManifest(), (ExportManifest{"Textures/rock.dds", "objects/Crate/rock_n.dds"}));
}

TEST(MeshMaterialExporter, SkinnedBlocksHaveNoAlphaModeNorBounds)
{
    testsupport::TempDir dir(true);
    // Skinned export writes no alpha mode before the shader and no bounds after the range words.
    setExportType(ExportType::SkinnedMesh);
    TestScene scene;
    MaterialDrawRecord record;
    record.material = scene.material("HumanSkin", true, {"skin.dds"});
    const auto exporter = MeshMaterialExporter::create({record});
    VectorOutBuffer buffer;
    OutStream out(&buffer);
    exporter->write(out);
    testsupport::ByteReader in(buffer.bytes());
    EXPECT_EQ(in.read<uint32_t>(), 1u);
    // The shader name is the same as for static meshes.
    EXPECT_EQ(readText(in), "StaticMesh.fx");
    EXPECT_EQ(readText(in), "HumanSkin");
    EXPECT_EQ(in.read<int32_t>(), 1);
    EXPECT_EQ(readText(in), "skin.dds");
    // Only the six range words remain.
    in.readString(4 * 6);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(MeshMaterialExporter, NoDrawRecordsNoExporter)
{
    testsupport::TempDir dir(true);
    clearExportErrorList();
    // An empty record list yields a null exporter and one error.
    EXPECT_FALSE(MeshMaterialExporter::create({}));
    EXPECT_EQ(getExportErrorList(), ExportErrorList{"This geometry has no materials"});
}
