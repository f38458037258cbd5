/*
 * Checks the animation file writer and reader. It covers the exact byte layout, that reading
 * returns what was written, and that truncated, trailing or inconsistent bytes are refused with a
 * specific message. It also checks that word counts past 16 bits stop the writer. Files are built
 * by hand from constant and literal runs and written through a helper that turns write errors into
 * test failures. They are then read back, patched or compared byte by byte.
 */
#include "export/animation/AnimationFile.h"

#include <gtest/gtest.h>

namespace
{

// Unlike the literal helper, this one takes the frame count apart from the single stored value.
AnimationRun constantRun(uint8_t frames, int16_t value)
{
    return AnimationRun{frames, true, {value}};
}

AnimationRun literalRun(std::vector<int16_t> values)
{
    return AnimationRun{static_cast<uint8_t>(values.size()), false, std::move(values)};
}

// Two bones over 130 frames: long constant runs, literal runs, negative values.
AnimationFile twoBoneFile()
{
    AnimationFile file;
    file.frameCount = 130;
    file.precision = 13;
    for (uint16_t id : {2, 7})
    {
        AnimationBone bone;
        bone.id = id;
        // Each component holds a 3-frame literal run and a 127-frame constant run, covering the
        // 130 frames. Some values are negative, for example 2000 - 6 * 700 = -2200 for bone 2.
        for (int k = 0; k < kAnimationComponentCount; ++k)
        {
            std::vector<int16_t> literal;
            for (int i = 0; i < 3; ++i)
                literal.push_back(static_cast<int16_t>(id * 1000 - k * 700 + i));
            bone.components[k] = {literalRun(literal), constantRun(127, static_cast<int16_t>(-k))};
        }
        file.bones.push_back(bone);
    }
    return file;
}

std::vector<uint8_t> write(const AnimationFile& file)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed write becomes a test failure, and bytes is returned as writeAnimationFile left it.
    EXPECT_TRUE(writeAnimationFile(file, bytes, error)) << error;
    return bytes;
}

} // namespace

TEST(AnimationFile, WritesTheDocumentedBytes)
{
    AnimationFile file;
    file.frameCount = 1;
    file.precision = 14;
    AnimationBone bone;
    bone.id = 5;
    bone.components[0] = {constantRun(1, -16383)};
    for (int k = 1; k < kAnimationComponentCount; ++k)
        bone.components[k] = {literalRun({static_cast<int16_t>(k)})};
    file.bones.push_back(bone);

    // Here the layout is: uint32 version 4, uint16 bone count 1, the bone's uint16 id 5, uint32
    // frame count, the precision byte, and the bone's uint16 word count 14 (7 components of 2
    // words). Each component then has a uint16 word count and its runs. A run opens with a frame
    // byte whose high bit marks it constant (0x81 is constant over 1 frame) and a byte giving its
    // size in words, followed by little-endian int16 values, so -16383 is 0x01 0xC0.
    std::vector<uint8_t> expected = {4, 0, 0, 0,  1, 0,  5, 0,  1, 0, 0, 0,  14,  14, 0,
                                     2, 0, 0x81, 2, 0x01, 0xC0};
    for (uint8_t k = 1; k < kAnimationComponentCount; ++k)
        expected.insert(expected.end(), {2, 0, 1, 2, k, 0});
    EXPECT_EQ(write(file), expected);

    // A file without bones is the header and the precision byte.
    EXPECT_EQ(write(AnimationFile{300, 15, {}}), (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 44, 1, 0, 0, 15}));
}

TEST(AnimationFile, ReadsBackWhatItWrites)
{
    const AnimationFile cases[] = {
        twoBoneFile(),
        AnimationFile{0, 15, {AnimationBone{3, {}}}},  // no frames: every word count is 0
        AnimationFile{10, 0, {}},
    };
    for (const AnimationFile& file : cases)
    {
        AnimationFile read;
        std::string error;
        ASSERT_EQ(readAnimationFile(write(file), read, error), AnimationReadResult::Ok) << error;
        EXPECT_EQ(read, file);
    }
}

TEST(AnimationFile, RejectsEveryTruncatedPrefixAndTrailingBytes)
{
    std::vector<uint8_t> bytes = write(twoBoneFile());
    // Every shorter prefix, the empty one included, must fail as Malformed and leave a message.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        AnimationFile read;
        std::string error;
        EXPECT_EQ(readAnimationFile(std::span(bytes).first(length), read, error), AnimationReadResult::Malformed)
            << length;
        EXPECT_FALSE(error.empty());
    }
    // One extra zero byte is reported as the number of bytes that follow the last bone.
    bytes.push_back(0);
    AnimationFile read;
    std::string error;
    EXPECT_EQ(readAnimationFile(bytes, read, error), AnimationReadResult::Malformed);
    EXPECT_EQ(error, "1 bytes follow the last bone");
}

TEST(AnimationFile, RejectsInconsistentHeadersAndRuns)
{
    // One bone over 6 frames, each component one constant run (0x86 0x02 value).
    // Offsets: header 0-12, bone word count 13-14, rotation x's word count 15-16, its
    // run 17-20.
    AnimationFile file{6, 15, {AnimationBone{9, {}}}};
    for (auto& runs : file.bones[0].components)
        runs = {constantRun(6, 100)};
    // The file is 57 bytes: 13 of header, 2 of bone word count and 7 components of 6 bytes each.
    // That leaves 44 bytes after the header and 40 after offset 17.
    const std::vector<uint8_t> valid = write(file);

    struct Case
    {
        const char* name;
        size_t offset;
        std::vector<uint8_t> replacement;
        AnimationReadResult result;
        std::string error;
    };
    // The frame-count bound is the least size of one bone. Each component needs ceil(2147483647 /
    // 127) = 16909321 runs of at least 4 bytes, and 7 * 67637284 bytes plus 16 bytes of word
    // counts gives 473461004.
    const Case cases[] = {
        {"version 3", 0, {3}, AnimationReadResult::WrongVersion, "version is 3, expected 4"},
        {"bone count past the end", 4, {0xFF, 0xFF}, AnimationReadResult::Malformed,
         "bone count 65535 runs past the end of the file"},
        {"frame count beyond the bytes left", 8, {0xFF, 0xFF, 0xFF, 0x7F}, AnimationReadResult::Malformed,
         "bone count 1 and frame count 2147483647 need at least 473461004 bytes, 44 left"},
        {"precision above 15", 12, {16}, AnimationReadResult::Malformed, "precision 16 is above 15"},
        {"word count past the end", 15, {0xFF, 0x00}, AnimationReadResult::Malformed,
         "bone 0 (id 9), rotation x: word count 255 runs past the end of the file (40 bytes left)"},
        {"run of no frame", 17, {0x80}, AnimationReadResult::Malformed,
         "bone 0 (id 9), rotation x: run at frame 0 covers no frame"},
        {"run size disagrees with its kind", 17, {0x06}, AnimationReadResult::Malformed,
         "bone 0 (id 9), rotation x: run at frame 0 gives its size as 2 words, expected 7"},
        {"run past the frame count", 17, {0x87}, AnimationReadResult::Malformed,
         "bone 0 (id 9), rotation x: run at frame 0 of 7 frames goes past the frame count 6"},
        {"runs short of the frame count", 17, {0x85}, AnimationReadResult::Malformed,
         "bone 0 (id 9), rotation x: runs cover 5 frames, expected 6"},
        {"run larger than the word count", 15, {0x01}, AnimationReadResult::Malformed,
         "bone 0 (id 9), rotation x: run at frame 0 needs 2 words, only 1 left in the word count"},
    };
    // 0x06 is a literal run of 6 frames, which needs 7 words: its header word plus one per frame.
    // 0x87 asks for 7 frames of 6, 0x85 leaves the component one frame short, and a word count of
    // 1 cannot hold a 2-word run.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = valid;
        // Each case patches a copy of the valid bytes at its offset, so only one field is wrong at
        // a time.
        std::copy(c.replacement.begin(), c.replacement.end(), bytes.begin() + c.offset);
        AnimationFile read;
        std::string error;
        EXPECT_EQ(readAnimationFile(bytes, read, error), c.result) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(AnimationFile, RefusesWordCountsBeyondSixteenBits)
{
    // 516 literal runs of 127 frames need 66,048 words in one component.
    AnimationFile oneComponent{516 * 127, 15, {AnimationBone{1, {}}}};
    // 7 components of 79 literal runs of 127 frames: 10,112 words each, 70,784 for the bone.
    AnimationFile oneBone{79 * 127, 15, {AnimationBone{1, {}}}};
    // A literal run of 127 frames takes 128 words: one header word and one per frame.
    const AnimationRun longLiteral = literalRun(std::vector<int16_t>(127, 1));
    for (auto& runs : oneComponent.bones[0].components)
        runs.assign(516, longLiteral);
    for (auto& runs : oneBone.bones[0].components)
        runs.assign(79, longLiteral);

    std::vector<uint8_t> bytes;
    std::string error;
    // The component total is checked first and names the component. In oneBone each component's
    // 10112 words fit, so only the bone total fails.
    EXPECT_FALSE(writeAnimationFile(oneComponent, bytes, error));
    EXPECT_EQ(error, "bone 0 (id 1), rotation x: 66048 words do not fit the 16-bit word count");
    EXPECT_FALSE(writeAnimationFile(oneBone, bytes, error));
    EXPECT_EQ(error, "bone 0 (id 1): 70784 words do not fit the 16-bit bone word count");
}
