#pragma once

#include "export/lightmap/TriangleRaster.h"
#include "foundation/LargeBuffer.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// The packer's per-texel occupancy (cluster index, -1 free) with one bit per texel beside
// it, so a free window is found with word operations instead of cell by cell. Cells are
// only ever taken between clears, which lets every search start where earlier searches
// proved that nothing fits.
class PlacementMap
{
public:
    // The smallest window searched for: a 2 x 2 rectangle with its 2-texel border.
    static constexpr uint64_t smallestWindow = 6;

    PlacementMap(uint32_t width, uint32_t height);

    // Every cell free again.
    void clear();

    // The first window of windowWidth x windowHeight free cells in row-major order of its
    // top-left cell (row, column), with row < height - windowHeight and
    // column < width - windowWidth (the last row and column where the window would just
    // fit are not tried). False when there is none. Both sides at least smallestWindow.
    bool findFreeWindow(uint64_t windowWidth, uint64_t windowHeight, int32_t& row, int32_t& column);

    // Takes the cells of a span inside the map.
    void fill(const CellSpan& span, int32_t value);

    uint64_t freeCount() const;
    LargeBuffer<int32_t>& cells() { return m_cells; }

private:
    // First top-left cell, as row * width + column, before which no window of the size fits.
    uint64_t searchStart(uint64_t windowWidth, uint64_t windowHeight);
    std::span<const uint64_t> rowBits(uint32_t row) const;
    // Ors rows [first, end) into `band`.
    void addRows(uint32_t first, uint32_t end, std::vector<uint64_t>& band) const;
    // First column >= from where `band` has windowWidth free cells in a row, short of the
    // last column; m_width - 1 when there is none.
    uint32_t firstRun(std::span<const uint64_t> band, uint32_t windowWidth, uint32_t from);
    // Whether the row alone has windowWidth free cells in a row short of the last column.
    bool rowHasRoom(uint32_t row, uint32_t windowWidth);
    // The last row y in [top, bottom) such that rows y .. bottom - 1 together leave no
    // room for the width, or bottom when all of them together still do (m_band then
    // holds their union). The bottom row alone must have room.
    uint32_t lastBlockingRow(uint32_t top, uint32_t bottom, uint32_t windowWidth);

    uint32_t m_width;
    uint32_t m_height;
    size_t m_words; // 64-bit words per row
    LargeBuffer<int32_t> m_cells;
    std::vector<uint64_t> m_bits;       // taken cells, row by row
    std::vector<uint64_t> m_band;       // scratch: union of a band of rows
    std::vector<uint64_t> m_trial;      // scratch: m_band with more rows
    std::vector<uint64_t> m_runScratch; // scratch of the run search
    std::vector<uint8_t> m_rowUsed;     // whether any cell of the row is taken
    std::vector<uint32_t> m_dirtyRows;  // the used rows, for clear
    // Bounds of the longest free run of each used row, learnt as searches need them.
    std::vector<uint32_t> m_runAtMost;
    std::vector<uint32_t> m_runAtLeast;
    // Where the last search for a window size ended: occupancy only grows between
    // clears, so no free window of that size can lie before it.
    std::unordered_map<uint64_t, uint64_t> m_resume;
};
