#include "platform/graphics/TextureSampling.h"

#include <cmath>

namespace
{

constexpr double kCentreTolerance = 1.0 / 4096;

// The texel index and the weight of the next texel for a continuous texel position,
// wrapped into 0 .. size - 1.
struct WrappedTap
{
    uint32_t first = 0;
    uint32_t second = 0;
    double weight = 0;  // of the second texel
};

WrappedTap wrappedTap(double coordinate, uint32_t size)
{
    if (!std::isfinite(coordinate))
        coordinate = 0;
    // Texel centres lie at half-texel positions.
    double position = coordinate * size - 0.5;
    // A coordinate given in float lands a rounding error away from the centre it means.
    const double nearest = std::round(position);
    if (std::fabs(position - nearest) < kCentreTolerance)
        position = nearest;
    const double base = std::floor(position);
    double wrapped = std::fmod(base, double(size));
    if (wrapped < 0)
        wrapped += size;
    WrappedTap tap;
    tap.first = uint32_t(wrapped) % size;
    tap.second = (tap.first + 1) % size;
    tap.weight = position - base;
    return tap;
}

} // namespace

TexelColor unpackTexel(uint32_t argb)
{
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
            float(argb >> 24) / 255.0f};
}

TexelColor sampleTexture(const TextureImage& image, float u, float v)
{
    if (image.width == 0 || image.height == 0 || image.pixels.size() < size_t(image.width) * image.height)
        return {};
    const WrappedTap tx = wrappedTap(u, image.width);
    const WrappedTap ty = wrappedTap(v, image.height);
    if (tx.weight == 0 && ty.weight == 0)
        return unpackTexel(image.at(tx.first, ty.first));
    const TexelColor c00 = unpackTexel(image.at(tx.first, ty.first));
    const TexelColor c10 = unpackTexel(image.at(tx.second, ty.first));
    const TexelColor c01 = unpackTexel(image.at(tx.first, ty.second));
    const TexelColor c11 = unpackTexel(image.at(tx.second, ty.second));
    TexelColor out{};
    for (size_t i = 0; i < 4; ++i)
    {
        const double top = c00[i] + (c10[i] - c00[i]) * tx.weight;
        const double bottom = c01[i] + (c11[i] - c01[i]) * tx.weight;
        out[i] = float(top + (bottom - top) * ty.weight);
    }
    return out;
}
