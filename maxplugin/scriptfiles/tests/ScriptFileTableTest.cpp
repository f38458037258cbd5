/*
 * Exercises ScriptFileTable end to end. Writers are checked against the exact little-endian bytes
 * they produce. Readers run over files of known bytes while positions and the end-of-file flag are
 * checked after each call. Handle and mode rules are probed with invalid input. gtest builds a new
 * fixture for each test, so each test has its own directory and table.
 */
#include "maxplugin/scriptfiles/ScriptFileTable.h"

#include "foundation/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::readFileBytes;
using testsupport::TempDir;
using testsupport::writeFileBytes;

namespace
{

class ScriptFileTableTest : public ::testing::Test
{
protected:
    // Opens a file of the given bytes for reading.
    int32_t openBytes(const std::vector<uint8_t>& bytes)
    {
        writeFileBytes(m_dir.file("in.bin"), bytes);
        const int32_t handle = m_files.fopen(m_dir.file("in.bin"), "rb");
        EXPECT_NE(handle, 0);
        return handle;
    }

    TempDir m_dir;
    ScriptFileTable m_files;
};

} // namespace

TEST_F(ScriptFileTableTest, WritesFixedWidthsLittleEndian)
{
    const std::string path = m_dir.file("out.bin");
    const int32_t handle = m_files.fopen(path, "wb");
    ASSERT_NE(handle, 0);
    // 74565 is 0x12345; only the low 16 bits, 0x2345, are written, as 45 23.
    EXPECT_EQ(m_files.writeShort(handle, 74565), 2);
    EXPECT_EQ(m_files.writeByte(handle, 0x1FF), 1);
    // -2 in two's complement is FE FF FF FF; 1.0f in IEEE 754 single precision is 00 00 80 3F.
    EXPECT_EQ(m_files.writeLong(handle, -2), 4);
    EXPECT_EQ(m_files.writeFloat(handle, 1.0f), 4);
    EXPECT_EQ(m_files.writeString(handle, "ab"), 3);
    EXPECT_EQ(m_files.writeString2(handle, "ab"), 2);
    // An empty string written without a terminator writes no bytes and returns 0.
    EXPECT_EQ(m_files.writeString2(handle, ""), 0);
    EXPECT_EQ(m_files.fclose(handle), 0);
    EXPECT_EQ(readFileBytes(path), (std::vector<uint8_t>{0x45, 0x23, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80,
                                                         0x3F, 'a', 'b', 0, 'a', 'b'}));
}

TEST_F(ScriptFileTableTest, ReadsFixedWidthsAndCountsMissingBytesAsZero)
{
    // The layout is a byte, a long (-2), a float (1.0f), a short (65535), and then one lone byte
    // 7F where the next short would need two.
    const int32_t handle = openBytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(m_files.readByte(handle), 255);
    EXPECT_EQ(m_files.readLong(handle), -2);
    EXPECT_EQ(m_files.readFloat(handle), 1.0f);
    EXPECT_EQ(m_files.readShort(handle), 65535);
    EXPECT_EQ(m_files.eof(handle), 0);
    // Only 7F is left, so the missing high byte counts as zero, giving 127 and setting
    // end-of-file.
    EXPECT_EQ(m_files.readShort(handle), 127);
    EXPECT_EQ(m_files.eof(handle), 16);
    EXPECT_EQ(m_files.readByte(handle), 0);
    EXPECT_EQ(m_files.readFloat(handle), 0.0f);
    EXPECT_EQ(m_files.eof(handle), 16);
    // The file is 12 bytes, so -1 from the end is position 11; seeking clears end-of-file.
    EXPECT_EQ(m_files.fseek(handle, -1, 2), 0);
    EXPECT_EQ(m_files.eof(handle), 0);
    EXPECT_EQ(m_files.ftell(handle), 11);
    // Origin 3 is none of start, position or end.
    EXPECT_EQ(m_files.fseek(handle, 0, 3), -1);
}

TEST_F(ScriptFileTableTest, ReadStringMovesJustBehindEachTerminator)
{
    const int32_t handle = openBytes({'a', 'b', 0, 'c', 'd', 0});
    EXPECT_EQ(m_files.readString(handle), "ab");
    EXPECT_EQ(m_files.ftell(handle), 3);
    EXPECT_EQ(m_files.readString(handle), "cd");
    EXPECT_EQ(m_files.ftell(handle), 6);
    EXPECT_EQ(m_files.readString(handle), "");
}

TEST_F(ScriptFileTableTest, ReadStringWithoutTerminatorGoesOnePastTheEnd)
{
    const int32_t handle = openBytes({'x', 'y'});
    EXPECT_EQ(m_files.readString(handle), "xy");
    // Without a terminator the position still moves one past the end, as if a terminator had been
    // read.
    EXPECT_EQ(m_files.ftell(handle), 3);
}

TEST_F(ScriptFileTableTest, OverlongStringComesBackInPiecesWithoutLosingCharacters)
{
    // The y sits at index 16383, just past the first 16383 characters, so it shows that no
    // character is lost at the cut.
    std::vector<uint8_t> bytes(20000, 'x');
    bytes[16383] = 'y';
    bytes.push_back(0);
    const int32_t handle = openBytes(bytes);
    const std::string first = m_files.readString(handle);
    EXPECT_EQ(first, std::string(16383, 'x'));
    EXPECT_EQ(m_files.ftell(handle), 16383);
    const std::string rest = m_files.readString(handle);
    // The second call returns the y plus the 3616 x behind it, and the position ends at 20001,
    // just past the terminator.
    EXPECT_EQ(rest, "y" + std::string(20000 - 16384, 'x'));
    EXPECT_EQ(m_files.ftell(handle), 20001);
}

TEST_F(ScriptFileTableTest, ReadString2ReadsCountBytesWithoutSeekingBack)
{
    const int32_t handle = openBytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 'h', 'i'});
    EXPECT_EQ(m_files.readString2(handle, 3), "abc");
    EXPECT_EQ(m_files.ftell(handle), 3);
    // Six bytes "defg\0h" are read and the text stops at the zero, but the position still ends at
    // 9.
    EXPECT_EQ(m_files.readString2(handle, 6), "defg");
    EXPECT_EQ(m_files.ftell(handle), 9);
    EXPECT_EQ(m_files.readString2(handle, 0), "");
    EXPECT_EQ(m_files.readString2(handle, -5), "");
    EXPECT_EQ(m_files.ftell(handle), 9);
}

TEST_F(ScriptFileTableTest, ReadString2CapsAtTheTextLimit)
{
    const int32_t handle = openBytes(std::vector<uint8_t>(20000, 'z'));
    // 16384 bytes are read, but the text holds 16383 characters, so the last z read is not
    // returned.
    EXPECT_EQ(m_files.readString2(handle, 20000), std::string(16383, 'z'));
    EXPECT_EQ(m_files.ftell(handle), 16384);
}

TEST_F(ScriptFileTableTest, FgetsKeepsTheLineFeed)
{
    // The CR stays in the line, and a last line without a feed comes back as it is.
    const int32_t handle = openBytes({'o', 'n', 'e', '\r', '\n', 't', 'w', 'o'});
    EXPECT_EQ(m_files.fgets(handle), "one\r\n");
    EXPECT_EQ(m_files.fgets(handle), "two");
    EXPECT_EQ(m_files.fgets(handle), "");
    EXPECT_EQ(m_files.eof(handle), 16);
}

TEST_F(ScriptFileTableTest, InvalidOrClosedHandlesFailAndTouchNothing)
{
    const std::string path = m_dir.file("kept.bin");
    writeFileBytes(path, {1, 2, 3});
    // Append mode leaves the three bytes intact, and this handle is closed before the next open.
    const int32_t closed = m_files.fopen(path, "ab");
    ASSERT_NE(closed, 0);
    EXPECT_EQ(m_files.fclose(closed), 0);
    const int32_t open = m_files.fopen(path, "rb");

    // Handle 0 closes as a no-op returning 0, unlike the unknown handles in the loop, which give
    // -1.
    EXPECT_EQ(m_files.fclose(0), 0);
    for (int32_t handle : {0, closed, -1, 12345})
    {
        EXPECT_EQ(m_files.writeByte(handle, 1), 0);
        EXPECT_EQ(m_files.writeString(handle, "ab"), 0);
        EXPECT_EQ(m_files.writeString2(handle, "ab"), 0);
        EXPECT_EQ(m_files.readShort(handle), 0);
        EXPECT_EQ(m_files.readFloat(handle), 0.0f);
        EXPECT_EQ(m_files.readString(handle), "");
        EXPECT_EQ(m_files.readString2(handle, 2), "");
        EXPECT_EQ(m_files.fgets(handle), "");
        EXPECT_EQ(m_files.fseek(handle, 0, 0), -1);
        EXPECT_EQ(m_files.ftell(handle), -1);
        EXPECT_EQ(m_files.eof(handle), 16);
        if (handle != 0)
        {
            EXPECT_EQ(m_files.fclose(handle), -1);
        }
    }
    EXPECT_EQ(readFileBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    // The newer stream's position is untouched, so it still reads the first byte.
    EXPECT_EQ(m_files.readByte(open), 1);
}

TEST_F(ScriptFileTableTest, HandlesAreNeverZeroOrReused)
{
    const std::string path = m_dir.file("f.bin");
    const int32_t first = m_files.fopen(path, "wb");
    EXPECT_EQ(m_files.fclose(first), 0);
    const int32_t second = m_files.fopen(path, "rb");
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    // The file written under the first handle is reopened; the second handle still differs from
    // the closed one.
    EXPECT_NE(second, first);
}

TEST_F(ScriptFileTableTest, OnlyStandardModesOpenAndOnlyFiles)
{
    const std::string path = m_dir.file("m.bin");
    writeFileBytes(path, {7});
    // These fail: a missing base letter, two base letters, a repeated "b", a suffix after a comma,
    // and the "x" and "e" flags. The check below shows none of them emptied the file.
    for (const char* mode : {"", "x", "rw", "rbb", "r,ccs=UTF-8", "wx", "re"})
        EXPECT_EQ(m_files.fopen(path, mode), 0) << mode;
    for (const char* mode : {"r", "rb", "rt", "r+b", "rb+", "a"})
        EXPECT_NE(m_files.fopen(path, mode), 0) << mode;
    EXPECT_EQ(readFileBytes(path), (std::vector<uint8_t>{7}));
    // A missing parent directory and a directory as path both give handle 0.
    EXPECT_EQ(m_files.fopen(m_dir.file("missing/f.bin"), "wb"), 0);
    EXPECT_EQ(m_files.fopen(m_dir.path().string(), "r"), 0);
}

TEST_F(ScriptFileTableTest, ReadingAfterWritingOnOneStreamSeesTheBytes)
{
    const int32_t handle = m_files.fopen(m_dir.file("rw.bin"), "w+b");
    // The long is stored as 04 03 02 01, so byte 1 reads 3.
    EXPECT_EQ(m_files.writeLong(handle, 0x01020304), 4);
    EXPECT_EQ(m_files.fseek(handle, 1, 0), 0);
    EXPECT_EQ(m_files.readByte(handle), 3);
    // This write follows a read on the same stream, so the table repositions it first; it replaces
    // byte 2, giving 04 03 09 01.
    EXPECT_EQ(m_files.writeByte(handle, 9), 1);
    EXPECT_EQ(m_files.fseek(handle, 0, 0), 0);
    EXPECT_EQ(m_files.readLong(handle), 0x01090304);
}
