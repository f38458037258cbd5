#include "export/lightmap/PlacementMap.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace
{
constexpr uint64_t smallestWindow = 6;
} // namespace

PlacementMap::PlacementMap(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_words((width + 63) / 64),
      m_cells(static_cast<size_t>(width) * height, -1), m_bits(m_words * height, 0), m_band(m_words, 0),
      m_rowUse(height, 0), m_longestRun(height, 0), m_runStale(height, 0)
{
}

void PlacementMap::clear()
{
    for (uint32_t row : m_dirtyRows)
    {
        std::fill_n(m_cells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * m_width), m_width, -1);
        std::fill_n(m_bits.begin() + static_cast<std::ptrdiff_t>(row * m_words), m_words, 0);
        m_rowUse[row] = 0;
    }
    m_dirtyRows.clear();
    m_resume.clear();
}

void PlacementMap::fill(const CellSpan& span, int32_t value)
{
    const auto row = static_cast<uint32_t>(span.row);
    if (m_rowUse[row] == 0)
        m_dirtyRows.push_back(row);
    m_rowUse[row] += static_cast<uint32_t>(span.last - span.first + 1);
    m_runStale[row] = 1;
    int32_t* cells = m_cells.data() + static_cast<size_t>(row) * m_width;
    uint64_t* bits = m_bits.data() + row * m_words;
    for (int32_t c = span.first; c <= span.last; ++c)
    {
        cells[c] = value;
        bits[c >> 6] |= uint64_t(1) << (c & 63);
    }
}

uint64_t PlacementMap::freeCount() const
{
    return static_cast<uint64_t>(std::count(m_cells.begin(), m_cells.end(), -1));
}

bool PlacementMap::findFreeWindow(uint64_t windowWidth, uint64_t windowHeight, int32_t& row, int32_t& column)
{
    // Rows r < height - windowHeight and columns c < width - windowWidth: the window never
    // reaches the last row or column.
    if (windowWidth >= m_width || windowHeight >= m_height)
        return false;
    const uint64_t key = (windowWidth << 32) | windowHeight;
    const auto resume = m_resume.find(key);
    uint64_t start = resume == m_resume.end() ? 0 : resume->second;
    // Every window holds the smallest one (a 2 x 2 rectangle with its border) at its
    // top-left: none fits before the first free smallest window, nor at all without one.
    if (windowWidth > smallestWindow || windowHeight > smallestWindow)
    {
        int32_t r0 = 0, c0 = 0;
        if (!findFreeWindow(smallestWindow, smallestWindow, r0, c0))
            return false;
        start = std::max(start, static_cast<uint64_t>(r0) * m_width + static_cast<uint64_t>(c0));
    }
    const auto ww = static_cast<uint32_t>(windowWidth);
    const auto wh = static_cast<uint32_t>(windowHeight);
    auto found = [&](uint32_t r, uint32_t c) {
        row = static_cast<int32_t>(r);
        column = static_cast<int32_t>(c);
        m_resume[key] = static_cast<uint64_t>(r) * m_width + c;
        return true;
    };
    auto r = static_cast<uint32_t>(start / m_width);
    const auto from = static_cast<uint32_t>(start % m_width);
    if (from > 0 && r + wh < m_height)
    {
        // The resumed row keeps its column limit; later rows start at column 0.
        uniteRows(r, r + wh);
        const uint32_t c = firstRun(ww, from);
        if (c < m_width)
            return found(r, c);
        ++r;
    }
    while (r + wh < m_height)
    {
        // Both skips below only pass over bands that cannot hold the window, so the first
        // band left is still the first fit in row-major order.
        // A row without a long enough free run blocks every band through it.
        uint32_t y = r + wh;
        bool blocked = false;
        while (y-- > r)
        {
            if (longestRun(y) < ww)
            {
                blocked = true;
                break;
            }
        }
        if (blocked)
        {
            r = y + 1;
            continue;
        }
        // Rows added from the bottom up: once their union leaves no room, no band
        // holding all of them has room either.
        uniteRows(0, 0);
        y = r + wh;
        while (y-- > r)
        {
            addRow(y);
            if (firstRun(ww, 0) == m_width)
            {
                blocked = true;
                break;
            }
        }
        if (!blocked)
            return found(r, firstRun(ww, 0));
        r = y + 1;
    }
    m_resume[key] = static_cast<uint64_t>(m_height) * m_width;
    return false;
}

void PlacementMap::addRow(uint32_t row)
{
    if (m_rowUse[row] == 0)
        return;
    const uint64_t* bits = m_bits.data() + row * m_words;
    for (size_t w = 0; w < m_words; ++w)
        m_band[w] |= bits[w];
}

void PlacementMap::uniteRows(uint32_t first, uint32_t end)
{
    std::fill(m_band.begin(), m_band.end(), 0);
    for (uint32_t y = first; y < end; ++y)
        addRow(y);
    const uint32_t lastColumn = m_width - 1;
    m_band[lastColumn >> 6] |= ~uint64_t(0) << (lastColumn & 63);
}

uint32_t PlacementMap::firstRun(uint32_t windowWidth, uint32_t from) const
{
    // A taken cell always follows: the last column is marked.
    auto next = [&](uint32_t c, bool taken) {
        size_t w = c >> 6;
        uint64_t word = (taken ? m_band[w] : ~m_band[w]) & (~uint64_t(0) << (c & 63));
        while (word == 0)
        {
            if (++w == m_words)
                return m_width;
            word = taken ? m_band[w] : ~m_band[w];
        }
        return static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word)));
    };
    const uint32_t lastColumn = m_width - 1;
    uint32_t c = from;
    while (c < lastColumn)
    {
        const uint32_t freeStart = next(c, false);
        if (freeStart >= lastColumn)
            return m_width;
        const uint32_t takenStart = next(freeStart, true);
        if (takenStart - freeStart >= windowWidth)
            return freeStart;
        c = takenStart;
    }
    return m_width;
}

uint32_t PlacementMap::longestRun(uint32_t row)
{
    if (m_rowUse[row] == 0)
        return m_width - 1;
    if (m_runStale[row])
    {
        const uint64_t* bits = m_bits.data() + row * m_words;
        uint32_t longest = 0, run = 0;
        for (uint32_t c = 0; c + 1 < m_width; ++c)
        {
            if ((c & 63) == 0 && bits[c >> 6] == 0 && c + 64 < m_width)
            {
                run += 64;
                c += 63;
                continue;
            }
            if ((bits[c >> 6] >> (c & 63)) & 1)
            {
                longest = std::max(longest, run);
                run = 0;
            }
            else
            {
                ++run;
            }
        }
        m_longestRun[row] = std::max(longest, run);
        m_runStale[row] = 0;
    }
    return m_longestRun[row];
}
