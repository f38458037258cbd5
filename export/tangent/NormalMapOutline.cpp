/*
 * Grows the drawn parts of a normal map by one texel: each drawn texel is copied to the output,
 * and each empty texel takes the normalized average of the drawn normals in its clamped 3 by 3
 * window. All reads come from the source image, so texels filled in this pass do not feed their
 * neighbours; repeated calls grow the outline further.
 */
#include "export/tangent/NormalMapOutline.h"

#include "export/tangent/NormalEncoding.h"
#include "platform/graphics/TextureSampling.h"
#include "platform/graphics/VectorNormalize.h"

#include <algorithm>

namespace
{

// The texel an empty texel gets from its drawn neighbours; 0 when it has none.
uint32_t outlineTexel(const TextureImage& from, uint32_t x, uint32_t y)
{
    Vector3 sum;
    uint32_t firstDrawn = 0;
    // The window is clipped at the image edges, so a corner texel sees at most four texels, itself
    // included.
    const uint32_t x0 = x > 0 ? x - 1 : 0;
    const uint32_t y0 = y > 0 ? y - 1 : 0;
    const uint32_t x1 = std::min(x + 1, from.width - 1);
    const uint32_t y1 = std::min(y + 1, from.height - 1);
    for (uint32_t ny = y0; ny <= y1; ++ny)
    {
        for (uint32_t nx = x0; nx <= x1; ++nx)
        {
            const uint32_t texel = from.at(nx, ny);
            if (!isDrawnTexel(texel))
                continue;
            // A drawn texel has nonzero alpha, so it is never 0, which lets 0 mean none found.
            if (firstDrawn == 0)
                firstDrawn = texel;
            sum += decodeNormal(unpackTexel(texel));
        }
    }
    if (firstDrawn == 0)
        return 0;
    const Vector3 average = normalizeVector(sum);
    // Opposite neighbours can cancel out; one of them is then as good as any.
    return average == Vector3() ? firstDrawn : encodeNormal(average);
}

} // namespace

void growNormalOutline(const TextureImage& from, TextureImage& to)
{
    to.width = from.width;
    to.height = from.height;
    to.pixels.assign(size_t(from.width) * from.height, 0);
    // A source whose pixel count does not match its size yields an all-empty output of that size.
    if (from.pixels.size() != size_t(from.width) * from.height)
        return;
    for (uint32_t y = 0; y < from.height; ++y)
    {
        for (uint32_t x = 0; x < from.width; ++x)
        {
            const uint32_t texel = from.at(x, y);
            // Reads only from, never to, so the growth is exactly one texel per call.
            to.at(x, y) = isDrawnTexel(texel) ? texel : outlineTexel(from, x, y);
        }
    }
}
