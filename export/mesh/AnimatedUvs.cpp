/*
 * Decodes per-triangle texture animation from vertex colours. animateTriangle rounds each colour
 * channel of the three corners to a matrix code and requires exactly one channel on which all
 * three corners agree. It then writes the matrix index into blend index 3 and the type into
 * uvAnimationType, and rewrites the second UV set to suit the type. Problems go to an optional
 * list as text ending in the corners' colours. uvAspectFactors supplies the scaling that rotation
 * applies to offsets.
 */
#include "export/mesh/AnimatedUvs.h"

#include "foundation/FormatString.h"

#include <cmath>

namespace
{

constexpr float kChannelThreshold = 0.09f;
constexpr double kLowestMatrix = 1;
constexpr double kHighestMatrix = 7;

enum UvAnimationType : int32_t
{
    NotAnimated = -1,
    Translation = 0,
    Rotation = 1,
};

// Truncates, then rounds up when the remainder exceeds one half. In double, so colours
// far outside 0 to 1 give far numbers instead of overflowing an integer.
double roundCode(float value)
{
    // Rounding this way absorbs float error on either side. If 0.3f × 10 comes out as 2.9999998,
    // it truncates to 2 with a remainder above 0.5 and becomes 3; if it comes out as 3.0000001, it
    // truncates to 3 and stays. Negative values never round up, so -2.7 gives -2.
    const double whole = std::trunc(static_cast<double>(value));
    return static_cast<double>(value) - whole > 0.5 ? whole + 1 : whole;
}

std::string colourList(std::span<const ExportVertex, 3> corners)
{
    std::string text;
    for (const ExportVertex& c : corners)
    {
        if (!text.empty())
            text += " : ";
        text += formatFixed(c.color[0]) + " " + formatFixed(c.color[1]) + " " + formatFixed(c.color[2]);
    }
    return text;
}

void report(std::vector<std::string>* problems, std::string text)
{
    if (problems)
        problems->push_back(std::move(text));
}

} // namespace

UvAspectFactors uvAspectFactors(uint32_t width, uint32_t height)
{
    if (width < height)
        return {1, static_cast<float>(height / width)};
    if (width > height)
        return {static_cast<float>(width / height), 1};
    return {};
}

uint32_t animateTriangle(std::span<ExportVertex, 3> corners, const UvAspectFactors& aspect,
                         std::vector<std::string>* problems)
{
    // Only the first corner's red is tested; -1 is the default ExportVertex colour, kept when the
    // mesh gives the vertex none.
    if (corners[0].color[0] == -1.0f)
    {
        for (ExportVertex& c : corners)
        {
            c.uv[1] = Vector2(0, 0);
            c.blendIndices[3] = 0;
            c.uvAnimationType = NotAnimated;
        }
        return 0;
    }

    int namedCount = 0;
    double matrix = 0;
    size_t namingChannel = 0;
    for (size_t channel = 0; channel < 3; ++channel)
    {
        // The negated test also skips a NaN channel; only the first corner decides whether a
        // channel takes part.
        if (!(corners[0].color[channel] > kChannelThreshold))
            continue;
        double codes[3];
        for (size_t k = 0; k < 3; ++k)
            codes[k] = 10 - roundCode(corners[k].color[channel] * 10.0f);
        if (codes[0] == codes[1] && codes[0] == codes[2])
        {
            ++namedCount;
            matrix = codes[0];
            namingChannel = channel;
        }
    }
    const std::string colours = colourList(corners);
    if (namedCount == 0)
    {
        report(problems, "RAV: A animated polygone cant have less then 1 UV Matrix!: " + colours);
        return 0;
    }
    if (namedCount > 1)
    {
        report(problems, "RAV: A animated polygone cant have more then 1 UV Matrix!: " + colours);
        return 0;
    }
    // A channel of 0.2 gives code 8 and 1.0 gives code 0; both are rejected here.
    if (!(matrix >= kLowestMatrix && matrix <= kHighestMatrix))
    {
        report(problems, "RAV: UV Matrix index cant be less then 1 or bigger then 7: " + colours);
        return 0;
    }

    // The naming channel lies near 0.3 to 0.9 here, so its code fits an integer.
    const int32_t type = static_cast<int32_t>(roundCode(corners[0].color[namingChannel] * 100.0f)) % 10;
    const uint32_t index = static_cast<uint32_t>(matrix);
    for (ExportVertex& c : corners)
    {
        c.blendIndices[3] = static_cast<int32_t>(index);
        c.uvAnimationType = type;
    }
    if (type == Translation)
    {
        for (ExportVertex& c : corners)
            c.uv[1] = Vector2(0, 0);
    }
    else if (type == Rotation)
    {
        // The report does not stop the conversion; the marked coordinates are still used as the
        // centre.
        if (corners[0].uv[1].x == ExportVertex::kNoUv)
            report(problems, "RAV: UV Rotate Animated vertices need to have a UV offset in UV cord 2");
        // The second set holds the centre the first set turns about; the file stores the
        // centre first and the offset from it second.
        for (ExportVertex& c : corners)
        {
            const Vector2 offset = c.uv[0] - c.uv[1];
            c.uv[0] = c.uv[1];
            c.uv[1] = Vector2(offset.x * aspect.u, offset.y * aspect.v);
        }
    }
    else
    {
        report(problems, "RAV: Unknown UV Animation Type");
    }
    return index;
}
