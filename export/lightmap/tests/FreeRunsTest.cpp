/*
 * Checks the FreeRuns bit-word queries against plain loops over a std::vector<bool> copy of the
 * same row. Row keeps both forms, and randomRow builds rows out of runs of equal cells, filling
 * the bits past the row end with random values so that any query reading them would fail. The
 * single test sweeps widths at and around multiples of 64 and densities from empty to full, with a
 * fixed seed so a failure repeats.
 */
#include "export/lightmap/FreeRuns.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// A row of cells as booleans (true = taken) and as the bit words the functions read.
struct Row
{
    std::vector<bool> taken;
    std::vector<uint64_t> bits;

    // Cells past the row in its last word get `tail`: they must not matter.
    Row(std::vector<bool> cells, uint64_t tail) : taken(std::move(cells)), bits((taken.size() + 63) / 64, 0)
    {
        // Cell c goes to bit c % 64 of word c / 64; cell 65 sets bit 1 of word 1.
        for (size_t c = 0; c < taken.size(); ++c)
            if (taken[c])
                bits[c / 64] |= uint64_t(1) << (c % 64);
        // Only a width that is not a multiple of 64 leaves spare bits; for width 6 the mask keeps
        // bits 6 to 63 of tail.
        if (taken.size() % 64)
            bits.back() |= tail & (~uint64_t(0) << (taken.size() % 64));
    }

    // Brute-force reference; the caller keeps c + length within the row.
    bool freeRun(uint32_t c, uint32_t length) const
    {
        for (uint32_t x = c; x < c + length; ++x)
            if (taken[x])
                return false;
        return true;
    }
};

Row randomRow(std::mt19937& random, uint32_t width, double density)
{
    std::bernoulli_distribution takenCell(density);
    std::vector<bool> cells(width);
    // Runs of equal cells, so long free and taken stretches cross word boundaries.
    for (uint32_t c = 0; c < width;)
    {
        const bool taken = takenCell(random);
        // Run lengths range from 1 to 1 + width / 2, so a 200-cell row can get 101 equal cells in
        // a row, spanning word boundaries.
        const uint32_t run = std::uniform_int_distribution<uint32_t>(1, 1 + width / 2)(random);
        for (uint32_t k = 0; k < run && c < width; ++k, ++c)
            cells[c] = taken;
    }
    return Row(std::move(cells), std::uniform_int_distribution<uint64_t>()(random));
}
} // namespace

// Every query on random rows of widths around word boundaries and of every crowding,
// against a cell-by-cell count.
TEST(FreeRuns, MatchCellByCellCounting)
{
    std::mt19937 random(11);
    std::vector<uint64_t> scratch;
    for (uint32_t width : {1u, 6u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 300u})
        for (double density : {0.0, 0.1, 0.5, 0.9, 1.0})
            for (int round = 0; round < 20; ++round)
            {
                SCOPED_TRACE("width " + std::to_string(width) + " density " + std::to_string(density));
                const Row row = randomRow(random, width, density);
                // end may be 0 and from may equal end, so empty ranges are tested too.
                const uint32_t end = std::uniform_int_distribution<uint32_t>(0, width)(random);
                const uint32_t from = std::uniform_int_distribution<uint32_t>(0, end)(random);
                // longestFreeRun looks at [0, end), not from `from`, so the reference count starts
                // at cell 0.
                uint32_t longest = 0, run = 0;
                for (uint32_t c = 0; c < end; ++c)
                {
                    run = row.taken[c] ? 0 : run + 1;
                    longest = std::max(longest, run);
                }
                ASSERT_EQ(longestFreeRun(row.bits, end), longest);

                // Any length, or one just around the longest run.
                const uint32_t length = round % 2 ? std::uniform_int_distribution<uint32_t>(1, end + 2)(random)
                                                  : uint32_t(std::max<int64_t>(1, int64_t(longest) + round % 3 - 1));
                // end stands for no fitting run; the 64-bit sum keeps c + length from wrapping and
                // the loop stops at the first fit.
                uint32_t expected = end;
                for (uint32_t c = from; uint64_t(c) + length <= end && expected == end; ++c)
                    if (row.freeRun(c, length))
                        expected = c;
                ASSERT_EQ(firstFreeRun(row.bits, length, from, end, scratch), expected) << "length " << length;

                for (bool taken : {false, true})
                {
                    // When no cell of the wanted kind lies in [from, end), the expected answer is
                    // end.
                    uint32_t next = from;
                    while (next < end && row.taken[next] != taken)
                        ++next;
                    ASSERT_EQ(nextCell(row.bits, from, end, taken), next);
                }

                if (from < end)
                {
                    const uint32_t last = std::uniform_int_distribution<uint32_t>(from, end - 1)(random);
                    // The stretch grows left past from down to cell 0 and right up to end; with
                    // taken cells at 2 and 8, from 4, last 5, end 10, it covers cells 3 to 7,
                    // giving 5.
                    uint32_t begin = from, stop = last + 1;
                    while (begin > 0 && !row.taken[begin - 1])
                        --begin;
                    while (stop < end && !row.taken[stop])
                        ++stop;
                    ASSERT_EQ(freeStretch(row.bits, from, last, end), stop - begin);
                }
            }
}
