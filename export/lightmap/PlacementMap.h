#pragma once

#include "export/lightmap/TriangleRaster.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The packer's per-texel occupancy (cluster index, -1 free) with one bit per texel beside
// it, so a free window is found with word operations instead of cell by cell.
class PlacementMap
{
public:
    PlacementMap(uint32_t width, uint32_t height);

    // Every cell free again.
    void clear();

    // The first window of windowWidth x windowHeight free cells in row-major order of its
    // top-left cell (row, column), with row < height - windowHeight and
    // column < width - windowWidth (the last row and column where the window would just
    // fit are not tried). False when there is none.
    bool findFreeWindow(uint64_t windowWidth, uint64_t windowHeight, int32_t& row, int32_t& column);

    void fill(const CellSpan& span, int32_t value);

    uint64_t freeCount() const;
    std::vector<int32_t>& cells() { return m_cells; }

private:
    // Union of rows [first, end) into m_band, with the last column and the padding taken.
    void uniteRows(uint32_t first, uint32_t end);
    void addRow(uint32_t row);
    // First column >= from where m_band has windowWidth free cells in a row, or m_width.
    uint32_t firstRun(uint32_t windowWidth, uint32_t from) const;
    // Longest free run of a row, the last column counted as taken.
    uint32_t longestRun(uint32_t row);

    uint32_t m_width;
    uint32_t m_height;
    size_t m_words; // 64-bit words per row
    std::vector<int32_t> m_cells;
    std::vector<uint64_t> m_bits;  // occupied cells, row by row
    std::vector<uint64_t> m_band;  // scratch: union of a band of rows
    std::vector<uint32_t> m_rowUse; // occupied cells per row (upper bound), 0 for an empty row
    std::vector<uint32_t> m_longestRun; // per row, valid unless m_runStale
    std::vector<uint8_t> m_runStale;
    std::vector<uint32_t> m_dirtyRows;
    // Where the last search for a window size ended: occupancy only grows between
    // clears, so no free window of that size can lie before it.
    std::unordered_map<uint64_t, uint64_t> m_resume;
};
