/*
 * Writes a 32-bit uncompressed TGA by asking the caller's callback for cells one piece at a time.
 * Each piece is turned into little-endian bytes and handed to the sink of writeFileReplacing, so
 * the whole image never sits in memory at once.
 */
#include "export/lightmap/TgaImage.h"

#include "foundation/FileCommit.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr size_t cellsPerPiece = size_t(1) << 16;
} // namespace

bool writeTga32(const std::string& path, uint32_t width, uint32_t height, const TgaCells& cells, std::string& error)
{
    // The header holds each side in 16 bits, low byte first, at offsets 12 and 14.
    if (width > 0xFFFF || height > 0xFFFF)
    {
        error = "image of " + std::to_string(width) + "x" + std::to_string(height) + " is too large for a TGA header";
        return false;
    }
    std::array<uint8_t, 18> header{};
    header[2] = 2; // uncompressed true colour
    header[12] = static_cast<uint8_t>(width & 0xFF);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height & 0xFF);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = 32;
    header[17] = 0x28; // 8 alpha bits, first row at the top
    const size_t count = static_cast<size_t>(width) * height;
    return writeFileReplacing(
        path,
        [&](const ByteSink& sink) {
            sink(header);
            // The piece is sized min(count, cellsPerPiece), so an empty image gives an empty piece
            // and the loop does not run.
            std::vector<uint32_t> piece(std::min(count, cellsPerPiece));
            std::vector<uint8_t> bytes(piece.size() * 4);
            for (size_t first = 0; first < count; first += piece.size())
            {
                // Only the last piece can be shorter than the rest.
                const size_t n = std::min(piece.size(), count - first);
                cells(first, std::span<uint32_t>(piece.data(), n));
                for (size_t i = 0; i < n; ++i)
                {
                    const uint32_t cell = piece[i];
                    // Bytes go out low byte first, so a cell 0xAARRGGBB is written as blue, green,
                    // red, alpha.
                    bytes[4 * i] = static_cast<uint8_t>(cell);
                    bytes[4 * i + 1] = static_cast<uint8_t>(cell >> 8);
                    bytes[4 * i + 2] = static_cast<uint8_t>(cell >> 16);
                    bytes[4 * i + 3] = static_cast<uint8_t>(cell >> 24);
                }
                sink(std::span<const uint8_t>(bytes.data(), 4 * n));
            }
        },
        error);
}
