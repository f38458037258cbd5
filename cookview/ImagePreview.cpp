/*
 * Builds single-panel preview scenes. A lightmap sample file becomes an image where each covered
 * lumel takes its triangle's palette colour, shaded by its normal, and lumels on an island edge
 * are drawn white. A texture image is shown unchanged, captioned with its size.
 */
#include "cookview/Previews.h"

#include <cmath>

namespace
{

constexpr uint32_t kNoSample = 0x141414;
constexpr uint32_t kIslandBorder = 0xFFFFFF;

uint32_t lit(uint32_t colour, const Vector3& normal)
{
    // A light from above and in front, so faces of each axis differ.
    const float length = normal.length();
    // The absolute dot product makes both windings shade alike, and the division keeps facing
    // below 1. A zero-length normal counts as fully facing, and a non-finite result falls back to
    // factor 1, so brightness runs from 0.45 up to just under 1.
    const float facing = length > 0 ? std::fabs(normal.dot(Vector3(0.3f, 0.8f, -0.5f))) / (length * 1.0488f) : 1.0f;
    const float factor = std::isfinite(facing) ? 0.45f + 0.55f * facing : 1.0f;
    auto channel = [&](int shift) { return uint32_t(float((colour >> shift) & 0xFF) * factor) << shift; };
    return channel(16) | channel(8) | channel(0);
}

} // namespace

PreviewScene samplePreview(const SampleFileContents& file)
{
    TextureImage image(file.width, file.height, kNoSample);
    // Neighbours outside the image count as uncovered, so covered lumels on the image edge always
    // draw as border.
    auto covered = [&](int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < int64_t(file.width) && y < int64_t(file.height) &&
               file.samples[size_t(y) * file.width + size_t(x)].triangle >= 0;
    };
    for (uint32_t y = 0; y < file.height; ++y)
        for (uint32_t x = 0; x < file.width; ++x)
        {
            const LumelSample& sample = file.samples[size_t(y) * file.width + x];
            if (sample.triangle < 0)
                continue;
            // A covered lumel with any uncovered 4-neighbour is border; a lone covered lumel is
            // therefore entirely white.
            const bool border = !covered(int64_t(x) - 1, y) || !covered(int64_t(x) + 1, y) || !covered(x, int64_t(y) - 1) ||
                                !covered(x, int64_t(y) + 1);
            image.at(x, y) = border ? kIslandBorder : lit(paletteColour(uint32_t(sample.triangle)), sample.normal);
        }
    PreviewPanel panel;
    panel.caption = std::to_string(file.width) + "X" + std::to_string(file.height) + " " +
                    std::to_string(file.triangles.size()) + " TRIS";
    panel.image = std::move(image);
    PreviewScene scene;
    scene.panels.push_back(std::move(panel));
    return scene;
}

PreviewScene texturePreview(const TextureImage& image)
{
    PreviewPanel panel;
    panel.caption = std::to_string(image.width) + "X" + std::to_string(image.height);
    panel.image = image;
    PreviewScene scene;
    scene.panels.push_back(std::move(panel));
    return scene;
}
