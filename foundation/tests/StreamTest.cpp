/*
 * Tests the binary and text streams: OutStream writes values little-endian with no padding, and
 * InStream reads them back through a file or a memory buffer. The tests also cover how InStream
 * behaves on short input, bool bytes and C strings longer than their block. They check that the
 * truncating memory buffer drops what doesn't fit where the plain one asserts, and that
 * TextOutStream writes integers, pointers and CRLF line ends.
 */
#include "foundation/InStream.h"
#include "foundation/MemoryOutBuffer.h"
#include "foundation/OutStream.h"
#include "foundation/TextOutStream.h"
#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(OutStream, WritesValuesLittleEndianAndPacked)
{
    VectorOutBuffer buffer;
    OutStream out(&buffer);
    out << int32_t(17) << uint16_t(0x0102) << true << uint8_t(9) << 1.0f;
    out.writeString("abc");
    out.writeTerminator();
    out.writeText("de");
    // int32 17 gives 11 00 00 00, uint16 0x0102 gives 02 01, the bool and the uint8 take one byte
    // each, and float 1.0 gives 00 00 80 3f. writeString and writeText add no terminator; only
    // writeTerminator writes the 0.
    const std::vector<uint8_t> expected = {0x11, 0, 0, 0, 0x02, 0x01, 1, 9, 0, 0, 0x80, 0x3f,
                                           'a', 'b', 'c', 0, 'd', 'e'};
    EXPECT_EQ(buffer.bytes(), expected);
}

TEST(InStream, ReadsBackWhatWasWrittenThroughAFile)
{
    TempDir dir;
    const std::string path = dir.file("values.bin");
    {
        FileOutStream out(path);
        out << int32_t(-5) << 2.5 << int64_t(1) << false;
        out.writeString("abc");
        out.writeTerminator();
    }
    FileInStream in(path);
    // int32, double, int64, bool, then "abc" and its terminator: 4 + 8 + 8 + 1 + 4 bytes.
    EXPECT_EQ(in.remaining(), 4u + 8u + 8u + 1u + 4u);
    int32_t i = 0;
    double d = 0;
    int64_t l = 0;
    bool b = true;
    ASSERT_TRUE(in.readValue(i) && in.readValue(d) && in.readValue(l) && in.readValue(b));
    EXPECT_EQ(i, -5);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(l, 1);
    EXPECT_FALSE(b);
    // Filling the block with 'x' means EXPECT_STREQ only passes if readCString wrote the
    // terminator.
    char text[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    ASSERT_TRUE(in.readCString(text, sizeof(text)));
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(InStream, ShortReadLeavesDestinationAndPositionAlone)
{
    const std::vector<uint8_t> bytes = {1, 2, 3};
    MemoryInBuffer buffer(bytes);
    InStream in(&buffer);
    int32_t value = 77;
    // Four bytes are needed but three remain, so the read fails and leaves both the value and the
    // position unchanged.
    EXPECT_FALSE(in.readValue(value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(in.remaining(), 3u);
    std::string text;
    // The string read fails for lack of a 0 byte, yet the bytes it read are left in text.
    EXPECT_FALSE(in.readString(text)); // no terminator before the end
    EXPECT_EQ(text, "\x01\x02\x03");
}

TEST(InStream, BoolReadsAnyNonzeroByteAsTrue)
{
    const std::vector<uint8_t> bytes = {0x80};
    MemoryInBuffer buffer(bytes);
    InStream in(&buffer);
    bool value = false;
    ASSERT_TRUE(in.readValue(value));
    EXPECT_TRUE(value);
}

TEST(InStream, CStringLongerThanItsBlockIsCutButConsumed)
{
    const std::vector<uint8_t> bytes = {'a', 'b', 'c', 'd', 0, 'e'};
    MemoryInBuffer buffer(bytes);
    InStream in(&buffer);
    char text[3];
    // A 3-byte block keeps "ab" and its terminator, but the read still consumes up to the 0,
    // leaving only 'e'.
    ASSERT_TRUE(in.readCString(text, sizeof(text)));
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(in.remaining(), 1u);
}

TEST(MemoryOutBuffer, TruncatingBufferKeepsWhatFits)
{
    TruncatingMemoryOutBuffer buffer(8);
    const char ten[] = "0123456789";
    // Of 10 bytes written into room for 8, the first 8 are kept; the later 1-byte write is dropped
    // without error.
    buffer.write(ten, 10);
    EXPECT_EQ(buffer.size(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.getData()), 8), "01234567");
    buffer.write(ten, 1);
    EXPECT_EQ(buffer.size(), 8u);
}

TEST(MemoryOutBuffer, WritingPastTheEndIsAnAssertion)
{
    TempDir dir(true);
    // The plain MemoryOutBuffer asserts instead of truncating.
    EXPECT_EXIT(
        {
            MemoryOutBuffer buffer(4);
            buffer.write("12345", 5);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_NE(testsupport::readFileText("Log.txt").find("Assert: m_position + count <= m_end : m_position = "),
              std::string::npos);
}

TEST(TextOutStream, FormatsIntegersAndEndsLinesWithCrLf)
{
    StringOutBuffer buffer;
    TextOutStream text(&buffer);
    text << "mesh" << 3 << " " << -7 << " " << 4000000000u << " " << std::string("x");
    text.endLine();
    text << static_cast<const void*>(reinterpret_cast<const char*>(0x1f));
    // Integers are written in decimal, including an unsigned value above the int range, a pointer
    // as hex with 0x, and endLine as \r\n.
    EXPECT_EQ(buffer.str(), "mesh3 -7 4000000000 x\r\n0x1f");
}
