/*
 * Drives the conversion of a skinned mesh's tangent-space normal maps to object space and checks
 * the files, texture entries, log and error list it produces. NormalMapScene puts a scene path in
 * a temporary folder with a Textures subfolder. It collects one quad per material into shared
 * vertex and index lists, with matching draw records. materials() and mesh() then feed
 * transformNormalMaps, or a TransformNormalMap used directly. A successful conversion leaves
 * _beforeOL.dds and _os.dds files beside the source and renames the material's second texture
 * entry. The failure cases check that the entry keeps its name.
 */
#include "export/mesh/TransformNormalMap.h"

#include "export/context/ExportErrorList.h"
#include "export/mesh/MeshMaterialExporter.h"
#include "export/tangent/NormalEncoding.h"
#include "export/tangent/tests/NormalMapImages.h"
#include "foundation/testing/TestSupport.h"
#include "platform/graphics/TextureFile.h"
#include "platform/graphics/tests/ImageMagick.h"
#include "scene/testing/MeshTestScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

using namespace normalmaptest;

namespace
{

namespace fs = std::filesystem;

// A skinned LOD on disk: the scene path, its "Textures/" folder and, per material, a quad
// in texture space with the object-space frame.
class NormalMapScene
{
public:
    // folder: the textures folder as the scene tree spells it.
    explicit NormalMapScene(std::string folder = "Textures") : m_folder(std::move(folder))
    {
        // The folder is made up front so maps can be written before any material is added.
        fs::create_directories(m_dir.path() / m_folder);
    }

    std::string texturePath(const std::string& name) const { return m_dir.file(m_folder + "/" + name); }
    std::string scenePath() const { return m_dir.file("soldier.scene"); }

    void writeMap(const std::string& name, const TextureImage& image) const
    {
        std::string error;
        ASSERT_TRUE(saveTexture(texturePath(name), image, error)) << error;
    }

    // A material whose triangles cover u0 .. u1 of the whole height.
    void addMaterial(const std::string& name, const std::vector<std::string>& textures, float u0 = 0, float u1 = 1)
    {
        MaterialDrawRecord record;
        record.material = m_scene.material(name, true, textures);
        // Each quad's indices run 0..3 relative to its own base vertex and start where the
        // previous material's indices end, so no two materials share vertices.
        record.baseVertexIndex = int32_t(m_vertices.size());
        record.startIndex = int32_t(m_indices.size());
        record.indexCount = 6;
        record.vertexCount = 4;
        // UVs span u0..u1 across the full height v 0..1. The +z normal and +y binormal give every
        // vertex the same frame.
        for (const Vector2 uv : {Vector2(u0, 0), Vector2(u1, 0), Vector2(u0, 1), Vector2(u1, 1)})
        {
            ExportVertex vertex;
            vertex.normal = Vector3(0, 0, 1);
            vertex.binormal = Vector3(0, 1, 0);
            vertex.uv[0] = uv;
            m_vertices.push_back(vertex);
        }
        // Two triangles, 0-1-2 and 2-1-3, cover the quad.
        m_indices.insert(m_indices.end(), {0, 1, 2, 2, 1, 3});
        m_records.push_back(record);
    }

    // Returned by reference so a test can alter a record before calling materials().
    std::vector<MaterialDrawRecord>& records() { return m_records; }

    // Each call builds a new exporter from the records as they are at that moment.
    std::unique_ptr<MeshMaterialExporter> materials() const { return MeshMaterialExporter::create(m_records); }

    NormalMapMesh mesh() const { return {m_vertices, m_indices, 4, scenePath()}; }

    // Holds file names only, as a set, so a test can require exactly which files the folder holds.
    std::set<std::string> textureFiles() const
    {
        std::set<std::string> names;
        for (const auto& file : fs::directory_iterator(m_dir.path() / m_folder))
            names.insert(file.path().filename().string());
        return names;
    }

    std::string log() const { return testsupport::readFileText(m_dir.file("Log.txt")); }

private:
    testsupport::TempDir m_dir{true};
    std::string m_folder;
    TestScene m_scene;
    std::vector<ExportVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<MaterialDrawRecord> m_records;
};

TextureImage loaded(const std::string& path)
{
    TextureImage image;
    std::string error;
    EXPECT_TRUE(loadTexture(path, image, error)) << error;
    return image;
}

// Index 1 is the normal-map slot. "-" marks a material with fewer than two textures, as distinct
// from an empty entry.
std::vector<std::string> secondTextures(const MeshMaterialExporter& materials)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < materials.getEntryCount(); ++i)
    {
        const auto& textures = materials.getEntry(i).textures;
        names.push_back(textures.size() > 1 ? textures[1] : "-");
    }
    return names;
}

// The start of most failure cases: one material "Body" whose normal map is a small kit_n.dds.
void addBody(NormalMapScene& scene)
{
    scene.writeMap("kit_n.dds", paintedMap(4, 4));
    scene.addMaterial("Body", {"kit_c.dds", "kit_n.dds"});
}

// Body's entry still names the tangent-space map and no file was written.
void expectBodyUnchanged(const NormalMapScene& scene, const MeshMaterialExporter& materials)
{
    EXPECT_EQ(secondTextures(materials), std::vector<std::string>{"kit_n.dds"});
    // Only the source map is present, with no _beforeOL or _os file.
    EXPECT_EQ(scene.textureFiles(), std::set<std::string>{"kit_n.dds"});
}

} // namespace

TEST(TransformNormalMap, TwoMaterialsSharingAMapMakeOneResultAndBothAreRenamed)
{
    NormalMapScene scene;
    const TextureImage map = paintedMap(8, 4);
    scene.writeMap("kit_n.dds", map);
    // Two spellings of the same map, with different folders and separators. Each material covers
    // one half of the map.
    scene.addMaterial("Body", {"Textures/kit_c.dds", "Textures\\kit_n.dds"}, 0, 0.5f);
    scene.addMaterial("Head", {"kit_c.dds", "Objects/kit_n.dds"}, 0.5f, 1);
    const auto materials = scene.materials();

    transformNormalMaps(scene.mesh(), *materials, 0);

    // Each entry keeps its own folder, written with forward slashes, and only its file name gains
    // _os.
    EXPECT_EQ(secondTextures(*materials), (std::vector<std::string>{"Textures/kit_n_os.dds", "Objects/kit_n_os.dds"}));
    EXPECT_EQ(materials->getEntry(0).textures[0], "Textures/kit_c.dds");
    // One shared source gives a single pair of output files.
    EXPECT_EQ(scene.textureFiles(), (std::set<std::string>{"kit_n.dds", "kit_n_beforeOL.dds", "kit_n_os.dds"}));
    // The frame is object space, so both halves reproduce the map.
    const std::string converted = scene.texturePath("kit_n_os.dds");
    const TextureImage result = loaded(converted);
    expectTexelsNear(result, map);
    // The two halves cover every texel, so outlining changes nothing and both files match.
    EXPECT_EQ(loaded(scene.texturePath("kit_n_beforeOL.dds")).pixels, result.pixels);

    // An uncompressed A8R8G8B8 file that ImageMagick reads as we wrote it.
    const std::vector<uint8_t> bytes = testsupport::readFileBytes(converted);
    testsupport::ByteReader in(bytes);
    EXPECT_EQ(in.readString(4), "DDS ");
    // 124 is the DDS header size that follows the four-byte magic.
    EXPECT_EQ(in.read<uint32_t>(), 124u);
    in.read<uint32_t>();  // flags
    EXPECT_EQ(in.read<uint32_t>(), 4u);  // height
    EXPECT_EQ(in.read<uint32_t>(), 8u);  // width
    // 128 header bytes plus 4 bytes for each of the 8 x 4 texels, so nothing is compressed.
    ASSERT_EQ(bytes.size(), 128u + 8 * 4 * 4);
    const std::string raw = scene.texturePath("pixels.rgba");
    // ImageMagick decodes the file on its own into raw 8-bit RGBA for comparison.
    ASSERT_TRUE(imagemagick::convert(converted + " -depth 8 rgba:" + raw));
    const std::vector<uint8_t> rgba = testsupport::readFileBytes(raw);
    ASSERT_EQ(rgba.size(), result.pixels.size() * 4);
    for (size_t i = 0; i < result.pixels.size(); ++i)
    {
        // Pixels are packed as ARGB: alpha in bits 24-31, red in 16-23, green in 8-15 and blue in
        // 0-7. The raw file stores them as R, G, B, A.
        const uint32_t argb = result.pixels[i];
        EXPECT_EQ(rgba[i * 4], uint8_t(argb >> 16));
        EXPECT_EQ(rgba[i * 4 + 1], uint8_t(argb >> 8));
        EXPECT_EQ(rgba[i * 4 + 2], uint8_t(argb));
        EXPECT_EQ(rgba[i * 4 + 3], uint8_t(argb >> 24));
    }

    const std::string log = scene.log();
    // Each stage must appear as a line with the Info: prefix.
    for (const char* line : {"Begin TransformNormalMap::initContext()", "Success TransformNormalMap::initContext()",
                             "Begin TransformNormalMap::convertSkinnedMesh", "3D Data created",
                             "Beginning Pass 0 (conversion)", "Beginning Pass 1 (outlining)", "Ended effect",
                             "End TransformNormalMap::convertSkinnedMesh"})
        EXPECT_NE(log.find(std::string("Info: ") + line), std::string::npos) << line;
}

TEST(TransformNormalMap, OutlinePassFillsTwoTexelsBeyondTheDrawnArea)
{
    NormalMapScene scene;
    scene.writeMap("kit_n.dds", paintedMap(8, 2));
    // The material covers u 0..0.5 of an 8-texel-wide map, so columns 0-3 are drawn.
    scene.addMaterial("Body", {"kit_c.dds", "kit_n.dds"}, 0, 0.5f);
    const auto materials = scene.materials();

    transformNormalMaps(scene.mesh(), *materials, 0);

    const TextureImage before = loaded(scene.texturePath("kit_n_beforeOL.dds"));
    const TextureImage after = loaded(scene.texturePath("kit_n_os.dds"));
    ASSERT_EQ(after.pixels.size(), 16u);
    for (uint32_t y = 0; y < 2; ++y)
    {
        for (uint32_t x = 0; x < 8; ++x)
        {
            // Before outlining only columns 0-3 are drawn. After it, columns 4 and 5 are filled as
            // well, columns 6 and 7 stay empty, and the drawn texels keep their values.
            EXPECT_EQ(isDrawnTexel(before.at(x, y)), x < 4) << x << "," << y;
            if (x < 4)
            {
                EXPECT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
            }
            EXPECT_EQ(isDrawnTexel(after.at(x, y)), x < 6) << x << "," << y;
        }
    }
    // The first filled column takes its drawn neighbours' direction.
    Vector3 sum = decodeNormal(unpackTexel(before.at(3, 0))) + decodeNormal(unpackTexel(before.at(3, 1)));
    sum.normalize();
    EXPECT_EQ(after.at(4, 0), encodeNormal(sum));
}

// A map that cannot be found is a warning and an error-list entry naming the material
// and the path; that material keeps its tangent-space map, the others are converted.
TEST(TransformNormalMap, MissingSourceMapIsReportedAndTheOthersAreConverted)
{
    NormalMapScene scene;
    addBody(scene);
    // head_n.dds is never written, so Head's source cannot be read.
    scene.addMaterial("Head", {"kit_c.dds", "head_n.dds"});
    const auto materials = scene.materials();
    // Cleared after create, so the comparison sees only what the conversion reports.
    clearExportErrorList();

    transformNormalMaps(scene.mesh(), *materials, 0);

    EXPECT_EQ(secondTextures(*materials), (std::vector<std::string>{"kit_n_os.dds", "head_n.dds"}));
    EXPECT_EQ(scene.textureFiles(), (std::set<std::string>{"kit_n.dds", "kit_n_beforeOL.dds", "kit_n_os.dds"}));
    // The message carries the full source path resolved from the scene path.
    const std::string text = "Normal map " + scene.texturePath("head_n.dds") +
                             " of material Head cannot be read; it is not converted to object space";
    EXPECT_EQ(getExportErrorList(), ExportErrorList{text});
    // The same text is logged as a warning line ending in CR LF.
    EXPECT_NE(scene.log().find("Warning: " + text + "\r\n"), std::string::npos) << scene.log();
}

// Scene trees made where case does not matter spell the folder either way; the entries
// keep the name the system forms, the converted map lies beside its source.
TEST(TransformNormalMap, SourceMapsAreFoundWhateverTheCaseOfTheirFolder)
{
    // Each spelling gets a fresh scene, while the entry always spells the folder Textures.
    for (const char* folder : {"Textures", "textures", "TEXTURES"})
    {
        NormalMapScene scene(folder);
        scene.writeMap("kit_n.dds", paintedMap(4, 4));
        scene.addMaterial("Body", {"kit_c.dds", "Textures\\kit_n.dds"});
        const auto materials = scene.materials();
        clearExportErrorList();

        transformNormalMaps(scene.mesh(), *materials, 0);

        EXPECT_EQ(secondTextures(*materials), std::vector<std::string>{"Textures/kit_n_os.dds"}) << folder;
        // The output lies in the folder that holds the source, whatever its case.
        EXPECT_EQ(scene.textureFiles(), (std::set<std::string>{"kit_n.dds", "kit_n_beforeOL.dds", "kit_n_os.dds"}))
            << folder;
        EXPECT_TRUE(getExportErrorList().empty()) << folder;
    }
}

TEST(TransformNormalMap, OtherLodsOnlyRenameTheirEntries)
{
    NormalMapScene scene;
    scene.writeMap("kit_n.dds", paintedMap(4, 4));
    scene.addMaterial("Body", {"kit_c.dds", "Textures\\kit_n.dds"});
    const auto materials = scene.materials();

    // For LOD 1 the entries are renamed, but no file is written and no context is initialised, as
    // the missing initContext log line shows.
    transformNormalMaps(scene.mesh(), *materials, 1);

    EXPECT_EQ(secondTextures(*materials), std::vector<std::string>{"Textures/kit_n_os.dds"});
    EXPECT_EQ(scene.textureFiles(), std::set<std::string>{"kit_n.dds"});
    EXPECT_EQ(scene.log().find("initContext"), std::string::npos);
}

TEST(TransformNormalMap, TangentMaterialsAndEntriesWithoutANormalMapAreLeftAlone)
{
    for (const int lod : {0, 1})
    {
        NormalMapScene scene;
        scene.writeMap("kit_n.dds", paintedMap(4, 4));
        // The tangent material's map does not exist: it is never read.
        scene.addMaterial("Vest_Tangent", {"kit_c.dds", "vest_n.dds"});
        // Body covers only the left half.
        scene.addMaterial("Body", {"kit_c.dds", "kit_n.dds"}, 0, 0.5f);
        scene.addMaterial("Strap", {"kit_c.dds"});
        scene.addMaterial("Buckle", {"kit_c.dds", ""});
        scene.addMaterial("Bare", {});
        const auto materials = scene.materials();

        transformNormalMaps(scene.mesh(), *materials, lod);

        // Vest_Tangent keeps its entry, Strap and Bare have no second texture, and Buckle's empty
        // entry stays empty. Only Body is renamed, for both LODs.
        EXPECT_EQ(secondTextures(*materials),
                  (std::vector<std::string>{"vest_n.dds", "kit_n_os.dds", "-", "", "-"})) << "LOD " << lod;
        // The converted map is written only for LOD 0.
        EXPECT_EQ(scene.textureFiles().count("kit_n_os.dds"), lod == 0 ? 1u : 0u);
    }
}

TEST(TransformNormalMap, DrawRangeOutsideTheMeshAbortsWithoutChanges)
{
    NormalMapScene scene;
    addBody(scene);
    // Nine indices from start 0 reach past the six in the list.
    scene.records()[0].indexCount = 9;
    const auto materials = scene.materials();

    // Used directly here in the order initContext, convertSkinnedMesh, releaseContext.
    TransformNormalMap transform;
    ASSERT_TRUE(transform.initContext());
    // The range check fails before any file is written or any entry changes.
    EXPECT_FALSE(transform.convertSkinnedMesh(scene.mesh(), *materials));
    transform.releaseContext();

    expectBodyUnchanged(scene, *materials);
    EXPECT_NE(scene.log().find("Info: Transformnormalmap error: material Body: index range beyond the index list"),
              std::string::npos);
}

TEST(TransformNormalMap, ConversionFailsWithoutContextOrMeshData)
{
    NormalMapScene scene;
    addBody(scene);
    const auto materials = scene.materials();

    TransformNormalMap transform;
    // Without initContext the conversion fails.
    EXPECT_FALSE(transform.convertSkinnedMesh(scene.mesh(), *materials));
    ASSERT_TRUE(transform.initContext());
    NormalMapMesh empty = scene.mesh();
    // With a context but no indices, it fails as well.
    empty.indices = {};
    EXPECT_FALSE(transform.convertSkinnedMesh(empty, *materials));
    expectBodyUnchanged(scene, *materials);
}

TEST(TransformNormalMap, FailedSaveKeepsThatMapsEntries)
{
    NormalMapScene scene;
    scene.writeMap("kit_n.dds", paintedMap(4, 4));
    scene.writeMap("head_n.dds", paintedMap(4, 4));
    // A directory where the converted file should go.
    fs::create_directories(scene.texturePath("head_n_os.dds"));
    scene.addMaterial("Body", {"kit_c.dds", "kit_n.dds"});
    scene.addMaterial("Head", {"kit_c.dds", "head_n.dds"});
    const auto materials = scene.materials();

    transformNormalMaps(scene.mesh(), *materials, 0);

    // Body is still converted. Only Head, whose save failed, keeps its tangent-space entry.
    EXPECT_EQ(secondTextures(*materials), (std::vector<std::string>{"kit_n_os.dds", "head_n.dds"}));
    EXPECT_NE(scene.log().find("Info: Failed to save converted texture " + scene.texturePath("head_n_os.dds") +
                               " to disk."),
              std::string::npos);
}

TEST(TransformNormalMap, MapsWiderThanTheDeviceTakesAreRefused)
{
    NormalMapScene scene;
    // A map one texel wider than the 8192 limit named in the log, so it is refused and nothing is
    // written.
    scene.writeMap("kit_n.dds", TextureImage(8193, 1, encodeNormal(Vector3(0, 0, 1))));
    scene.addMaterial("Body", {"kit_c.dds", "kit_n.dds"});
    const auto materials = scene.materials();

    transformNormalMaps(scene.mesh(), *materials, 0);

    expectBodyUnchanged(scene, *materials);
    EXPECT_NE(scene.log().find("8193 x 1 texels, more than 8192 on a side"), std::string::npos);
}
