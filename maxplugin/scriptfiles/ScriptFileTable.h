#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// The binary files scripts open, read and write through fopen .. eof. A handle is a
// number from a table, never a pointer, and 0 never names a stream; a handle, once
// closed, is not given out again, so a stale one cannot reach a newer stream. Every
// function given a handle the table does not hold returns its failure value and
// touches nothing. Streams are binary: a text mode ("r", "w") reads and writes the
// bytes as they are. Values are little-endian.
class ScriptFileTable
{
public:
    ScriptFileTable() = default;
    ~ScriptFileTable();
    ScriptFileTable(const ScriptFileTable&) = delete;
    ScriptFileTable& operator=(const ScriptFileTable&) = delete;

    // mode is a standard open mode: "r", "w" or "a", then at most one each of "+", "b"
    // and "t". A handle, or 0 when the mode is not one of those, the path names a
    // directory or the file cannot be opened.
    int32_t fopen(const std::string& path, const std::string& mode);
    // 0 for the handle 0 (nothing is done) and when the stream closes; -1 when closing
    // fails or the handle is unknown.
    int32_t fclose(int32_t handle);
    // origin 0 counts from the start, 1 from the position, 2 from the end. 0 on
    // success, -1 on failure. Clears the end-of-file indicator.
    int32_t fseek(int32_t handle, int32_t offset, int32_t origin);
    // The position, -1 on failure or past what 32 bits hold.
    int32_t ftell(int32_t handle);

    // The low 8, 16 or all 32 bits of value, or the float's 4 bytes. The number of
    // bytes written.
    int32_t writeByte(int32_t handle, int32_t value);
    int32_t writeShort(int32_t handle, int32_t value);
    int32_t writeLong(int32_t handle, int32_t value);
    int32_t writeFloat(int32_t handle, float value);
    // The characters and a terminating zero byte: the length + 1 bytes.
    int32_t writeString(int32_t handle, const std::string& text);
    // The characters only: the length.
    int32_t writeString2(int32_t handle, const std::string& text);

    // Bytes missing at the end of the file count as zero and set the end-of-file
    // indicator. readByte gives 0 to 255, readShort 0 to 65535, readLong the signed
    // 32-bit value.
    int32_t readByte(int32_t handle);
    int32_t readShort(int32_t handle);
    int32_t readLong(int32_t handle);
    float readFloat(int32_t handle);
    // A zero-terminated string; the position moves just behind its terminator (also
    // when the file ended before one). A string longer than the text limit comes back
    // cut, the position behind the characters returned, so the next call goes on with
    // the rest.
    std::string readString(int32_t handle);
    // The lesser of count and 16384 bytes, as text (ending at a zero byte among them,
    // at most 16383 characters); the position stays behind the bytes read.
    std::string readString2(int32_t handle, int32_t count);
    // One line, its line feed included; "" at the end of the file. At most 16381
    // characters; a longer line comes in several reads.
    std::string fgets(int32_t handle);
    // 16 when the end-of-file indicator is set, else 0; 16 for an unknown handle, so a
    // loop reading until the end stops.
    int32_t eof(int32_t handle);

private:
    enum class Direction
    {
        None,
        Read,
        Write
    };
    struct Stream
    {
        std::FILE* file = nullptr;
        Direction lastDirection = Direction::None; // since the last positioning
    };

    // The stream ready for a read or a write; null for an unknown handle. Switching
    // between reading and writing repositions the stream first, as C streams require.
    std::FILE* prepared(int32_t handle, Direction direction);
    int32_t writeBytes(int32_t handle, const void* bytes, size_t count);
    // Reads count bytes into out, zero-filling what the file does not hold.
    void readBytes(int32_t handle, uint8_t* out, size_t count);

    std::map<int32_t, Stream> m_streams;
    int32_t m_nextHandle = 1;
};
