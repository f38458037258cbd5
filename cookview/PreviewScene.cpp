/*
 * Maps a number to a light colour by stepping its hue around a six-sector colour wheel, with each
 * channel kept between lo and hi.
 */
#include "cookview/PreviewScene.h"

#include <cmath>

uint32_t paletteColour(uint32_t n)
{
    // Hues a golden-ratio turn apart, so neighbours in the numbering differ clearly.
    const float hue = std::fmod(float(n) * 0.618034f + 0.08f, 1.0f) * 6.0f;
    // f is the position within the current sector. up climbs from lo to hi across it and down
    // falls from hi to lo, so each sector ends on the colour the next one begins with.
    const float f = hue - std::floor(hue);
    const float hi = 0.92f;
    const float lo = 0.38f;
    const float up = lo + (hi - lo) * f;
    const float down = hi - (hi - lo) * f;
    float r = hi, g = up, b = lo;
    // Example for n = 0: hue is 0.08 * 6 = 0.48, which is sector 0, and f = 0.48. So r = 0.92, g =
    // 0.38 + 0.54 * 0.48 ≈ 0.639 and b = 0.38, giving the bytes 235, 163 and 97 (0xEBA361).
    switch (static_cast<int>(hue))
    {
    case 0: r = hi, g = up, b = lo; break;
    case 1: r = down, g = hi, b = lo; break;
    case 2: r = lo, g = hi, b = up; break;
    case 3: r = lo, g = down, b = hi; break;
    case 4: r = up, g = lo, b = hi; break;
    default: r = hi, g = lo, b = down; break;
    }
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}
