/*
 * Writes and reads the lightmap sample file. The writer hands its bytes in pieces to the sink that
 * writeFileReplacing provides: a header piece, the samples, then the triangle count and corners.
 * The reader walks a byte span with an InStream and checks each count against the bytes left
 * before it resizes anything. sampleFileSize gives the length the writer produces.
 */
#include "export/lightmap/SampleFile.h"

#include "foundation/FileCommit.h"
#include "foundation/InStream.h"
#include "foundation/OutStream.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace
{
// Samples and triangles go out in pieces of about this many bytes.
constexpr size_t pieceBytes = size_t(1) << 20;

std::span<const uint8_t> sampleBytes(std::span<const LumelSample> samples)
{
    return {reinterpret_cast<const uint8_t*>(samples.data()), samples.size_bytes()};
}
} // namespace

uint64_t sampleFileSize(uint32_t width, uint32_t height, size_t triangleCount)
{
    // The 12 bytes are the tag, width and height; the 72 per triangle are 3 corners × 6 floats × 4
    // bytes. For a 4x4 map with 2 triangles this is 12 + 16 * sizeof(LumelSample) + 4 + 144.
    return 12 + uint64_t(width) * height * sizeof(LumelSample) + 4 + uint64_t(triangleCount) * 72;
}

bool writeSampleFile(const std::string& path, uint32_t width, uint32_t height, std::span<const LumelSample> samples,
                     std::span<const UVTriangle> triangles, std::string& error)
{
    // Every value goes out as it lies in memory, which is the file's layout.
    static_assert(std::endian::native == std::endian::little);
    const size_t count = static_cast<size_t>(width) * height;
    assert(samples.empty() || samples.size() == count);
    return writeFileReplacing(
        path,
        [&](const ByteSink& sink) {
            std::vector<uint8_t> piece;
            auto append = [&](const void* value, size_t size) {
                const auto* bytes = static_cast<const uint8_t*>(value);
                piece.insert(piece.end(), bytes, bytes + size);
            };
            append("SMP2", 4);
            append(&width, 4);
            append(&height, 4);
            sink(piece);
            if (samples.empty())
            {
                // One buffer of default samples, at most about pieceBytes long, is sent over and
                // over, and the last send is cut to the samples left. With count 0 the buffer is
                // empty and the loop never runs.
                const std::vector<LumelSample> empty(std::min(count, pieceBytes / sizeof(LumelSample)));
                for (size_t done = 0; done < count; done += empty.size())
                    sink(sampleBytes(std::span(empty.data(), std::min(empty.size(), count - done))));
            }
            else
            {
                sink(sampleBytes(samples));
            }
            // The header has already gone to the sink, so the triangle section reuses the buffer
            // from empty.
            piece.clear();
            const auto triangleCount = static_cast<uint32_t>(triangles.size());
            append(&triangleCount, 4);
            for (const UVTriangle& triangle : triangles)
            {
                for (const UVCorner& corner : triangle.corners)
                {
                    for (float v : {corner.position.x, corner.position.y, corner.position.z, corner.normal.x,
                                    corner.normal.y, corner.normal.z})
                        append(&v, 4);
                }
                // Sending once the piece reaches pieceBytes caps the buffer at about one piece
                // plus one triangle.
                if (piece.size() >= pieceBytes)
                {
                    sink(piece);
                    piece.clear();
                }
            }
            // Sends what is left, which may be nothing if the last triangle just flushed the
            // piece.
            sink(piece);
        },
        error);
}

bool readSampleFile(std::span<const uint8_t> bytes, SampleFileContents& out, std::string& error)
{
    MemoryInBuffer buffer(bytes);
    InStream in(&buffer);
    char tag[4] = {};
    if (!in.read(tag, 4) || std::string(tag, 4) != "SMP2")
    {
        error = "the file does not start with SMP2";
        return false;
    }
    if (!in.readValue(out.width) || !in.readValue(out.height))
    {
        error = "file ends within the header";
        return false;
    }
    const uint64_t sampleCount = uint64_t(out.width) * out.height;
    // Divided, not multiplied: a width and height from the file can overflow 64 bits times the sample size.
    if (in.remaining() < 4 || sampleCount > (in.remaining() - 4) / sizeof(LumelSample))
    {
        error = "samples of " + std::to_string(out.width) + "x" + std::to_string(out.height) +
                " run past the end of the file";
        return false;
    }
    // The check above ensures these reads stay within the bytes, with the 4-byte count still after
    // them.
    out.samples.resize(sampleCount);
    in.read(out.samples.data(), sampleCount * sizeof(LumelSample));
    uint32_t triangleCount = 0;
    // The result goes unchecked because the size check kept 4 bytes for the count.
    in.readValue(triangleCount);
    // Requiring equality also rejects trailing bytes after the last triangle.
    if (uint64_t(triangleCount) * 72 != in.remaining())
    {
        error = "triangle count " + std::to_string(triangleCount) + " does not match the " +
                std::to_string(in.remaining()) + " bytes left";
        return false;
    }
    out.triangles.resize(triangleCount);
    // Each Corner is read as 24 raw bytes, which matches the six floats per corner that the writer
    // emits.
    for (std::array<SampleFileContents::Corner, 3>& triangle : out.triangles)
        for (SampleFileContents::Corner& corner : triangle)
            in.read(&corner, sizeof(corner));
    return true;
}
