/*
 * Runs the built HeightStitch program in a temporary directory. The first test checks the console
 * report and a heightmap written over an existing file. The second checks each argument and input
 * failure, its exit code and message, and that a file already at the output path stays unchanged.
 */
#include "tools/heightstitch/tests/HeightmapPartsBytes.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using heightstitchtest::heightmapPartsBytes;
using testsupport::readFileBytes;
using testsupport::runProgram;
using testsupport::TempDir;
using testsupport::writeFileBytes;

TEST(HeightStitchTool, WritesTheHeightmapAndReportsTheHeader)
{
    TempDir dir;
    // Fifteen points more at the corner, each height 0, so the points can fill the grid.
    const std::vector<uint8_t> input =
        heightmapPartsBytes(4, 0.1f, 4, {{{{1.5f, 2.7f, 10}}}, {std::vector<std::array<float, 3>>(15)}});
    writeFileBytes(dir.file("hill.heightmapParts"), input);
    writeFileBytes(dir.file("hill.raw"), {1, 2, 3});  // replaced

    // The third argument is ignored.
    const auto result = runProgram("HeightStitch", {"hill.heightmapParts", "hill.raw", "ignored"}, dir.path().string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, " fname: hill.heightmapParts\n fileSize: " + std::to_string(input.size()) +
                                 "\nyScale: 0.1\nNumObjs: 2\nisOdd: 0\n res: 4\n");
    // 4x4 cells of 2 bytes each; row trunc(2.7) = 2 and column trunc(1.5) = 1 give cell 2 × 4 + 1
    // = 9 at bytes 18 and 19, and 10 × 65535 / 256 truncates to 2559.
    std::vector<uint8_t> expected(32, 0);
    expected[18] = 2559 & 0xFF;  // cell 9
    expected[19] = 2559 >> 8;
    EXPECT_EQ(readFileBytes(dir.file("hill.raw")), expected);
}

TEST(HeightStitchTool, FailsWithoutTouchingAnExistingOutput)
{
    std::vector<uint8_t> truncated = heightmapPartsBytes(4, 1, 4, {{{{1, 1, 1}}}});
    truncated.pop_back();
    // 25 points for a 5x5 grid, in a file of 20 + 4 + 25 × 12 = 324 bytes, the fileSize of the
    // last case.
    const std::vector<uint8_t> valid = heightmapPartsBytes(5, 1, 4, {{std::vector<std::array<float, 3>>(25)}});
    // Twenty bytes that would make a 2 GiB heightmap.
    const std::vector<uint8_t> huge = heightmapPartsBytes(32768, 1, 4, {});
    const std::string header = " fname: in.heightmapParts\n fileSize: ";
    const std::string longOutput = std::string(246, 'o') + ".raw";

    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<uint8_t> input;  // none: no input file
        bool blockOutput;            // an output name too long for a temporary name beside it
        int exitCode;
        std::string output;
    };
    // The truncated file is 20 + 4 + 12 - 1 = 35 bytes; /dev/zero is refused for its file type
    // before any read; the -1 from a failed write shows as 255.
    const Case cases[] = {
        {"no arguments", {}, valid, false, 1,
         "Usage: \n  HeightStitch.exe InFilename.heightmapParts outFileName.raw\n"},
        {"one argument", {"in.heightmapParts"}, valid, false, 1,
         "Usage: \n  HeightStitch.exe InFilename.heightmapParts outFileName.raw\n"},
        {"no input", {"in.heightmapParts", "out.raw"}, {}, false, 1, " ERROR! Could not open file!\n"},
        {"input is a directory", {".", "out.raw"}, valid, false, 1,
         " ERROR! Could not open file!\n . is a directory, not a file\n"},
        {"input is a device", {"/dev/zero", "out.raw"}, valid, false, 1,
         " ERROR! Could not open file!\n /dev/zero is not a regular file\n"},
        {"more cells than points", {"in.heightmapParts", "out.raw"}, huge, false, 1,
         header + "20\nERROR! Malformed file in.heightmapParts: resolution 32768 has 1073741824 cells, more than "
                  "its 0 points can fill\n"},
        {"truncated input", {"in.heightmapParts", "out.raw"}, truncated, false, 1,
         header + "35\nERROR! Malformed file in.heightmapParts: object 0: 1 points run past the end of the file "
                  "(11 bytes left)\n"},
        {"output cannot be created", {"in.heightmapParts", longOutput}, valid, true, 255,
         header + "324\nyScale: 1\nNumObjs: 1\n ERROR! Could not create file!\n"},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        if (!c.input.empty())
            writeFileBytes(dir.file("in.heightmapParts"), c.input);
        const std::string output = dir.file(c.blockOutput ? longOutput : "out.raw");
        // Every case first puts {7, 7} at the output path and then checks it survives, even the
        // cases that stop at the usage text.
        writeFileBytes(output, {7, 7});
        const auto result = runProgram("HeightStitch", c.arguments, dir.path().string());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
        EXPECT_EQ(readFileBytes(output), (std::vector<uint8_t>{7, 7})) << c.name;
    }
}
