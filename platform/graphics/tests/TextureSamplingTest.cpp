#include "platform/graphics/TextureSampling.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// A 4 x 2 image whose red channel counts the texels 0, 10, 20, ... row by row.
TextureImage countingImage()
{
    TextureImage image(4, 2);
    for (uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | (i * 10) << 16 | 0x80u << 8 | 0xFFu;
    return image;
}

} // namespace

TEST(TextureSampling, UnpacksChannelsInRgbaOrder)
{
    const TexelColor c = unpackTexel(0x80FF3300u);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 0x80 / 255.0f);
}

TEST(TextureSampling, FiltersBetweenCentresAndWrapsAtTheBorders)
{
    const TextureImage image = countingImage();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float u;
        float v;
        float red;  // times 255
    } cases[] = {
        {0.125f, 0.25f, 0},      // texel (0, 0)'s centre
        {0.625f, 0.75f, 60},     // texel (2, 1)'s centre
        {0.25f, 0.25f, 5},       // halfway between texels 0 and 1
        {0.125f, 0.5f, 20},      // halfway between rows
        {1.125f, -0.75f, 0},     // whole turns wrap to texel (0, 0)
        {0.0f, 0.25f, 15},       // the left border blends texel 3 and texel 0
        {0.5f, 0.0f, 35},        // the top border blends rows 1 and 0 of texels 1 and 2
        {nan, 0.25f, 15},        // read as u = 0
    };
    for (const auto& c : cases)
    {
        const TexelColor sample = sampleTexture(image, c.u, c.v);
        EXPECT_NEAR(sample[0] * 255.0f, c.red, 1e-3f) << c.u << ", " << c.v;
        EXPECT_NEAR(sample[1], 128 / 255.0f, 1e-6f);
        EXPECT_NEAR(sample[3], 1.0f, 1e-6f);
    }
    EXPECT_EQ(sampleTexture(TextureImage(), 0.5f, 0.5f), TexelColor{});
}
