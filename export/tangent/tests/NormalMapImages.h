#pragma once

// Normal maps for the conversion tests.

#include "export/tangent/NormalEncoding.h"
#include "platform/graphics/TextureImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace normalmaptest
{

// A tangent-space map of unit normals leaning every way, as artists paint them.
inline TextureImage paintedMap(uint32_t width, uint32_t height)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> lean(-0.7f, 0.7f);
    TextureImage map(width, height);
    for (uint32_t& texel : map.pixels)
    {
        Vector3 n(lean(random), lean(random), 1.0f);
        n.normalize();
        texel = encodeNormal(n);
    }
    return map;
}

// Every channel of every texel within one step of the expected texel's: a stored normal
// is rarely unit length, and making it so may move a channel by one.
inline void expectTexelsNear(const TextureImage& actual, const TextureImage& expected)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.pixels.size(), expected.pixels.size());
    for (size_t i = 0; i < actual.pixels.size(); ++i)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            const int a = int(actual.pixels[i] >> shift & 0xFF);
            const int e = int(expected.pixels[i] >> shift & 0xFF);
            ASSERT_LE(std::abs(a - e), 1) << "texel " << i << " bits " << shift;
        }
    }
}

} // namespace normalmaptest
