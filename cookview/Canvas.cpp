/*
 * Draws into the Canvas buffers: clipped lines, filled rectangles and pixel-font text, all through
 * set, which drops pixels outside the canvas and ignores depth. It also packs the pixels into RGB
 * bytes.
 */
#include "cookview/Canvas.h"

#include "cookview/PixelFont.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(uint32_t width, uint32_t height, uint32_t background)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height, background),
      m_depth(size_t(width) * height, std::numeric_limits<float>::infinity())
{
}

void Canvas::line(float x0, float y0, float x1, float y1, uint32_t colour)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Clip the segment to the canvas (Liang-Barsky), so a far-off end costs no long walk.
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    float t0 = 0;
    float t1 = 1;
    const float p[4] = {-dx, dx, -dy, dy};
    // The bounds reach one pixel past each edge; e.g. on a 100-wide canvas from x0 = -50 to x1 =
    // 50, q[0] = -49 and p[0] = -100 give t0 = 0.49, so the walk starts near x = -1, which set
    // discards.
    const float q[4] = {x0 + 1, float(m_width) + 1 - x0, y0 + 1, float(m_height) + 1 - y0};
    for (int i = 0; i < 4; ++i)
    {
        // A segment parallel to this edge is either wholly outside it (q < 0) or not limited by
        // it.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return;
    // One step per pixel along the longer axis of the kept part keeps consecutive points at most a
    // pixel apart; count 0 draws the single point at t0.
    const float steps = std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0));
    const int count = static_cast<int>(steps);
    for (int i = 0; i <= count; ++i)
    {
        const float t = t0 + (count == 0 ? 0 : (t1 - t0) * float(i) / float(count));
        set(static_cast<int>(std::floor(x0 + dx * t)), static_cast<int>(std::floor(y0 + dy * t)), colour);
    }
}

void Canvas::fillRect(int x, int y, int width, int height, uint32_t colour)
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            set(column, row, colour);
}

void Canvas::text(int x, int y, std::string_view text, int scale, uint32_t colour)
{
    for (char c : text)
    {
        const uint8_t* rows = glyphRows(c);
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (rows[row] & (0x10 >> column))
                    fillRect(x + column * scale, y + row * scale, scale, scale, colour);
        x += kGlyphAdvance * scale;
    }
}

std::vector<uint8_t> Canvas::rgbBytes() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(m_pixels.size() * 3);
    for (uint32_t pixel : m_pixels)
    {
        bytes.push_back(static_cast<uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<uint8_t>(pixel >> 8));
        // The top byte of each pixel is dropped, and each cast keeps the low eight bits of its
        // shift.
        bytes.push_back(static_cast<uint8_t>(pixel));
    }
    return bytes;
}
