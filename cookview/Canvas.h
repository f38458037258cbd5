#pragma once

// The picture being drawn: opaque 0xRRGGBB pixels, rows from the top, and a depth per
// pixel for the triangles (smaller is nearer).

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

class Canvas
{
public:
    Canvas(uint32_t width, uint32_t height, uint32_t background);

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t at(uint32_t x, uint32_t y) const { return m_pixels[index(x, y)]; }
    const std::vector<uint32_t>& pixels() const { return m_pixels; }

    // Pixels outside the canvas are ignored.
    void set(int x, int y, uint32_t colour)
    {
        if (inside(x, y))
            m_pixels[index(uint32_t(x), uint32_t(y))] = colour;
    }

    // Draws the pixel when depth is nearer than what the pixel holds.
    void setIfNearer(int x, int y, float depth, uint32_t colour)
    {
        if (!inside(x, y))
            return;
        const size_t i = index(uint32_t(x), uint32_t(y));
        if (depth < m_depth[i])
        {
            m_depth[i] = depth;
            m_pixels[i] = colour;
        }
    }

    // A one-pixel line from (x0, y0) to (x1, y1), both ends drawn, above every triangle.
    void line(float x0, float y0, float x1, float y1, uint32_t colour);
    void fillRect(int x, int y, int width, int height, uint32_t colour);
    // Text in the pixel font with its top-left corner at (x, y), each font pixel
    // scale x scale pixels.
    void text(int x, int y, std::string_view text, int scale, uint32_t colour);

    // The pixels as red, green, blue bytes, row by row.
    std::vector<uint8_t> rgbBytes() const;

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && uint32_t(x) < m_width && uint32_t(y) < m_height; }
    size_t index(uint32_t x, uint32_t y) const { return size_t(y) * m_width + x; }

    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint32_t> m_pixels;
    std::vector<float> m_depth;
};
