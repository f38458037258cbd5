/*
 * Software-renders a preview scene into a canvas of side-by-side square panels, each options.size
 * pixels wide. Image panels are scaled to fit their area. Other panels project surfaces, lines and
 * points orthographically along the chosen view, with a projection fitted to the bounds of all
 * non-image panels, so those panels share scale and framing. Triangles are rasterised with
 * barycentric weights, depth-tested through the canvas and shaded by a view-relative light. Each
 * panel ends with a caption, cut to the panel width, under its content area.
 */
#include "cookview/PreviewRender.h"

#include "cookview/PixelFont.h"

#include <algorithm>
#include <cmath>

namespace
{

int captionScale(uint32_t size)
{
    // One caption step per 256 pixels of panel size, never below 1: 512 gives 2, 200 gives 1.
    return std::max(1, int(size) / 256);
}

Vector3 normalized(Vector3 v)
{
    const float length = v.length();
    // A zero vector comes back unchanged instead of being divided by zero.
    return length > 0 ? v * (1.0f / length) : v;
}

uint32_t scaleColour(uint32_t colour, float factor)
{
    auto channel = [&](int shift) {
        const float v = float((colour >> shift) & 0xFF) * factor;
        // Clamping keeps each channel within 0..255 so it cannot spill into the neighbouring
        // channel.
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

uint32_t sampleTexture(const TextureImage& texture, float u, float v)
{
    auto wrap = [](float t, uint32_t size) {
        // Wraps coordinates so the texture repeats: u = 1.25 on width 8 gives texel 2. The min
        // guards against f * size rounding up to size.
        const float f = t - std::floor(t);
        return std::min(size - 1, static_cast<uint32_t>(f * float(size)));
    };
    if (!std::isfinite(u) || !std::isfinite(v))
        return 0xFF00FF;
    return texture.at(wrap(u, texture.width), wrap(v, texture.height)) & 0xFFFFFF;
}

struct ScreenCorner
{
    Vector3 p;  // pixel x, y and depth
    Vector3 normal;
    Vector2 uv;
};

// Fills the triangle's pixels (centres inside, both windings) within the area.
// texture: null for the flat colour.
void drawTriangle(Canvas& canvas, const PanelArea& area, const ScreenCorner (&c)[3], const TextureImage* texture,
                  uint32_t baseColour, const Vector3& light)
{
    const float x0 = c[0].p.x, y0 = c[0].p.y, x1 = c[1].p.x, y1 = c[1].p.y, x2 = c[2].p.x, y2 = c[2].p.y;
    // Twice the signed area; its sign reflects winding. The negated test also rejects NaN, so
    // degenerate triangles are skipped.
    const float areaTimesTwo = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!(std::fabs(areaTimesTwo) > 1e-12f))
        return;
    // The box is clamped to the panel area, so a triangle never writes outside its own panel.
    const int minX = std::max(area.x, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
    const int maxX = std::min(area.x + area.width - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
    const int minY = std::max(area.y, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
    const int maxY = std::min(area.y + area.height - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
    const float inverse = 1.0f / areaTimesTwo;
    for (int y = minY; y <= maxY; ++y)
    {
        const float py = float(y) + 0.5f;
        for (int x = minX; x <= maxX; ++x)
        {
            const float px = float(x) + 0.5f;
            // Each weight is the edge function of the opposite edge at the pixel centre, divided
            // by the signed area, so inside pixels get non-negative weights for either winding. At
            // corner 0, w0 = 1 and w1 = w2 = 0.
            const float w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) * inverse;
            const float w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) * inverse;
            const float w2 = 1.0f - w0 - w1;
            // Pixels exactly on an edge are kept, so a shared edge may be drawn by both triangles,
            // and the depth test settles it.
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            // Depth is the interpolated position along the view direction; setIfNearer decides
            // which fragment keeps the pixel.
            const float depth = w0 * c[0].p.z + w1 * c[1].p.z + w2 * c[2].p.z;
            uint32_t colour = baseColour;
            if (texture)
                colour = sampleTexture(*texture, w0 * c[0].uv.x + w1 * c[1].uv.x + w2 * c[2].uv.x,
                                       w0 * c[0].uv.y + w1 * c[1].uv.y + w2 * c[2].uv.y);
            const float lit = std::fabs(normalized(c[0].normal * w0 + c[1].normal * w1 + c[2].normal * w2).dot(light));
            // The factor runs from 0.3 to 1, so faces edge-on to the light still show.
            canvas.setIfNearer(x, y, depth, scaleColour(colour, 0.3f + 0.7f * lit));
        }
    }
}

void drawSurface(Canvas& canvas, const PanelArea& area, const PanelProjection& projection, const PreviewSurface& surface)
{
    // Texturing needs a non-empty texture and one UV per position; otherwise the flat colour is
    // used.
    const bool textured = surface.texture && surface.texture->width > 0 && surface.texture->height > 0 &&
                          surface.uvs.size() == surface.positions.size();
    const bool smooth = surface.normals.size() == surface.positions.size();
    std::vector<Vector3> screen(surface.positions.size());
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = projection.project(surface.positions[i]);
    // A trailing partial triangle, with fewer than three indices, is ignored.
    for (size_t t = 0; t + 2 < surface.indices.size(); t += 3)
    {
        ScreenCorner corners[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t index = surface.indices[t + k];
            // A triangle with any out-of-range index is skipped whole.
            if (index >= screen.size())
            {
                valid = false;
                break;
            }
            corners[k].p = screen[index];
            if (smooth)
                corners[k].normal = surface.normals[index];
            if (textured)
                corners[k].uv = surface.uvs[index];
        }
        if (!valid)
            continue;
        if (!smooth)
        {
            // No stored normals: the face's own, in world space.
            const Vector3& a = surface.positions[surface.indices[t]];
            // The indices were already range-checked above. The face normal's sign follows
            // winding, which the absolute dot in shading ignores.
            const Vector3 face = normalized((surface.positions[surface.indices[t + 1]] - a).cross(surface.positions[surface.indices[t + 2]] - a));
            for (ScreenCorner& corner : corners)
                corner.normal = face;
        }
        // A per-triangle colour overrides the surface colour when one exists for this triangle; t
        // = 6 is triangle 2.
        const uint32_t colour = t / 3 < surface.triangleColours.size() ? surface.triangleColours[t / 3] : surface.colour;
        drawTriangle(canvas, area, corners, textured ? surface.texture.get() : nullptr, colour, projection.light());
    }
}

void drawImage(Canvas& canvas, const PanelArea& area, const TextureImage& image)
{
    if (image.width == 0 || image.height == 0)
        return;
    // The smaller ratio keeps the aspect ratio and fits the area. A 400x200 image in a 300x300
    // area gets scale 0.75 and is drawn 300x150, with 75 rows above it.
    const float scale = std::min(float(area.width) / float(image.width), float(area.height) / float(image.height));
    const int width = std::max(1, static_cast<int>(float(image.width) * scale));
    const int height = std::max(1, static_cast<int>(float(image.height) * scale));
    const int left = area.x + (area.width - width) / 2;
    const int top = area.y + (area.height - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Nearest-neighbour sampling maps each canvas pixel back by dividing by scale, clamped
            // to the last texel.
            const uint32_t sx = std::min(image.width - 1, static_cast<uint32_t>(float(x) / scale));
            const uint32_t sy = std::min(image.height - 1, static_cast<uint32_t>(float(y) / scale));
            canvas.set(left + x, top + y, image.at(sx, sy) & 0xFFFFFF);
        }
}

void extend(std::optional<std::array<Vector3, 2>>& bounds, const Vector3& p)
{
    // Non-finite points are ignored, so one NaN vertex cannot spoil the bounds.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return;
    // The first point seeds both corners, after which min and max leave it as is.
    if (!bounds)
        bounds = std::array<Vector3, 2>{p, p};
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        (*bounds)[0][axis] = std::min((*bounds)[0][axis], p[axis]);
        (*bounds)[1][axis] = std::max((*bounds)[1][axis], p[axis]);
    }
}

} // namespace

PanelArea panelContentArea(size_t panel, const PreviewOptions& options)
{
    const int size = int(options.size);
    // Panel i starts at x = i * size. The margin is size / 16 on each side, and the caption strip
    // is taken off the bottom. For size 512, the margin is 32, the caption is 26 and the area is
    // 448x422.
    const int margin = size / 16;
    const int caption = (kGlyphHeight + 6) * captionScale(options.size);
    return {int(panel) * size + margin, margin, size - 2 * margin, size - 2 * margin - caption};
}

PanelProjection::PanelProjection(const Vector3& boundsMin, const Vector3& boundsMax, ViewDirection view,
                                 const PanelArea& area)
{
    Vector3 up(0, 1, 0);
    switch (view)
    {
    case ViewDirection::Front: m_forward = Vector3(0, 0, 1); break;
    case ViewDirection::Side: m_forward = Vector3(-1, 0, 0); break;
    case ViewDirection::Top:
        m_forward = Vector3(0, -1, 0);
        up = Vector3(0, 0, 1);
        break;
    case ViewDirection::Iso: m_forward = normalized(Vector3(-1, -0.8f, 1)); break;
    }
    // Left-handed, y up: right = up x forward.
    m_up = normalized(up - m_forward * up.dot(m_forward));
    m_right = m_up.cross(m_forward);
    // The light sits up and to the right on the viewer's side, since it points against forward.
    m_light = normalized(m_right * 0.35f + m_up * 0.5f - m_forward);

    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    // All 8 box corners are projected, since a rotated box's screen extent needs every corner.
    // Bits 1, 2 and 4 pick the max of x, y and z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 p((corner & 1) ? boundsMax.x : boundsMin.x, (corner & 2) ? boundsMax.y : boundsMin.y,
                        (corner & 4) ? boundsMax.z : boundsMin.z);
        const float x = p.dot(m_right);
        const float y = p.dot(m_up);
        minX = corner == 0 ? x : std::min(minX, x);
        maxX = corner == 0 ? x : std::max(maxX, x);
        minY = corner == 0 ? y : std::min(minY, y);
        maxY = corner == 0 ? y : std::max(maxY, y);
    }
    const float extentX = maxX - minX;
    const float extentY = maxY - minY;
    // A flat axis gives infinity so the other axis decides. A box that is flat on both axes, such
    // as a single point or an empty scene, falls back to scale 1.
    const float scaleX = extentX > 0 ? float(area.width) / extentX : INFINITY;
    const float scaleY = extentY > 0 ? float(area.height) / extentY : INFINITY;
    m_scale = std::min(scaleX, scaleY);
    if (!std::isfinite(m_scale) || m_scale <= 0)
        m_scale = 1;
    // Screen y grows downwards.
    m_offsetX = float(area.x) + float(area.width) * 0.5f - (minX + maxX) * 0.5f * m_scale;
    m_offsetY = float(area.y) + float(area.height) * 0.5f + (minY + maxY) * 0.5f * m_scale;
}

Vector3 PanelProjection::project(const Vector3& p) const
{
    return {m_offsetX + p.dot(m_right) * m_scale, m_offsetY - p.dot(m_up) * m_scale, p.dot(m_forward)};
}

std::optional<std::array<Vector3, 2>> sceneBounds(const PreviewScene& scene)
{
    std::optional<std::array<Vector3, 2>> bounds;
    for (const PreviewPanel& panel : scene.panels)
    {
        // Bounds skip image panels but include lines and points, so everything drawn in 3D fits.
        if (panel.image)
            continue;
        for (const PreviewSurface& surface : panel.surfaces)
            for (uint32_t index : surface.indices)
                if (index < surface.positions.size())
                    extend(bounds, surface.positions[index]);
        for (const PreviewLine& line : panel.lines)
        {
            extend(bounds, line.from);
            extend(bounds, line.to);
        }
        for (const Vector3& point : panel.points)
            extend(bounds, point);
    }
    return bounds;
}

PanelProjection panelProjection(const PreviewScene& scene, size_t panel, const PreviewOptions& options)
{
    const std::optional<std::array<Vector3, 2>> bounds = sceneBounds(scene);
    const Vector3 zero;
    // Empty bounds give a zero box, which leads to scale 1 centred on the origin.
    return PanelProjection(bounds ? (*bounds)[0] : zero, bounds ? (*bounds)[1] : zero, options.view,
                           panelContentArea(panel, options));
}

Canvas renderPreview(const PreviewScene& scene, const PreviewOptions& options)
{
    // At least one panel width, so an empty scene still gets a canvas.
    const size_t panels = std::max<size_t>(1, scene.panels.size());
    Canvas canvas(uint32_t(panels) * options.size, options.size, kPreviewBackground);
    const int scale = captionScale(options.size);
    for (size_t i = 0; i < scene.panels.size(); ++i)
    {
        const PreviewPanel& panel = scene.panels[i];
        const PanelArea area = panelContentArea(i, options);
        if (panel.image)
            drawImage(canvas, area, *panel.image);
        else
        {
            // Bounds are the same for every panel, so projections differ only by the area's x
            // offset.
            const PanelProjection projection = panelProjection(scene, i, options);
            for (const PreviewSurface& surface : panel.surfaces)
                drawSurface(canvas, area, projection, surface);
            for (const PreviewLine& line : panel.lines)
            {
                const Vector3 a = projection.project(line.from);
                const Vector3 b = projection.project(line.to);
                canvas.line(a.x, a.y, b.x, b.y, line.colour);
            }
            for (const Vector3& point : panel.points)
            {
                const Vector3 p = projection.project(point);
                if (std::isfinite(p.x) && std::isfinite(p.y))
                    canvas.fillRect(static_cast<int>(p.x) - scale, static_cast<int>(p.y) - scale, 2 * scale + 1,
                                    2 * scale + 1, kCaptionColour);
            }
        }
        // Captions longer than the panel are cut at its edge.
        const int captionTop = area.y + area.height + 3 * scale;
        // Counts the characters that fit the panel width, less scale pixels on each side. Size 512
        // at scale 2 gives (512 - 4) / 12 = 42.
        const size_t fits = size_t(std::max(0, (int(options.size) - 2 * scale) / (kGlyphAdvance * scale)));
        const std::string caption = panel.caption.substr(0, fits);
        // Centred across the panel's full width, not only its content area.
        const int left = int(i * options.size) + (int(options.size) - textWidth(caption, scale)) / 2;
        canvas.text(left, captionTop, caption, scale, kCaptionColour);
    }
    return canvas;
}
