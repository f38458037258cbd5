#pragma once

// Draws a preview scene on the CPU: each panel a square of size pixels, side by side,
// its caption along the bottom. 3D panels use one orthographic view fitted to the bounds
// of every 3D panel together, so the LODs of one mesh show at one scale.

#include "cookview/Canvas.h"
#include "cookview/PreviewScene.h"

#include <array>
#include <optional>

enum class ViewDirection
{
    Front,  // looking along +z, y up
    Side,   // looking along -x, y up
    Top,    // looking down -y, z up
    Iso,    // from front, right and above
};

struct PreviewOptions
{
    uint32_t size = 512;  // pixels per side of a panel, at least kMinPanelSize
    ViewDirection view = ViewDirection::Iso;
};

constexpr uint32_t kMinPanelSize = 64;
constexpr uint32_t kMaxPanelSize = 8192;
constexpr uint32_t kPreviewBackground = 0x262A30;
constexpr uint32_t kCaptionColour = 0xF0F0F0;

// Where a panel's content goes: a rectangle of pixels above the caption band.
struct PanelArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PanelArea panelContentArea(size_t panel, const PreviewOptions& options);

// The orthographic projection of the 3D panels: pixel x, y within the canvas and a depth
// (smaller is nearer).
class PanelProjection
{
public:
    PanelProjection(const Vector3& boundsMin, const Vector3& boundsMax, ViewDirection view, const PanelArea& area);
    Vector3 project(const Vector3& p) const;
    // The direction the light comes from, in world space.
    const Vector3& light() const { return m_light; }

private:
    Vector3 m_right;
    Vector3 m_up;
    Vector3 m_forward;
    Vector3 m_light;
    float m_scale = 1;
    float m_offsetX = 0;
    float m_offsetY = 0;
};

// The bounds of every 3D panel's surfaces, lines and points; none when there are none.
std::optional<std::array<Vector3, 2>> sceneBounds(const PreviewScene& scene);

// The projection the renderer uses for a 3D panel of the scene.
PanelProjection panelProjection(const PreviewScene& scene, size_t panel, const PreviewOptions& options);

Canvas renderPreview(const PreviewScene& scene, const PreviewOptions& options);
