/*
 * Renders sample files with the cookview program and checks the PNG against where the library says
 * the content should land. panelContentArea and panelProjection, the functions the renderer uses,
 * give each panel's expected pixels. Drawn pixels, meaning any that are not background, must lie
 * within the projected bounds, span most of them, and leave the margins empty. Further tests cover
 * one LOD under each view, collision meshes, a skeleton, lightmap samples and textures.
 */
#include "cookview/GameFile.h"
#include "cookview/Previews.h"
#include "cookview/tests/CookedSamples.h"
#include "cookview/tests/PngRead.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Passed as --size to every run and set in each PreviewOptions the checks build, so the test's
// projections match the program's. 160 lies between kMinPanelSize and kMaxPanelSize.
constexpr uint32_t kSize = 160;

struct PixelBox
{
    // The limits start inverted so the first add sets all of them; the limits of a box with count
    // 0 mean nothing.
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    size_t count = 0;

    void add(int x, int y)
    {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        ++count;
    }
};

// The pixels of the panel's content area that are not background.
PixelBox drawnPixels(const DecodedPng& png, const PanelArea& area)
{
    PixelBox box;
    // Only pixels exactly equal to kPreviewBackground count as empty, so any drawn shade, even a
    // dark one, is counted.
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (png.at(uint32_t(x), uint32_t(y)) != kPreviewBackground)
                box.add(x, y);
    return box;
}

// Outside every panel's content area only captions may be drawn: the margins above and
// beside the content stay background.
void expectMarginsEmpty(const DecodedPng& png, size_t panels, const std::string& name)
{
    PreviewOptions options;
    options.size = kSize;
    for (size_t p = 0; p < panels; ++p)
    {
        const PanelArea area = panelContentArea(p, options);
        // Each panel owns the columns from p * kSize up to (p + 1) * kSize, over the image's full
        // height.
        for (int y = 0; y < int(png.height); ++y)
            for (int x = int(p * kSize); x < int((p + 1) * kSize); ++x)
            {
                const bool content = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                // Rows below the content area hold the caption and are not checked. Rows above the
                // content and columns beside it must be background.
                const bool captionBand = y >= area.y + area.height;
                // ASSERT stops this check at the first wrong pixel, so a bad render reports a
                // single location.
                if (!content && !captionBand)
                    ASSERT_EQ(png.at(uint32_t(x), uint32_t(y)), kPreviewBackground) << name << " at " << x << "," << y;
            }
    }
}

DecodedPng renderWithProgram(const std::string& input, const std::vector<std::string>& more = {})
{
    testsupport::TempDir out;
    const std::string png = out.file("preview.png");
    // The run and the expectations both use kSize, so the image is kSize pixels per panel.
    std::vector<std::string> arguments = {input, "-o", png, "--size", std::to_string(kSize)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const testsupport::ProgramResult run = testsupport::runProgram("cookview", arguments);
    EXPECT_EQ(run.exitCode, 0) << input << "\n" << run.errors;
    DecodedPng decoded;
    EXPECT_TRUE(readPng(png, decoded)) << input;
    return decoded;
}

// Each 3D panel's drawn pixels fill the projection of the box it shows, within a pixel
// or two, and none lies outside it.
void expectPanelsFillBoxes(const DecodedPng& png, const PreviewScene& scene,
                           const std::vector<std::array<Vector3, 2>>& boxes, const std::string& name)
{
    PreviewOptions options;
    options.size = kSize;
    // Panels sit side by side, one per box and each kSize square, so the image is kSize *
    // boxes.size() wide and kSize tall.
    ASSERT_EQ(png.width, kSize * boxes.size()) << name;
    ASSERT_EQ(png.height, kSize) << name;
    // PNG colour type 2 is truecolour RGB with no alpha channel.
    EXPECT_EQ(png.colourType, 2) << name << ": an RGB PNG without alpha";
    for (size_t p = 0; p < boxes.size(); ++p)
    {
        // The whole scene is passed, not just this box, because the projection is fitted to the
        // bounds of every 3D panel together.
        const PanelProjection projection = panelProjection(scene, p, options);
        PixelBox expected;
        for (int corner = 0; corner < 8; ++corner)
        {
            // Bits 0, 1 and 2 of corner choose max or min on x, y and z. For example, corner 5
            // (binary 101) is (max.x, min.y, max.z).
            const Vector3 point((corner & 1) ? boxes[p][1].x : boxes[p][0].x, (corner & 2) ? boxes[p][1].y : boxes[p][0].y,
                                (corner & 4) ? boxes[p][1].z : boxes[p][0].z);
            const Vector3 pixel = projection.project(point);
            // Flooring turns a projected position into the index of the pixel it falls in.
            expected.add(int(std::floor(pixel.x)), int(std::floor(pixel.y)));
        }
        const PixelBox drawn = drawnPixels(png, panelContentArea(p, options));
        ASSERT_GT(drawn.count, 0u) << name << " panel " << p << " is empty";
        // Drawn pixels may lie at most one pixel beyond the projected corners on each side.
        EXPECT_GE(drawn.minX, expected.minX - 1) << name << " panel " << p;
        EXPECT_LE(drawn.maxX, expected.maxX + 1) << name << " panel " << p;
        EXPECT_GE(drawn.minY, expected.minY - 1) << name << " panel " << p;
        EXPECT_LE(drawn.maxY, expected.maxY + 1) << name << " panel " << p;
        // The projected box of a solid is spanned by its silhouette in each direction.
        const int spanX = expected.maxX - expected.minX;
        const int spanY = expected.maxY - expected.minY;
        // Example: a projected box 100 pixels wide must be drawn at least 100 * 7 / 10 - 2 = 68
        // pixels wide, so an empty or shrunken drawing fails.
        EXPECT_GE(drawn.maxX - drawn.minX, spanX * 7 / 10 - 2) << name << " panel " << p;
        EXPECT_GE(drawn.maxY - drawn.minY, spanY * 7 / 10 - 2) << name << " panel " << p;
    }
    expectMarginsEmpty(png, boxes.size(), name);
}

} // namespace

TEST(CookViewRender, SampleMeshesShowEachLodWithinItsProjectedBounds)
{
    struct Case
    {
        const char* sample;
        const char* file;
        size_t lods;
    };
    const Case cases[] = {
        {"crate", "meshes/crate.staticmesh", 2},
        {"jeep", "meshes/jeep.bundledmesh", 2},
        {"soldier", "meshes/soldier.skinnedmesh", 1},
    };
    for (const Case& c : cases)
    {
        const std::string path = cookedSample(c.sample, c.file);
        CookedMesh mesh;
        std::string error;
        ASSERT_TRUE(loadMeshFile(path, mesh, error)) << error;
        // Each sample's geom 0 has the stated number of LODs, and so the preview has that many
        // panels.
        ASSERT_EQ(mesh.geoms.at(0).size(), c.lods) << c.sample;
        TextureLookup textures(path);
        PreviewScene scene;
        // nullopt asks for every LOD, one panel each, to match the program run without --lod.
        ASSERT_TRUE(meshPreview(mesh, 0, std::nullopt, textures, scene, error)) << error;
        std::vector<std::array<Vector3, 2>> boxes;
        for (const CookedLod& lod : mesh.geoms[0])
            boxes.push_back({lod.boundsMin, lod.boundsMax});
        // The expectations use PreviewOptions' default view, Iso, so the program's default view
        // must give the same projection. For the crate, the captions read "LOD0 24 TRIS" and "LOD1
        // 12 TRIS".
        expectPanelsFillBoxes(renderWithProgram(path), scene, boxes, c.sample);
        // Each LOD's caption states its triangle count.
        for (size_t l = 0; l < c.lods; ++l)
            EXPECT_EQ(scene.panels[l].caption,
                      "LOD" + std::to_string(l) + " " + std::to_string(mesh.triangleCount(0, l)) + " TRIS");
    }
}

TEST(CookViewRender, OneLodAndEveryViewStayWithinBounds)
{
    const std::string path = cookedSample("crate", "meshes/crate.staticmesh");
    CookedMesh mesh;
    std::string error;
    ASSERT_TRUE(loadMeshFile(path, mesh, error)) << error;
    TextureLookup textures(path);
    PreviewScene scene;
    // Only LOD 1 is shown, so the scene has one panel and its bounds alone fit the projection.
    ASSERT_TRUE(meshPreview(mesh, 0, size_t(1), textures, scene, error)) << error;
    const CookedLod& lod = mesh.geoms[0][1];
    for (const char* view : {"front", "side", "top", "iso"})
    {
        PreviewOptions options;
        options.size = kSize;
        std::string viewName = view;
        const DecodedPng png = renderWithProgram(path, {"--lod", "1", "--view", view});
        // The projection the renderer used for this view.
        const std::pair<const char*, ViewDirection> views[] = {
            {"front", ViewDirection::Front}, {"side", ViewDirection::Side}, {"top", ViewDirection::Top}, {"iso", ViewDirection::Iso}};
        // Maps the --view name to its ViewDirection, so the expected projection uses the same view
        // as the run.
        for (const auto& [name, direction] : views)
            if (viewName == name)
                options.view = direction;
        PreviewScene oriented = scene;
        const PanelProjection projection = panelProjection(oriented, 0, options);
        PixelBox expected;
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3 pixel = projection.project(Vector3((corner & 1) ? lod.boundsMax.x : lod.boundsMin.x,
                                                             (corner & 2) ? lod.boundsMax.y : lod.boundsMin.y,
                                                             (corner & 4) ? lod.boundsMax.z : lod.boundsMin.z));
            expected.add(int(std::floor(pixel.x)), int(std::floor(pixel.y)));
        }
        // One LOD gives one panel, so the image is a single panel wide.
        ASSERT_EQ(png.width, kSize) << view;
        const PixelBox drawn = drawnPixels(png, panelContentArea(0, options));
        ASSERT_GT(drawn.count, 0u) << view;
        // Only the bounds are checked here, not how much of them is filled.
        EXPECT_GE(drawn.minX, expected.minX - 1) << view;
        EXPECT_LE(drawn.maxX, expected.maxX + 1) << view;
        EXPECT_GE(drawn.minY, expected.minY - 1) << view;
        EXPECT_LE(drawn.maxY, expected.maxY + 1) << view;
    }
}

TEST(CookViewRender, CollisionMeshSkeletonAndSamplesShowTheirContent)
{
    // The crate's collision mesh: faces within the box the file stores.
    const std::string collisionPath = cookedSample("crate", "meshes/crate.collisionmesh");
    CollisionFileContents collision;
    std::string error;
    ASSERT_TRUE(loadCollisionFile(collisionPath, collision, error)) << error;
    PreviewScene collisionScene;
    ASSERT_TRUE(collisionPreview(collision, 0, false, collisionScene, error)) << error;
    std::vector<std::array<Vector3, 2>> boxes;
    // Takes geom 0 of each slot; the crate has exactly one mesh there in total, hence one panel
    // and one box.
    for (const auto& slot : collision.records)
        for (const CollisionFileMesh& mesh : slot.at(0))
            boxes.push_back({mesh.boxMin, mesh.boxMax});
    ASSERT_EQ(boxes.size(), 1u);
    expectPanelsFillBoxes(renderWithProgram(collisionPath), collisionScene, boxes, "crate collision");
    // Colouring by leaf changes only the colours, so the same scene's projection and box apply.
    expectPanelsFillBoxes(renderWithProgram(collisionPath, {"--leaves"}), collisionScene, boxes, "crate collision leaves");

    // The biped's skeleton: joints and bones within the box of its joints.
    const std::string skeletonPath = cookedSample("biped", "biped.ske");
    std::vector<SkeletonFileBone> bones;
    ASSERT_TRUE(loadSkeletonFile(skeletonPath, bones, error)) << error;
    ASSERT_EQ(bones.size(), 7u);
    const PreviewScene skeletonScene = skeletonPreview(bones);
    // The lines run between joints, so the bounds of the joints cover everything drawn.
    const std::optional<std::array<Vector3, 2>> joints = sceneBounds(skeletonScene);
    ASSERT_TRUE(joints);
    expectPanelsFillBoxes(renderWithProgram(skeletonPath), skeletonScene, {*joints}, "biped skeleton");

    // The crate's lightmap samples: the covered texels, drawn within the panel, with
    // island borders in white and samples of no triangle dark.
    const std::filesystem::path meshes = cookedSamplesRoot() / "rawdata/crate/meshes";
    size_t sampleFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(meshes))
    {
        // Sample files have extensions beginning ".samp", such as ".samp_00"; other files in the
        // folder are skipped.
        if (entry.path().extension().string().rfind(".samp", 0) != 0)
            continue;
        ++sampleFiles;
        const DecodedPng png = renderWithProgram(entry.path().string());
        ASSERT_EQ(png.width, kSize);
        PreviewOptions options;
        options.size = kSize;
        const PixelBox drawn = drawnPixels(png, panelContentArea(0, options));
        // There must be more drawn pixels than one row of the panel holds, that is, more than 160.
        EXPECT_GT(drawn.count, size_t(kSize)) << entry.path();
        size_t white = 0;
        // Counted over the whole image. Captions use kCaptionColour, 0xF0F0F0, so they do not add
        // to this count.
        for (uint32_t pixel : png.pixels)
            white += pixel == 0xFFFFFF;
        EXPECT_GT(white, 0u) << entry.path() << ": no island border";
        expectMarginsEmpty(png, 1, entry.path().string());
    }
    // The crate's mesh has two LODs and one sample file per LOD.
    EXPECT_GE(sampleFiles, 2u) << "one sample file per LOD";
}

TEST(CookViewRender, TexturesShowAsOpaqueImages)
{
    PreviewOptions options;
    options.size = kSize;
    const PanelArea area = panelContentArea(0, options);
    // The soldier's normal map (DDS) fills the content area's height, being square.
    const DecodedPng map = renderWithProgram(cookedSample("soldier", "Textures/soldier_n.dds"));
    const PixelBox drawn = drawnPixels(map, area);
    // The drawn rows span the content area's full height, so the square image is scaled to that
    // height.
    EXPECT_EQ(drawn.maxY - drawn.minY + 1, area.height);
    // The crate's uvs.tga stores alpha 0; its red edges still show.
    const DecodedPng uvs = renderWithProgram(cookedSample("crate", "uvs.tga"));
    size_t red = 0;
    // Pure red pixels show that the colour channels are drawn even though the stored alpha is 0.
    for (uint32_t pixel : uvs.pixels)
        red += pixel == 0xFF0000;
    EXPECT_GT(red, 0u);
}
