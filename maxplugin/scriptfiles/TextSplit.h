#pragma once

#include <string>
#include <string_view>
#include <vector>

// The longest piece a split keeps; scripts' extension lists and material records stay
// far below it.
constexpr size_t kMaxSplitPieceLength = 511;

// Cuts text at every character of separators into the pieces between the cuts, in
// order; empty pieces (from leading, repeated or trailing separators) are dropped, so
// "a||b|" split at "|" gives a and b. False, with pieces left empty, when a piece is
// longer than kMaxSplitPieceLength.
bool splitText(std::string_view text, std::string_view separators, std::vector<std::string>& pieces);
