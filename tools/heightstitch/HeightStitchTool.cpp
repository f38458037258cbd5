/*
 * Runs HeightStitch: checks the two paths, reads the whole input, decodes it with
 * readHeightmapParts, refuses a grid with more cells than points, then writes stitchHeightmap's
 * bytes through writeFileReplacing. Each failure prints a message and returns at once, so a later
 * step only sees a file that was fully read, decoded and size-checked. Arguments past the second
 * are ignored.
 */
#include "tools/heightstitch/HeightStitchTool.h"

#include "foundation/FileCommit.h"
#include "foundation/RegularFile.h"
#include "tools/heightstitch/HeightStitcher.h"

#include <filesystem>
#include <fstream>
#include <vector>

int runHeightStitch(std::span<const std::string> arguments, std::ostream& out)
{
    if (arguments.size() < 2)
    {
        out << "Usage: \n";
        out << "  HeightStitch.exe InFilename.heightmapParts outFileName.raw\n";
        return 1;
    }
    const std::string& inputPath = arguments[0];
    const std::string& outputPath = arguments[1];

    // A pipe would block the open, a directory or device has no size.
    std::string notAFile;
    if (isNonRegularFile(inputPath, notAFile))
    {
        out << " ERROR! Could not open file!\n";
        out << " " << notAFile << "\n";
        return 1;
    }
    std::ifstream input(inputPath, std::ios::binary);
    std::error_code sizeError;
    // The size decides how much is read, and a failed size query is reported the same way as a
    // failed open.
    const uintmax_t fileSize = std::filesystem::file_size(inputPath, sizeError);
    if (!input || sizeError)
    {
        out << " ERROR! Could not open file!\n";
        return 1;
    }
    out << " fname: " << inputPath << "\n";
    out << " fileSize: " << fileSize << "\n";
    std::vector<uint8_t> bytes(fileSize);
    input.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrinks between file_size and the read leaves gcount short and is refused.
    if (static_cast<uintmax_t>(input.gcount()) != fileSize)
    {
        out << "ERROR! Could not read entire file, only read: " << input.gcount() << "\n";
        return 1;
    }

    HeightmapParts parts;
    std::string error;
    if (!readHeightmapParts(bytes, parts, error))
    {
        out << "ERROR! Malformed file " << inputPath << ": " << error << "\n";
        return 1;
    }
    // Each point fills one cell at most: a grid with more cells than the file has points
    // is no heightmap of its parts, and a few header bytes must not make gigabytes.
    const uint64_t cells = uint64_t(parts.resolution) * uint64_t(parts.resolution);
    // For example, resolution 32768 with no points gives 1073741824 cells and stops here, before
    // stitchHeightmap would allocate 2 GiB.
    if (cells > parts.points.size())
    {
        out << "ERROR! Malformed file " << inputPath << ": resolution " << parts.resolution << " has " << cells
            << " cells, more than its " << parts.points.size() << " points can fill\n";
        return 1;
    }
    out << "yScale: " << parts.yScale << "\n";
    out << "NumObjs: " << parts.objectCount << "\n";

    const std::vector<uint8_t> heightmap = stitchHeightmap(parts);
    // -1 shows as exit status 255; isOdd and res are printed only after the write succeeds.
    if (!writeFileReplacing(outputPath, heightmap, error))
    {
        out << " ERROR! Could not create file!\n";
        return -1;
    }
    out << "isOdd: " << (parts.resolution % 2 != 0 ? 1 : 0) << "\n";
    out << " res: " << parts.resolution << "\n";
    return 0;
}
