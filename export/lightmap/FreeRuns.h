#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Runs of free cells in one row of a map kept as bits: 64 cells to a word, the lowest
// column in bit 0, a set bit for a taken cell. Only columns below `end` count; the row
// holds at least (end + 63) / 64 words and later bits are ignored.

// The first column in [from, end) that is taken (or free, when `taken` is false); end when
// there is none.
uint32_t nextCell(std::span<const uint64_t> row, uint32_t from, uint32_t end, bool taken);

// Length of the stretch of columns around [first, last] (last < end) that holds no taken
// cell outside [first, last]: every free run meeting [first, last] lies in it.
uint32_t freeStretch(std::span<const uint64_t> row, uint32_t first, uint32_t last, uint32_t end);

// Length of the longest run of free cells in columns [0, end).
uint32_t longestFreeRun(std::span<const uint64_t> row, uint32_t end);

// The first column c >= from where the columns c .. c + length - 1 are all free and below
// end; end when there is none. length >= 1. `scratch` is working space.
uint32_t firstFreeRun(std::span<const uint64_t> row, uint32_t length, uint32_t from, uint32_t end,
                      std::vector<uint64_t>& scratch);
