#include "export/lightmap/PlacementMap.h"

#include "export/lightmap/FreeRuns.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>

namespace
{
// The side rounded down to a power of two or one and a half times one (at least the
// smallest window): a few sizes whose searches bound those of all sizes between them.
uint64_t coarseSide(uint64_t side)
{
    if (side < 8)
        return PlacementMap::smallestWindow;
    const uint64_t power = uint64_t(1) << (63 - std::countl_zero(side));
    return side >= power + power / 2 ? power + power / 2 : power;
}
} // namespace

PlacementMap::PlacementMap(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_words((width + 63) / 64),
      m_cells(static_cast<size_t>(width) * height, -1), m_bits(m_words * height, 0), m_band(m_words, 0),
      m_trial(m_words, 0), m_rowUsed(height, 0), m_runAtMost(height, 0), m_runAtLeast(height, 0)
{
}

void PlacementMap::clear()
{
    for (uint32_t row : m_dirtyRows)
    {
        std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * m_width), m_width, -1);
        std::fill_n(m_bits.begin() + static_cast<std::ptrdiff_t>(row * m_words), m_words, 0);
        m_rowUsed[row] = 0;
    }
    m_dirtyRows.clear();
    m_resume.clear();
}

void PlacementMap::fill(const CellSpan& span, int32_t value)
{
    const auto row = static_cast<uint32_t>(span.row);
    const auto first = static_cast<uint32_t>(span.first);
    const auto last = static_cast<uint32_t>(span.last);
    assert(row < m_height && first <= last && last < m_width);
    const uint32_t end = m_width - 1; // runs end before the last column
    if (!m_rowUsed[row])
    {
        m_rowUsed[row] = 1;
        m_dirtyRows.push_back(row);
        m_runAtMost[row] = end;
        m_runAtLeast[row] = 0;
    }
    // The run that proved the lower bound survives unless the span reaches into it.
    if (m_runAtLeast[row] > 0 && first < end &&
        freeStretch(rowBits(row), first, std::min(last, end - 1), end) >= m_runAtLeast[row])
        m_runAtLeast[row] = 0;
    int32_t* cells = m_cells.data() + static_cast<size_t>(row) * m_width;
    std::fill(cells + first, cells + last + 1, value);
    uint64_t* bits = m_bits.data() + row * m_words;
    for (uint32_t c = first; c <= last;)
    {
        const uint32_t wordLast = std::min(last, c | 63);
        bits[c >> 6] |= (~uint64_t(0) << (c & 63)) & (~uint64_t(0) >> (63 - (wordLast & 63)));
        c = wordLast + 1;
    }
}

uint64_t PlacementMap::freeCount() const
{
    return static_cast<uint64_t>(std::count(m_cells.begin(), m_cells.end(), -1));
}

uint64_t PlacementMap::searchStart(uint64_t windowWidth, uint64_t windowHeight)
{
    const auto resume = m_resume.find((windowWidth << 32) | windowHeight);
    uint64_t start = resume == m_resume.end() ? 0 : resume->second;
    // A window holds every smaller one at its top-left, so none fits before the first fit
    // of a smaller size. The coarse sizes are searched often enough that their own
    // starts stay close, and they in turn start at the first free smallest window.
    uint64_t smallerWidth = coarseSide(windowWidth);
    uint64_t smallerHeight = coarseSide(windowHeight);
    if (smallerWidth == windowWidth && smallerHeight == windowHeight)
        smallerWidth = smallerHeight = smallestWindow;
    if (smallerWidth == windowWidth && smallerHeight == windowHeight)
        return start;
    int32_t row = 0, column = 0;
    if (!findFreeWindow(smallerWidth, smallerHeight, row, column))
        return static_cast<uint64_t>(m_height) * m_width;
    return std::max(start, static_cast<uint64_t>(row) * m_width + static_cast<uint64_t>(column));
}

bool PlacementMap::findFreeWindow(uint64_t windowWidth, uint64_t windowHeight, int32_t& row, int32_t& column)
{
    assert(windowWidth >= smallestWindow && windowHeight >= smallestWindow);
    // Rows r < height - windowHeight and columns c < width - windowWidth: the window never
    // reaches the last row or column.
    if (windowWidth >= m_width || windowHeight >= m_height)
        return false;
    const uint64_t start = searchStart(windowWidth, windowHeight);
    const auto ww = static_cast<uint32_t>(windowWidth);
    const auto wh = static_cast<uint32_t>(windowHeight);
    uint64_t& resume = m_resume[(windowWidth << 32) | windowHeight];
    auto found = [&](uint32_t r, uint32_t c) {
        row = static_cast<int32_t>(r);
        column = static_cast<int32_t>(c);
        resume = static_cast<uint64_t>(r) * m_width + c;
        return true;
    };
    const uint32_t noColumn = m_width - 1;
    auto r = static_cast<uint32_t>(start / m_width);
    const auto from = static_cast<uint32_t>(start % m_width);
    if (from > 0 && r + wh < m_height)
    {
        // The start row keeps its column limit; later rows start at column 0.
        std::fill(m_band.begin(), m_band.end(), 0);
        addRows(r, r + wh, m_band);
        const uint32_t c = firstRun(m_band, ww, from);
        if (c != noColumn)
            return found(r, c);
        ++r;
    }
    while (r + wh < m_height)
    {
        // Both skips below only pass over bands that cannot hold the window, so the first
        // band left is still the first fit in row-major order.
        // A row without room blocks every band through it.
        uint32_t y = r + wh;
        while (y > r && rowHasRoom(y - 1, ww))
            --y;
        if (y > r)
        {
            r = y;
            continue;
        }
        // Each row has room, but maybe not in the same columns.
        const uint32_t blocking = lastBlockingRow(r, r + wh, ww);
        if (blocking == r + wh)
            return found(r, firstRun(m_band, ww, 0));
        r = blocking + 1;
    }
    resume = static_cast<uint64_t>(m_height) * m_width;
    return false;
}

std::span<const uint64_t> PlacementMap::rowBits(uint32_t row) const
{
    return std::span<const uint64_t>(m_bits.data() + row * m_words, m_words);
}

void PlacementMap::addRows(uint32_t first, uint32_t end, std::vector<uint64_t>& band) const
{
    for (uint32_t y = first; y < end; ++y)
    {
        if (!m_rowUsed[y])
            continue;
        const uint64_t* bits = m_bits.data() + y * m_words;
        for (size_t w = 0; w < m_words; ++w)
            band[w] |= bits[w];
    }
}

uint32_t PlacementMap::firstRun(std::span<const uint64_t> band, uint32_t windowWidth, uint32_t from)
{
    return firstFreeRun(band, windowWidth, from, m_width - 1, m_runScratch);
}

bool PlacementMap::rowHasRoom(uint32_t row, uint32_t windowWidth)
{
    if (!m_rowUsed[row])
        return true; // the window is narrower than the map
    // Runs only shrink while cells are taken, so an upper bound stays one; fill keeps the
    // lower bound only while its run is untouched.
    if (m_runAtMost[row] < windowWidth)
        return false;
    if (m_runAtLeast[row] >= windowWidth)
        return true;
    if (firstRun(rowBits(row), windowWidth, 0) == m_width - 1)
    {
        m_runAtMost[row] = windowWidth - 1;
        return false;
    }
    m_runAtLeast[row] = windowWidth;
    return true;
}

uint32_t PlacementMap::lastBlockingRow(uint32_t top, uint32_t bottom, uint32_t windowWidth)
{
    const uint32_t noColumn = m_width - 1;
    // Rows [roomy, bottom) are united in m_band and leave room, rows [blocking, bottom)
    // leave none. Rows are added from the bottom up in doubling steps, then the step that
    // took the room away is halved until one row is left.
    std::fill(m_band.begin(), m_band.end(), 0);
    addRows(bottom - 1, bottom, m_band);
    uint32_t roomy = bottom - 1;
    uint32_t blocking = bottom;
    auto leavesRoom = [&](uint32_t first) {
        m_trial = m_band;
        addRows(first, roomy, m_trial);
        if (firstRun(m_trial, windowWidth, 0) == noColumn)
            return false;
        m_band.swap(m_trial);
        roomy = first;
        return true;
    };
    for (uint32_t step = 1; roomy > top; step *= 2)
    {
        const uint32_t next = roomy - std::min(step, roomy - top);
        if (!leavesRoom(next))
        {
            blocking = next;
            break;
        }
    }
    if (blocking == bottom)
        return bottom;
    while (roomy - blocking > 1)
    {
        const uint32_t middle = blocking + (roomy - blocking) / 2;
        if (!leavesRoom(middle))
            blocking = middle;
    }
    return blocking;
}
