#include "export/tangent/NormalEncoding.h"

#include <algorithm>
#include <cmath>

namespace
{

uint32_t encodeComponent(float c)
{
    const float clamped = std::isnan(c) ? 0.0f : std::clamp(c, -1.0f, 1.0f);
    return uint32_t(std::lround((clamped * 0.5f + 0.5f) * 255.0f));
}

} // namespace

uint32_t encodeNormal(const Vector3& normal)
{
    return 0xFF000000u | encodeComponent(normal.x) << 16 | encodeComponent(normal.y) << 8 |
           encodeComponent(normal.z);
}

Vector3 decodeNormal(const TexelColor& color)
{
    // On the byte scale, so bytes b and 255 - b give exactly opposite components.
    const auto component = [](float c) { return (c * 255.0f * 2.0f - 255.0f) / 255.0f; };
    return Vector3(component(color[0]), component(color[1]), component(color[2]));
}
