/*
 * Tests kafdump both in process through KafDump and as a program through runProgram, each inside
 * its own TempDir. threeBoneFile builds the fixture, and bytesOf serialises it with
 * writeAnimationFile. The first test removes a bone and compares the remaining samples with those
 * loaded beforehand. The second checks that a file written by kafdump reloads and rewrites to the
 * same samples and bytes. The third checks that every failure exits with 2, prints the expected
 * messages and leaves the file's bytes alone. The last checks that calls without the full command
 * do nothing.
 */
#include "tools/kafdump/KafDump.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using testsupport::readFileBytes;
using testsupport::runProgram;
using testsupport::TempDir;
using testsupport::writeFileBytes;

namespace
{

// Bones 2, 5 and 7 over 8 frames. Only bone 5's positions reach beyond 1 (to 3.4), so
// the file has precision 13; without bone 5 it is written with precision 15.
AnimationFile threeBoneFile()
{
    AnimationFile file;
    file.frameCount = 8;
    file.precision = 13;
    for (uint16_t id : {2, 5, 7})
    {
        AnimationBone bone;
        bone.id = id;
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            std::vector<int16_t> values;
            // Bone 2 at frame 0 stores -3998 as its rotation words; bone 5 stores 28000 in each
            // position, which at precision 13 (scale 32767 / 4) reads as about 3.42.
            for (int f = 0; f < 8; ++f)
                values.push_back(static_cast<int16_t>(k < 4 ? (f - 4) * 1000 + id : (id == 5 ? 3500 * 8 : f * 100)));
            // Each component is a single literal run over all 8 frames.
            bone.components[k] = {AnimationRun{8, false, values}};
        }
        file.bones.push_back(bone);
    }
    return file;
}

std::vector<uint8_t> bytesOf(const AnimationFile& file)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros need a function that returns
    // void.
    EXPECT_TRUE(writeAnimationFile(file, bytes, error)) << error;
    return bytes;
}

std::string headerLines(int bones, int frames, int precision)
{
    return " numBones: " + std::to_string(bones) + "\n numFrames: " + std::to_string(frames) +
           "\n precision: " + std::to_string(precision) + "\n";
}

} // namespace

TEST(KafDump, RemovesOneBoneAndRewritesTheFile)
{
    TempDir dir;
    const std::string path = dir.file("anim.kaf");
    writeFileBytes(path, bytesOf(threeBoneFile()));
    std::ostringstream ignored;
    KafDump before(ignored);
    // before keeps the samples as read at precision 13, for comparison after the rewrite.
    ASSERT_EQ(before.LoadFile(path), 0);

    // Both the command word and the id are unusual: the mixed-case word still matches, and " +5th"
    // parses to 5 because the leading blank and sign are accepted and the digits stop at 't'.
    const auto result = runProgram("kafdump", {"REMOVEboneByID", "anim.kaf", " +5th"}, dir.path().string());
    EXPECT_EQ(result.exitCode, 1);
    // With bone 5 gone, the largest position is 700 units at scale 32767 / 4, about 0.085, which
    // is below 1, so precision 15 is written.
    EXPECT_EQ(result.output, "LoadFile: \"anim.kaf\"\n" + headerLines(3, 8, 13) +
                                 "WriteKafFile: \"anim.kaf\"\n numFrames: 8\n precision: 15\n");
    // A single directory entry shows that no temporary file was left beside anim.kaf.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no staged file left

    KafDump after(ignored);
    ASSERT_EQ(after.LoadFile(path), 0);
    ASSERT_EQ(after.m_bnData.size(), 2u);
    // These are bones 2 and 7, the ones that remain, in their original order.
    const KafBone* kept[] = {&before.m_bnData[0], &before.m_bnData[2]};
    for (size_t b = 0; b < 2; ++b)
    {
        EXPECT_EQ(after.m_bnData[b].id, kept[b]->id);
        for (size_t f = 0; f < 8; ++f)
            for (int k = 0; k < kAnimationComponentCount; ++k)
            {
                // Rotations keep their stored values; positions move to the finer scale.
                const float tolerance = k < kAnimationRotationComponentCount ? 0.0f : 1.0f / 32767;
                EXPECT_NEAR(after.m_bnData[b].frames[f][k], kept[b]->frames[f][k], tolerance);
            }
    }
}

TEST(KafDump, RewritesItsOwnFilesUnchanged)
{
    TempDir dir;
    writeFileBytes(dir.file("a.kaf"), bytesOf(threeBoneFile()));
    std::ostringstream ignored;
    KafDump first(ignored);
    ASSERT_EQ(first.LoadFile(dir.file("a.kaf")), 0);
    // b.kaf is the first kafdump-written file, and the checks that follow treat it as a fixed
    // point.
    ASSERT_EQ(first.WriteKafFile(dir.file("b.kaf")), 0);

    KafDump second(ignored);
    ASSERT_EQ(second.LoadFile(dir.file("b.kaf")), 0);
    // This uses KafBone's defaulted ==, comparing every id and sample exactly.
    EXPECT_EQ(second.m_bnData, first.m_bnData);
    ASSERT_EQ(second.WriteKafFile(dir.file("c.kaf")), 0);
    // Equal bytes mean the encoder chose the same runs and the same precision both times.
    EXPECT_EQ(readFileBytes(dir.file("c.kaf")), readFileBytes(dir.file("b.kaf")));
}

TEST(KafDump, ReportsFailuresAndLeavesTheFileAlone)
{
    std::vector<uint8_t> version3 = bytesOf(threeBoneFile());
    // Changing the first byte makes the version read from the file differ from 4.
    version3[0] = 3;
    std::vector<uint8_t> truncated = bytesOf(threeBoneFile());
    // Dropping the last byte breaks bone 7's position z, the last component written.
    truncated.resize(truncated.size() - 1);
    AnimationFile oneBone = threeBoneFile();
    // After its one bone is removed, nothing is left to write.
    oneBone.bones.resize(1);
    // Frame count 0, precision 15 and two bones with empty components: loading succeeds, but
    // writing refuses.
    const AnimationFile noFrames{0, 15, {AnimationBone{2, {}}, AnimationBone{3, {}}}};

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;  // none: no file
        std::string id;
        std::string output;
        std::string file = "anim.kaf";
    };
    const std::string load = "LoadFile: \"anim.kaf\"\n";
    const std::string write = "WriteKafFile: \"anim.kaf\"\n";
    // A name too long for a temporary name beside it: the file cannot be written back.
    const std::string longName = std::string(242, 'a') + ".kaf";
    // Every case expects exit code 2, including those that fail only when writing.
    const Case cases[] = {
        {"7 bytes", {4, 0, 0, 0, 1, 0, 2}, "2", load + "ERROR!: fileSize < 8\nERROR!: \"Unable to load file\"\n"},
        {"no file", {}, "2", load + "ERROR!: \"Unable to load file\"\n"},
        {"version 3", version3, "2", load + "ERROR!: \"Version != 4\"\n"},
        {"truncated", truncated, "2",
         load + "ERROR!: \"Malformed file anim.kaf: bone 2 (id 7), position z: word count 9 runs past the end of "
                "the file (17 bytes left)\"\n"},
        {"unknown id", bytesOf(threeBoneFile()), "4",
         load + headerLines(3, 8, 13) + "ERROR!: \"No bone with id 4\"\n"},
        {"last bone", bytesOf(oneBone), "2", load + headerLines(1, 8, 13) + write + "ERROR!: \"m_bnData.size() < 1\"\n"},
        {"no frames", bytesOf(noFrames), "2", load + headerLines(2, 0, 15) + write + "ERROR!: \"numFrames < 1\"\n"},
        {"cannot create", bytesOf(threeBoneFile()), "2",
         "LoadFile: \"" + longName + "\"\n" + headerLines(3, 8, 13) + "WriteKafFile: \"" + longName + "\"\n" +
             "ERROR!: \"Could not create file\"\n",
         longName},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        const std::string path = dir.file(c.file);
        // Empty bytes stand for no file at all, and the check below then compares the path with
        // empty bytes.
        if (!c.bytes.empty())
            writeFileBytes(path, c.bytes);
        const auto result = runProgram("kafdump", {"removeBoneByID", c.file, c.id}, dir.path().string());
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
        // The file must keep its original bytes even when loading succeeded and the write failed.
        EXPECT_EQ(readFileBytes(path), c.bytes) << c.name;
    }
}

TEST(KafDump, DoesNothingWithoutItsCommand)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = bytesOf(threeBoneFile());
    writeFileBytes(dir.file("anim.kaf"), bytes);
    // These are no arguments, one argument too few and two other command words; each returns 0 and
    // prints nothing, not even the LoadFile line.
    const std::vector<std::vector<std::string>> calls = {
        {}, {"removeBoneByID", "anim.kaf"}, {"removeBone", "anim.kaf", "2"}, {"dump", "anim.kaf", "2"}};
    for (const auto& arguments : calls)
    {
        const auto result = runProgram("kafdump", arguments, dir.path().string());
        EXPECT_EQ(result.exitCode, 0) << arguments.size();
        EXPECT_EQ(result.output, "");
    }
    EXPECT_EQ(readFileBytes(dir.file("anim.kaf")), bytes);
}
