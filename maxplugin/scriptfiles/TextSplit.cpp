/*
 * Splits text at any of a set of separator characters, dropping empty pieces and refusing any
 * piece over the length limit.
 */
#include "maxplugin/scriptfiles/TextSplit.h"

bool splitText(std::string_view text, std::string_view separators, std::vector<std::string>& pieces)
{
    pieces.clear();
    std::string piece;
    const auto finishPiece = [&] {
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        // A moved-from string has an unspecified value, so it is cleared before the next piece is
        // built.
        piece.clear();
    };
    for (char c : text)
    {
        if (separators.find(c) != std::string_view::npos)
            finishPiece();
        else
            piece += c;
        // Checked after every character, so an overlong piece is refused when it reaches 512
        // characters.
        if (piece.size() > kMaxSplitPieceLength)
        {
            pieces.clear();
            return false;
        }
    }
    finishPiece();
    return true;
}
