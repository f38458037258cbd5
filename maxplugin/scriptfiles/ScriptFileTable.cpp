/*
 * Gives scripts C-style file access through integer handles. fopen maps a new handle to a C stream
 * in m_streams, and each other call looks the handle up, giving 0, -1, 16, an empty string or zero
 * for a handle not in the table. Reads and writes go through prepared, which adds a seek when a
 * stream switches between reading and writing; fseek clears the remembered direction. Multi-byte
 * values are written and read little-endian whatever the machine's byte order. The destructor
 * closes every stream still open.
 */
#include "maxplugin/scriptfiles/ScriptFileTable.h"

#include "maxplugin/scriptfiles/ScriptPath.h"
#include "maxplugin/scriptfiles/ScriptText.h"
#include "platform/os/FileOffsets.h"
#include "platform/os/UninheritedFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

constexpr size_t kReadStringLimit = 16384;
constexpr size_t kLineLimit = 16381;

// The mode for the C library: the script's mode without "t" (streams are binary here).
// Empty when the script's mode is not a standard one.
std::string hostMode(const std::string& mode)
{
    // Accepts only r, w or a, followed by distinct characters from "+bt": "rt+" becomes "r+",
    // while "rbb" and "rx" give an empty mode.
    if (mode.empty() || std::strchr("rwa", mode[0]) == nullptr)
        return "";
    std::string result(1, mode[0]);
    std::string seen;
    for (char c : mode.substr(1))
    {
        if (std::strchr("+bt", c) == nullptr || seen.find(c) != std::string::npos)
            return "";
        seen += c;
        if (c != 't')
            result += c;
    }
    return result;
}

// Builds the value from the last byte down: bytes 34 12 give 0x1234.
uint32_t littleEndian(const uint8_t* bytes, size_t count)
{
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

ScriptFileTable::~ScriptFileTable()
{
    for (auto& [handle, stream] : m_streams)
        std::fclose(stream.file);
}

int32_t ScriptFileTable::fopen(const std::string& path, const std::string& mode)
{
    const std::string openMode = hostMode(mode);
    // Handles count up from m_nextHandle and are never reused, so once it reaches INT32_MAX no
    // more files open. 0 is the failure value scripts get back.
    if (openMode.empty() || m_nextHandle == INT32_MAX)
        return 0;
    // A directory opens as a stream here that never reaches its end; it is no file.
    std::error_code error;
    if (std::filesystem::is_directory(hostPath(path), error))
        return 0;
    std::FILE* file = openUninheritedFile(hostPath(path), openMode);
    if (!file)
        return 0;
    const int32_t handle = m_nextHandle++;
    m_streams[handle].file = file;
    return handle;
}

int32_t ScriptFileTable::fclose(int32_t handle)
{
    // Handle 0, the result of a failed fopen, closes as success; any other unknown handle gives
    // -1.
    if (handle == 0)
        return 0;
    const auto it = m_streams.find(handle);
    if (it == m_streams.end())
        return -1;
    // The entry is erased even when fclose fails, so the handle is gone either way.
    const int result = std::fclose(it->second.file);
    m_streams.erase(it);
    return result == 0 ? 0 : -1;
}

int32_t ScriptFileTable::fseek(int32_t handle, int32_t offset, int32_t origin)
{
    const auto it = m_streams.find(handle);
    if (it == m_streams.end() || origin < 0 || origin > 2)
        return -1;
    // Script origins 0, 1 and 2 map to SEEK_SET, SEEK_CUR and SEEK_END; the check above keeps the
    // index in range.
    static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // After a seek, either direction may follow without another seek.
    it->second.lastDirection = Direction::None;
    return seekFile(it->second.file, offset, kOrigins[origin]) ? 0 : -1;
}

int32_t ScriptFileTable::ftell(int32_t handle)
{
    const auto it = m_streams.find(handle);
    if (it == m_streams.end())
        return -1;
    const int64_t position = tellFile(it->second.file);
    // A position beyond the int32 range reports -1, the same as an error.
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

std::FILE* ScriptFileTable::prepared(int32_t handle, Direction direction)
{
    const auto it = m_streams.find(handle);
    if (it == m_streams.end())
        return nullptr;
    Stream& stream = it->second;
    // C streams need a positioning call between output and following input, and the reverse. A
    // seek by 0 from the current position meets that without moving.
    if (stream.lastDirection != direction && stream.lastDirection != Direction::None)
        seekFile(stream.file, 0, SEEK_CUR);
    stream.lastDirection = direction;
    return stream.file;
}

int32_t ScriptFileTable::writeBytes(int32_t handle, const void* bytes, size_t count)
{
    std::FILE* file = prepared(handle, Direction::Write);
    // A zero count returns 0 without writing.
    if (!file || count == 0)
        return 0;
    // Returns the number of bytes written, e.g. 4 for a full writeLong.
    return static_cast<int32_t>(std::fwrite(bytes, 1, count, file));
}

int32_t ScriptFileTable::writeByte(int32_t handle, int32_t value)
{
    // Only the low eight bits are kept: 0x1FF writes FF.
    const uint8_t byte = static_cast<uint8_t>(value);
    return writeBytes(handle, &byte, 1);
}

int32_t ScriptFileTable::writeShort(int32_t handle, int32_t value)
{
    // Low byte first: 0x1234 writes 34 12.
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return writeBytes(handle, bytes, sizeof bytes);
}

int32_t ScriptFileTable::writeLong(int32_t handle, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                             static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return writeBytes(handle, bytes, sizeof bytes);
}

int32_t ScriptFileTable::writeFloat(int32_t handle, float value)
{
    uint32_t bits = 0;
    // The float's bit pattern is written as a little-endian long.
    std::memcpy(&bits, &value, sizeof bits);
    return writeLong(handle, static_cast<int32_t>(bits));
}

int32_t ScriptFileTable::writeString(int32_t handle, const std::string& text)
{
    // Writes the terminating NUL too, so "ab" writes 3 bytes; writeString2 writes the characters
    // only.
    return writeBytes(handle, text.c_str(), text.size() + 1);
}

int32_t ScriptFileTable::writeString2(int32_t handle, const std::string& text)
{
    return writeBytes(handle, text.data(), text.size());
}

void ScriptFileTable::readBytes(int32_t handle, uint8_t* out, size_t count)
{
    // Bytes past the end of the file, or for an unknown handle, read as zero, so readLong at the
    // end of a file gives 0.
    std::memset(out, 0, count);
    if (std::FILE* file = prepared(handle, Direction::Read))
        std::fread(out, 1, count, file);
}

int32_t ScriptFileTable::readByte(int32_t handle)
{
    uint8_t byte;
    readBytes(handle, &byte, 1);
    return byte;
}

int32_t ScriptFileTable::readShort(int32_t handle)
{
    uint8_t bytes[2];
    readBytes(handle, bytes, sizeof bytes);
    // No sign extension: FF FF gives 65535.
    return static_cast<int32_t>(littleEndian(bytes, sizeof bytes));
}

int32_t ScriptFileTable::readLong(int32_t handle)
{
    uint8_t bytes[4];
    readBytes(handle, bytes, sizeof bytes);
    return static_cast<int32_t>(littleEndian(bytes, sizeof bytes));
}

float ScriptFileTable::readFloat(int32_t handle)
{
    const uint32_t bits = static_cast<uint32_t>(readLong(handle));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string ScriptFileTable::readString(int32_t handle)
{
    std::FILE* file = prepared(handle, Direction::Read);
    if (!file)
        return "";
    // fread below takes up to kReadStringLimit bytes at once, so the start is kept to move the
    // stream back to just behind the string.
    const int64_t start = tellFile(file);
    std::vector<char> bytes(kReadStringLimit);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    const std::string text = scriptText(std::string(bytes.data(), read));
    // Behind the terminator; a string the text limit cut goes on at its next character.
    const bool cut = text.size() == kMaxScriptTextLength && read > text.size() && bytes[text.size()] != '\0';
    if (start >= 0)
        seekFile(file, start + static_cast<int64_t>(text.size()) + (cut ? 0 : 1), SEEK_SET);
    return text;
}

std::string ScriptFileTable::readString2(int32_t handle, int32_t count)
{
    std::FILE* file = prepared(handle, Direction::Read);
    if (!file || count <= 0)
        return "";
    // Reads at most count bytes, capped at kReadStringLimit. The stream moves on by the bytes
    // read, not by the length of the text returned.
    std::vector<char> bytes(std::min(static_cast<size_t>(count), kReadStringLimit));
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    return scriptText(std::string(bytes.data(), read));
}

std::string ScriptFileTable::fgets(int32_t handle)
{
    std::FILE* file = prepared(handle, Direction::Read);
    if (!file)
        return "";
    // One more than kLineLimit, so std::fgets stores up to kLineLimit characters and its
    // terminator. A longer line comes back in pieces on later calls.
    std::vector<char> line(kLineLimit + 1);
    // At the end of the file or on a read error the result is empty, as for an unknown handle.
    if (!std::fgets(line.data(), static_cast<int>(line.size()), file))
        return "";
    return line.data();
}

int32_t ScriptFileTable::eof(int32_t handle)
{
    const auto it = m_streams.find(handle);
    // An unknown handle gives 16, the same value as a stream at its end.
    if (it == m_streams.end())
        return 16;
    return std::feof(it->second.file) ? 16 : 0;
}
