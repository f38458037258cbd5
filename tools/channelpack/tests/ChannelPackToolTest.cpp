/*
 * Runs the built ChannelPack program on files in a temporary directory and checks its exit code,
 * its console text and the bytes of the image it writes. listing and packed build the expected
 * text and image from the same TgaSpec values that make the inputs, so each case only states which
 * files go in and which channels should come out. The last test makes its inputs with ImageMagick
 * and reads the result back with it, so the output is checked against an outside TGA reader.
 */
#include "tools/channelpack/tests/TgaBytes.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

using channelpacktest::tgaBytes;
using channelpacktest::TgaSpec;
using testsupport::readFileBytes;
using testsupport::runProgram;
using testsupport::TempDir;
using testsupport::writeFileBytes;

namespace
{

const std::string kBanner = "Tga Merge Colors - Version: 2.0\n";

// The console text up to the group count, for sources "in" and "out".
std::string listing(size_t files, const std::vector<std::string>& warnings, size_t groups)
{
    // The arguments "in" and "out" are echoed with a slash added, so the expected text reads in/
    // and out/.
    std::string text = kBanner + "srcDir: in/\ndestDir: out/\nfiles.size(): " + std::to_string(files) + "\n\n";
    for (const std::string& file : warnings)
        text += "WARNING! Invalid channel name used on file: \n\tin/" + file + "\n";
    return text + "entryCount: " + std::to_string(groups) + "\n\n";
}

// A 4x4 packed image under `header`'s TGA header, pixel i holding (blue, green, red) =
// (sky + i, sun + i, point + i), a channel of -1 staying 0.
std::vector<uint8_t> packed(const TgaSpec& header, int point, int sun, int sky)
{
    // tgaBytes gives a whole file; the resize below keeps its 18-byte header, which has no image
    // ID because the spec's is empty.
    std::vector<uint8_t> bytes = tgaBytes(header);
    bytes.resize(18);
    // Bytes are stored blue, green, red, so sky fills blue and point fills red; packed(point, 10,
    // 100, 200) makes pixel 3 hold (203, 103, 13).
    for (int i = 0; i < 16; ++i)
        for (int channel : {sky, sun, point})
            bytes.push_back(static_cast<uint8_t>(channel < 0 ? 0 : channel + i));
    return bytes;
}

} // namespace

TEST(ChannelPackTool, PacksEachGroupIntoOneImage)
{
    const TgaSpec point{4, 4, 10};
    const TgaSpec sun{4, 4, 100, 24, 2, 0x00};  // another origin: the point image's header wins
    const TgaSpec sky{4, 4, 200};
    // One byte short of the 66 a 4x4 24-bit file needs: 18 + 16 × 3.
    std::vector<uint8_t> cutShort = tgaBytes(point);
    cutShort.pop_back();

    struct Case
    {
        const char* name;
        std::map<std::string, std::vector<uint8_t>> files;
        int exitCode;
        std::string output;
        std::vector<uint8_t> rock;  // out/rock.tga; none: not written
    };
    const std::string saving = "saving: out/rock.tga\n";
    // A refused file turns the exit code to 1 while the group is still saved from the other files.
    // In 32-bit only, the one file fails, so saving is printed yet no out/rock.tga appears. In no
    // tilde, files.size() is 1 and no group forms, so notes.txt is not counted. In cut short, the
    // point file fails and the sky file's header is the one written.
    const Case cases[] = {
        {"point, sun and sky",
         {{"rock~point.tga", tgaBytes(point)}, {"rock~sun.tga", tgaBytes(sun)}, {"rock~sky.tga", tgaBytes(sky)}},
         0, listing(3, {}, 1) + saving, packed(point, 10, 100, 200)},
        {"sun only", {{"rock~sun.tga", tgaBytes(sun)}}, 0, listing(1, {}, 1) + saving, packed(sun, -1, 100, -1)},
        {"suffix in capitals", {{"rock~SKY.TGA", tgaBytes(sky)}}, 0, listing(1, {}, 1) + saving,
         packed(sky, -1, -1, 200)},
        {"no tilde", {{"rock_sky.tga", tgaBytes(sky)}, {"notes.txt", {}}}, 0, listing(1, {}, 0), {}},
        {"unknown channel", {{"rock~moon.tga", tgaBytes(sky)}, {"rock~point.tga", tgaBytes(point)}}, 1,
         listing(2, {"rock~moon.tga"}, 1) + saving, packed(point, 10, -1, -1)},
        {"size mismatch", {{"rock~point.tga", tgaBytes(point)}, {"rock~sun.tga", tgaBytes({8, 8, 100})}}, 1,
         listing(2, {}, 1) + "ERROR! This image file doesn't match the resolution of the others:\n"
                             "   in/rock~sun.tga\n\n" + saving,
         packed(point, 10, -1, -1)},
        {"32-bit only", {{"rock~point.tga", tgaBytes({4, 4, 10, 32})}}, 1,
         listing(1, {}, 1) + "ERROR! This image file can't be used, not an uncompressed 24-bit TGA:\n"
                             "   in/rock~point.tga\n\n" + saving,
         {}},
        {"cut short", {{"rock~point.tga", cutShort}, {"rock~sky.tga", tgaBytes(sky)}}, 1,
         listing(2, {}, 1) + "ERROR! This image file can't be used, holds 65 bytes, its header asks for 66:\n"
                             "   in/rock~point.tga\n\n" + saving,
         packed(sky, -1, -1, 200)},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "in");
        for (const auto& [name, bytes] : c.files)
            writeFileBytes(dir.file("in/" + name), bytes);
        // The program runs inside the temporary directory, so in and out are relative; out is
        // never created here, so the tool must make it for rock.tga to appear.
        const auto result = runProgram("ChannelPack", {"in", "out"}, dir.path().string());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
        const std::string rock = dir.file("out/rock.tga");
        // An empty expected image means out/rock.tga must not exist at all.
        EXPECT_EQ(std::filesystem::exists(rock), !c.rock.empty()) << c.name;
        if (!c.rock.empty())
        {
            EXPECT_EQ(readFileBytes(rock), c.rock) << c.name;
        }
    }
}

TEST(ChannelPackTool, ReportsWhatItCannotDo)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "in");
    std::filesystem::create_directories(dir.path() / "out");
    // A group name too long for a temporary name beside its output blocks the write.
    const std::string group(240, 'r');
    writeFileBytes(dir.file("in/" + group + "~point.tga"), tgaBytes({4, 4, 10}));
    writeFileBytes(dir.file("out/" + group + ".tga"), {1, 2, 3});

    auto result = runProgram("ChannelPack", {"in/", "out/"}, dir.path().string());
    EXPECT_EQ(result.exitCode, 1);
    // Only the start of the message is matched, because the text after the colon is the system's
    // error.
    EXPECT_NE(result.output.find(listing(1, {}, 1) + "saving: out/" + group +
                                 ".tga\nERROR! Could not write the output file: "),
              std::string::npos)
        << result.output;
    // The earlier output survives the failed write unchanged.
    EXPECT_EQ(readFileBytes(dir.file("out/" + group + ".tga")), (std::vector<uint8_t>{1, 2, 3}));

    // A missing source directory stops after the two directory lines, before any file count is
    // printed.
    result = runProgram("ChannelPack", {"missing", "out"}, dir.path().string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, kBanner + "srcDir: missing/\ndestDir: out/\n"
                                       "ERROR! Could not list the source directory: missing/\n");

    // One argument gets the help text and exit status 255; ArgCount includes the program name,
    // hence 2.
    result = runProgram("ChannelPack", {"in"}, dir.path().string());
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, kBanner + " ArgCount was: 2\nHelp\n\n"
                                       "\tThis tool takes several tga files and uses the red channel\n"
                                       "\tas a channel in the output file.\n\n"
                                       "\tChannelPack.exe [sourceDir] [DestDir]\n"
                                       "\tChannelPack.exe c:/mysourcefiles/ c:/myOutputFiles/\n\n");
}

TEST(ChannelPackTool, PacksImagesMadeByImageMagickIntoOneItReads)
{
    const std::string convert = "/usr/bin/convert";
    // The test needs convert at this path and fails, rather than being skipped, without it.
    ASSERT_TRUE(std::filesystem::exists(convert)) << "ImageMagick is needed: scripts/install-deps.sh --test";
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "in");
    // Each input's first stored byte is its blue value; sky is white on top, black below.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"stone~point.tga", "xc:rgb(1,2,50)"}, {"stone~sun.tga", "xc:rgb(3,4,120)"}, {"stone~sky.tga", "gradient:"}};
    for (const auto& [name, image] : inputs)
    {
        // -type TrueColor asks for 24-bit colour, so every input is one the tool accepts.
        const auto made = runProgram(convert, {"-size", "4x2", image, "-type", "TrueColor", "in/" + name},
                                     dir.path().string());
        ASSERT_EQ(made.exitCode, 0) << made.errors;
    }

    // The point's blue 50 should land in red, the sun's 120 in green, and the sky's values in
    // blue.
    ASSERT_EQ(runProgram("ChannelPack", {"in", "out"}, dir.path().string()).exitCode, 0);

    // txt:- prints a header line, then one "x,y: (r,g,b) ..." line per pixel on standard output.
    const auto read = runProgram(convert, {"out/stone.tga", "-depth", "8", "txt:-"}, dir.path().string());
    ASSERT_EQ(read.exitCode, 0) << read.errors;
    int pixels = 0;
    // Scanning starts after each newline, so the header line is passed over and any line without
    // five numbers is skipped; a 4x2 image must give 8 matches.
    for (size_t line = read.output.find('\n'); line != std::string::npos; line = read.output.find('\n', line + 1))
    {
        int x = 0, y = 0, r = 0, g = 0, b = 0;
        if (std::sscanf(read.output.c_str() + line + 1, "%d,%d: (%d,%d,%d)", &x, &y, &r, &g, &b) != 5)
            continue;
        ++pixels;
        EXPECT_EQ(r, 50) << x << "," << y;
        EXPECT_EQ(g, 120) << x << "," << y;
        EXPECT_EQ(b, y == 0 ? 255 : 0) << x << "," << y;
    }
    EXPECT_EQ(pixels, 8) << read.output;
}
