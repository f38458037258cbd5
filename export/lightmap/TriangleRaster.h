#pragma once

#include "foundation/math/Vector2.h"

#include <array>
#include <cstdint>
#include <vector>

// A run of cells first..last (inclusive) in one row of the placement map.
struct CellSpan
{
    int32_t row;
    int32_t first;
    int32_t last;
};

// What went wrong while rasterising: the short or the long edge had undefined
// coordinates, so no cells came from it.
struct RasterFaults
{
    bool shortEdge = false;
    bool longEdge = false;
};

// The cells of a width x height map that one triangle (corners in lightmap coordinates)
// covers under the scanline walk the packer is defined by: t runs from the top corner's
// y to the bottom corner's y in float steps of (1 / height) * 0.001, and each t marks the
// cells between the short edge and the long edge in row nearest(height * t). Gives
// exactly that walk's cell set, clipped to the map, but evaluates it only at the few
// steps where the row or a span end can change. A walk whose t stops advancing ends
// there (it would only repeat the same cells). Appends the spans to `spans`.
void rasterizeTriangle(const std::array<Vector2, 3>& uv, uint32_t width, uint32_t height,
                       std::vector<CellSpan>& spans, RasterFaults& faults);

// The float sequence t0, t0 + dt, ... (each sum rounded to float) up to `end`. Within one
// binary exponent range the step is constant after the first, so the sequence is stored
// as a few arithmetic runs and any element is found without walking there.
class StepSequence
{
public:
    StepSequence(float start, float end, float step);

    uint64_t count() const { return m_count; }
    float at(uint64_t n) const;
    // The first index whose value is at least `value`; count() when there is none.
    uint64_t firstAtLeast(float value) const;

private:
    struct Run
    {
        uint64_t first;  // index of the run's first element
        double start;    // its value
        double step;     // exact increment inside the run
        uint64_t length; // elements in the run
    };
    size_t runOf(uint64_t n) const;

    std::vector<Run> m_runs;
    uint64_t m_count = 0;
};
