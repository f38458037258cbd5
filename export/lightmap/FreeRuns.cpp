#include "export/lightmap/FreeRuns.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace
{
size_t wordCount(uint32_t end) { return (static_cast<size_t>(end) + 63) / 64; }
} // namespace

uint32_t nextCell(std::span<const uint64_t> row, uint32_t from, uint32_t end, bool taken)
{
    if (from >= end)
        return end;
    const size_t words = wordCount(end);
    size_t w = from >> 6;
    uint64_t word = (taken ? row[w] : ~row[w]) & (~uint64_t(0) << (from & 63));
    while (word == 0)
    {
        if (++w == words)
            return end;
        word = taken ? row[w] : ~row[w];
    }
    return std::min(end, static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word))));
}

uint32_t freeStretch(std::span<const uint64_t> row, uint32_t first, uint32_t last, uint32_t end)
{
    assert(first <= last && last < end);
    size_t w = first >> 6;
    // Taken cells below `first` in its word, then whole words further left.
    uint64_t word = row[w] & ~(~uint64_t(0) << (first & 63));
    while (word == 0 && w > 0)
        word = row[--w];
    const uint32_t begin =
        word == 0 ? 0 : static_cast<uint32_t>(w * 64 + 64 - static_cast<size_t>(std::countl_zero(word)));
    return nextCell(row, last + 1, end, true) - begin;
}

uint32_t longestFreeRun(std::span<const uint64_t> row, uint32_t end)
{
    uint32_t longest = 0;
    uint32_t c = 0;
    while (c < end)
    {
        const uint32_t freeStart = nextCell(row, c, end, false);
        const uint32_t takenStart = nextCell(row, freeStart, end, true);
        longest = std::max(longest, takenStart - freeStart);
        c = takenStart;
    }
    return longest;
}

uint32_t firstFreeRun(std::span<const uint64_t> row, uint32_t length, uint32_t from, uint32_t end,
                      std::vector<uint64_t>& scratch)
{
    assert(length >= 1);
    if (from >= end || length > end - from)
        return end;
    // Bit c of the scratch row says whether a free run of `covered` cells starts at c.
    // Each pass ands the row with itself shifted down by up to `covered`, so the covered
    // length nearly doubles per pass and every start is tested in word steps.
    const size_t words = wordCount(end);
    // Zero words past the row stand for taken cells, so the shifts below need no bounds.
    scratch.assign(words + (length >> 6) + 1, 0);
    uint64_t* starts = scratch.data();
    size_t low = from >> 6;
    size_t high = words;
    for (size_t w = low; w < high; ++w)
        starts[w] = ~row[w];
    starts[low] &= ~uint64_t(0) << (from & 63);
    if (end & 63)
        starts[high - 1] &= ~(~uint64_t(0) << (end & 63));
    for (uint32_t covered = 1;;)
    {
        // Only words [low, high) can still hold starts; the rest are zero and stay so.
        while (low < high && starts[low] == 0)
            ++low;
        while (high > low && starts[high - 1] == 0)
            --high;
        if (low == high)
            return end;
        if (covered >= length)
            return static_cast<uint32_t>(low * 64 + static_cast<size_t>(std::countr_zero(starts[low])));
        const uint32_t shift = std::min(covered, length - covered);
        const uint64_t* ahead = starts + (shift >> 6);
        const unsigned bitShift = shift & 63;
        // Ascending order reads only words not yet rewritten in this pass.
        if (bitShift == 0)
        {
            for (size_t w = low; w < high; ++w)
                starts[w] &= ahead[w];
        }
        else
        {
            for (size_t w = low; w < high; ++w)
                starts[w] &= (ahead[w] >> bitShift) | (ahead[w + 1] << (64 - bitShift));
        }
        covered += shift;
    }
}
