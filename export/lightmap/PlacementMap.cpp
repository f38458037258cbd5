#include "export/lightmap/PlacementMap.h"

#include <algorithm>
#include <bit>
#include <cstddef>

PlacementMap::PlacementMap(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_words((width + 63) / 64),
      m_cells(static_cast<size_t>(width) * height, -1), m_bits(m_words * height, 0), m_band(m_words, 0),
      m_rowUse(height, 0)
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
    const uint64_t start = resume == m_resume.end() ? 0 : resume->second;
    const auto ww = static_cast<uint32_t>(windowWidth);
    const auto wh = static_cast<uint32_t>(windowHeight);
    for (auto r = static_cast<uint32_t>(start / m_width); r + wh < m_height; ++r)
    {
        const uint32_t from = r == start / m_width ? static_cast<uint32_t>(start % m_width) : 0;
        uint32_t c = 0;
        if (findInBand(r, ww, wh, from, c))
        {
            row = static_cast<int32_t>(r);
            column = static_cast<int32_t>(c);
            m_resume[key] = static_cast<uint64_t>(r) * m_width + c;
            return true;
        }
    }
    m_resume[key] = static_cast<uint64_t>(m_height) * m_width;
    return false;
}

bool PlacementMap::findInBand(uint32_t row, uint32_t windowWidth, uint32_t windowHeight, uint32_t fromColumn,
                              uint32_t& column)
{
    std::fill(m_band.begin(), m_band.end(), 0);
    for (uint32_t y = row; y < row + windowHeight; ++y)
    {
        if (m_rowUse[y] == 0)
            continue;
        const uint64_t* bits = m_bits.data() + y * m_words;
        for (size_t w = 0; w < m_words; ++w)
            m_band[w] |= bits[w];
    }
    // The last column and the padding past it count as taken, which bounds every run.
    const uint32_t lastColumn = m_width - 1;
    m_band[lastColumn >> 6] |= ~uint64_t(0) << (lastColumn & 63);

    auto bitAt = [&](uint32_t c) { return (m_band[c >> 6] >> (c & 63)) & 1; };
    // First cell at or after c whose bit equals `value` (a taken one always exists).
    auto next = [&](uint32_t c, uint64_t value) {
        size_t w = c >> 6;
        uint64_t word = (value ? m_band[w] : ~m_band[w]) & (~uint64_t(0) << (c & 63));
        while (word == 0)
        {
            if (++w == m_words)
                return m_width;
            word = value ? m_band[w] : ~m_band[w];
        }
        return static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word)));
    };
    uint32_t c = fromColumn;
    while (c < lastColumn)
    {
        const uint32_t freeStart = bitAt(c) ? next(c, 0) : c;
        if (freeStart >= lastColumn)
            return false;
        const uint32_t takenStart = next(freeStart, 1);
        if (takenStart - freeStart >= windowWidth)
        {
            column = freeStart;
            return true;
        }
        c = takenStart;
    }
    return false;
}
