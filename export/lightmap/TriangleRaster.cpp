#include "export/lightmap/TriangleRaster.h"

#include "export/lightmap/LightmapMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr float flatEdge = 0.001f; // edges lower than this are drawn as one horizontal span

// Same sign and exponent, and a normal number: inside one such range float spacing is
// constant, so repeated additions of the same amount advance by a constant step.
bool sameBinade(float a, float b)
{
    const uint32_t ea = std::bit_cast<uint32_t>(a) >> 23;
    const uint32_t eb = std::bit_cast<uint32_t>(b) >> 23;
    const uint32_t exponent = ea & 0xFF;
    return ea == eb && exponent != 0 && exponent != 0xFF;
}

// Values of t + j * step for j >= 1 that stay in t's binade and do not pass end: the last j.
uint64_t lastInBinade(float t, double step, float end)
{
    auto fits = [&](uint64_t j) {
        const double v = static_cast<double>(t) + static_cast<double>(j) * step;
        return v <= end && v == static_cast<double>(static_cast<float>(v)) &&
               sameBinade(t, static_cast<float>(v));
    };
    int exponent = 0;
    std::frexp(t, &exponent);
    // Positive t climbs towards 2^exponent, negative t towards -2^(exponent - 1).
    const double limit = t > 0 ? std::ldexp(1.0, exponent) : -std::ldexp(1.0, exponent - 1);
    double guess = std::min((limit - t) / step, (static_cast<double>(end) - t) / step);
    guess = std::clamp(std::floor(guess), 1.0, 9.0e15);
    auto j = static_cast<uint64_t>(guess);
    while (j > 1 && !fits(j))
        --j;
    while (fits(j + 1))
        ++j;
    return j;
}

// The last index in [lo, hi) where pred holds, given pred(lo) holds and pred turns false
// once and stays false; `hint` is a guess of the answer.
template <typename Pred>
uint64_t lastWhere(uint64_t lo, uint64_t hi, uint64_t hint, Pred pred)
{
    hint = std::clamp(hint, lo, hi - 1);
    uint64_t yes = lo;
    uint64_t no = hi;
    if (pred(hint))
    {
        yes = hint;
        for (uint64_t stride = 1; yes + stride < hi; stride *= 2)
        {
            if (!pred(yes + stride))
            {
                no = yes + stride;
                break;
            }
            yes += stride;
        }
    }
    else
    {
        no = hint;
        for (uint64_t stride = 1; no - lo > stride; stride *= 2)
        {
            if (pred(no - stride))
            {
                yes = no - stride;
                break;
            }
            no -= stride;
        }
    }
    while (no - yes > 1)
    {
        const uint64_t mid = yes + (no - yes) / 2;
        if (pred(mid))
            yes = mid;
        else
            no = mid;
    }
    return yes;
}

struct Corner
{
    float x, y;
};

bool above(const Corner& a, const Corner& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// Span ends of one step; the row is kept apart.
struct Ends
{
    int32_t c0, c1;
};

// One stretch of the walk during which the short edge stays the same.
class RegionWalk
{
public:
    RegionWalk(const StepSequence& steps, Corner a, Corner c, Corner p, Corner r, uint32_t width,
               uint32_t height, std::vector<CellSpan>& spans)
        : m_steps(steps), m_a(a), m_c(c), m_p(p), m_r(r), m_width(static_cast<float>(width)),
          m_height(static_cast<float>(height)), m_lastColumn(static_cast<int32_t>(width) - 1),
          m_lastRow(static_cast<int32_t>(height) - 1), m_spans(spans)
    {
        m_shortDy = c.y - a.y;
        m_longDy = r.y - p.y;
        m_shortFlat = m_shortDy <= flatEdge;
        m_longFlat = m_longDy <= flatEdge;
    }

    // Undefined coordinates make every step of the stretch skip; those are reported.
    bool shortEdgeDefined() const { return m_shortFlat || m_shortDy > 0; }
    bool longEdgeDefined() const { return m_longFlat || m_longDy > 0; }

    int32_t rowAt(uint64_t n) const { return nearestCell(m_height * m_steps.at(n)); }

    Ends endsAt(uint64_t n) const
    {
        const float t = m_steps.at(n);
        float left, right;
        if (m_shortFlat)
        {
            left = std::min(m_a.x, m_c.x);
            right = std::max(m_a.x, m_c.x);
        }
        else
        {
            left = m_a.x + (t - m_a.y) / m_shortDy * (m_c.x - m_a.x);
            right = left;
        }
        if (m_longFlat)
        {
            left = std::min({left, m_p.x, m_r.x});
            right = std::max({right, m_p.x, m_r.x});
        }
        else
        {
            right = m_p.x + (t - m_p.y) / m_longDy * (m_r.x - m_p.x);
        }
        return {nearestCell(m_width * left), nearestCell(m_width * right)};
    }

    void walk(uint64_t begin, uint64_t end)
    {
        uint64_t n = begin;
        while (n < end)
        {
            const int32_t row = rowAt(n);
            if (row > m_lastRow)
                return; // rows only grow
            // The row changes once height * t reaches row + 0.5; start looking there.
            const float nextRowT = (static_cast<float>(row) + 0.5f) / m_height;
            const uint64_t hint = m_steps.firstAtLeast(nextRowT);
            const uint64_t last =
                lastWhere(n, end, hint > 0 ? hint - 1 : 0, [&](uint64_t m) { return rowAt(m) == row; });
            if (row >= 0)
                unite(row, n, last, endsAt(n), endsAt(last));
            n = last + 1;
        }
    }

private:
    // Both span ends move monotonically with t inside a stretch, so when neither moves by
    // more than one cell between two steps, every span in between lies inside the first
    // and last together, and those two touch: their hull is the union.
    void unite(int32_t row, uint64_t first, uint64_t last, Ends a, Ends b)
    {
        if (std::abs(a.c0 - b.c0) <= 1 && std::abs(a.c1 - b.c1) <= 1)
        {
            mark(row, std::min({a.c0, a.c1, b.c0, b.c1}), std::max({a.c0, a.c1, b.c0, b.c1}));
            return;
        }
        const uint64_t mid = first + (last - first) / 2;
        unite(row, first, mid, a, endsAt(mid));
        unite(row, mid + 1, last, endsAt(mid + 1), b);
    }

    void mark(int32_t row, int32_t first, int32_t last)
    {
        first = std::max(first, 0);
        last = std::min(last, m_lastColumn);
        if (first > last)
            return;
        if (!m_spans.empty())
        {
            CellSpan& previous = m_spans.back();
            if (previous.row == row && first <= previous.last + 1 && last >= previous.first - 1)
            {
                previous.first = std::min(previous.first, first);
                previous.last = std::max(previous.last, last);
                return;
            }
        }
        m_spans.push_back({row, first, last});
    }

    const StepSequence& m_steps;
    Corner m_a, m_c, m_p, m_r;
    float m_width, m_height;
    int32_t m_lastColumn, m_lastRow;
    float m_shortDy, m_longDy;
    bool m_shortFlat, m_longFlat;
    std::vector<CellSpan>& m_spans;
};
} // namespace

StepSequence::StepSequence(float start, float end, float step)
{
    float t = start;
    if (!(t <= end))
        return;
    uint64_t n = 0;
    for (;;)
    {
        const float a = t + step;
        Run run{n, t, 0.0, 1};
        if (a != t && a <= end)
        {
            const float b = a + step;
            const double first = static_cast<double>(a) - t;
            if (sameBinade(t, a) && sameBinade(a, b) && first == static_cast<double>(b) - a)
            {
                run.step = first;
                run.length = lastInBinade(t, first, end) + 1;
            }
        }
        m_runs.push_back(run);
        n += run.length;
        const float last = static_cast<float>(run.start + static_cast<double>(run.length - 1) * run.step);
        const float next = last + step;
        // A t that no longer advances would repeat its cells for ever: the walk ends.
        if (next == last || !(next <= end))
            break;
        t = next;
    }
    m_count = n;
}

size_t StepSequence::runOf(uint64_t n) const
{
    // Runs are a binade or two each, so a walk has a few of them (a few dozen from t near
    // 0 to 1 at most): a linear search beats a binary one.
    size_t run = 1;
    while (run < m_runs.size() && m_runs[run].first <= n)
        ++run;
    return run - 1;
}

float StepSequence::at(uint64_t n) const
{
    const Run& run = m_runs[runOf(n)];
    return static_cast<float>(run.start + static_cast<double>(n - run.first) * run.step);
}

uint64_t StepSequence::firstAtLeast(float value) const
{
    if (m_count == 0 || !(at(m_count - 1) >= value))
        return m_count;
    // The first run whose last element reaches the value.
    size_t lo = 0, hi = m_runs.size() - 1;
    while (lo < hi)
    {
        const size_t mid = (lo + hi) / 2;
        const Run& run = m_runs[mid];
        if (at(run.first + run.length - 1) >= value)
            hi = mid;
        else
            lo = mid + 1;
    }
    const Run& run = m_runs[lo];
    if (run.length == 1 || at(run.first) >= value)
        return run.first;
    // In the run: values start + j * step; the first j reaching the value, checked exactly.
    auto j = static_cast<uint64_t>(std::clamp(std::ceil((value - run.start) / run.step), 1.0,
                                              static_cast<double>(run.length - 1)));
    while (j > 1 && at(run.first + j - 1) >= value)
        --j;
    while (at(run.first + j) < value)
        ++j;
    return run.first + j;
}

void rasterizeTriangle(const std::array<Vector2, 3>& uv, uint32_t width, uint32_t height,
                       std::vector<CellSpan>& spans, RasterFaults& faults)
{
    std::array<Corner, 3> c = {Corner{uv[0].x, uv[0].y}, Corner{uv[1].x, uv[1].y}, Corner{uv[2].x, uv[2].y}};
    if (above(c[1], c[0]))
        std::swap(c[0], c[1]);
    if (above(c[2], c[1]))
        std::swap(c[1], c[2]);
    if (above(c[1], c[0]))
        std::swap(c[0], c[1]);
    const Corner p = c[0], q = c[1], r = c[2];

    const float step = (1.0f / static_cast<float>(height)) * 0.001f;
    const StepSequence steps(p.y, r.y, step);
    if (steps.count() == 0)
        return;
    // The first step is on the upper short edge even when the upper edge is flat; later
    // steps switch to the lower one once t reaches the middle corner.
    const uint64_t lowerStart = std::max<uint64_t>(1, steps.firstAtLeast(q.y));
    struct Stretch
    {
        uint64_t begin, end;
        Corner a, c;
    };
    const Stretch stretches[2] = {{0, std::min(lowerStart, steps.count()), p, q},
                                  {lowerStart, steps.count(), q, r}};
    for (const Stretch& s : stretches)
    {
        if (s.begin >= s.end)
            continue;
        RegionWalk walk(steps, s.a, s.c, p, r, width, height, spans);
        if (!walk.shortEdgeDefined())
        {
            faults.shortEdge = true;
            continue;
        }
        if (!walk.longEdgeDefined())
        {
            faults.longEdge = true;
            continue;
        }
        walk.walk(s.begin, s.end);
    }
}
