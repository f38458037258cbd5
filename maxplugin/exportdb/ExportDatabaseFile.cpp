/*
 * Encodes and decodes the export database file with a bounds-checked little-endian word reader and
 * a matching writer. readExportDatabase builds its entries in a local vector and moves them into
 * the caller's vector only after the last entry has decoded, so any error leaves the caller's list
 * as it was.
 */
#include "maxplugin/exportdb/ExportDatabaseFile.h"

namespace
{

class WordReader
{
public:
    explicit WordReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t remaining() const { return m_bytes.size() - m_position; }
    bool readWord(uint32_t& value)
    {
        // Every short-file error below is detected by this check, not by reading past the end.
        if (remaining() < 4)
            return false;
        value = 0;
        // Builds the word from the highest byte down: bytes 01 02 03 04 give 0x04030201.
        for (size_t i = 4; i-- > 0;)
            value = (value << 8) | m_bytes[m_position + i];
        m_position += 4;
        return true;
    }
    std::string readText(size_t count)
    {
        // No bounds check here; readExportDatabase checks that count bytes remain before it calls
        // this.
        std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_position), count);
        m_position += count;
        return text;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
};

void appendWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Lowest byte first, the order readWord expects.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

bool readExportDatabase(std::span<const uint8_t> bytes, std::vector<ExportDatabaseEntry>& entries,
                        std::string& error)
{
    WordReader reader(bytes);
    uint32_t version = 0;
    if (!reader.readWord(version))
    {
        error = "file too short for the version word";
        return false;
    }
    if (version != kExportDatabaseVersion)
    {
        error = "version " + std::to_string(version) + " is not 2";
        return false;
    }
    uint32_t count = 0;
    if (!reader.readWord(count))
    {
        error = "file too short for the entry count";
        return false;
    }
    std::vector<ExportDatabaseEntry> read;
    // The count is trusted only as far as the bytes go: a count larger than the entries present
    // fails on a missing word.
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string where = "entry " + std::to_string(i) + ": ";
        uint32_t length = 0;
        if (!reader.readWord(length))
        {
            error = where + "the file ends before its name length (count " + std::to_string(count) + ")";
            return false;
        }
        // Checked before the remaining-size test, so a huge length reports this message rather
        // than the past-the-end one.
        if (length > kMaxExportDatabaseNameLength)
        {
            error = where + "name length " + std::to_string(length) + " is over " +
                    std::to_string(kMaxExportDatabaseNameLength);
            return false;
        }
        if (reader.remaining() < length)
        {
            error = where + "name length " + std::to_string(length) + " runs past the end of the file";
            return false;
        }
        ExportDatabaseEntry entry;
        entry.name = reader.readText(length);
        if (!reader.readWord(entry.time))
        {
            error = where + "the file ends before its time";
            return false;
        }
        read.push_back(std::move(entry));
    }
    entries = std::move(read);
    return true;
}

std::vector<uint8_t> writeExportDatabase(const std::vector<ExportDatabaseEntry>& entries)
{
    std::vector<uint8_t> bytes;
    appendWord(bytes, kExportDatabaseVersion);
    // Entry order is kept, so a table whose names are at most 1023 bytes reads back equal, entry
    // for entry.
    appendWord(bytes, static_cast<uint32_t>(entries.size()));
    for (const ExportDatabaseEntry& entry : entries)
    {
        appendWord(bytes, static_cast<uint32_t>(entry.name.size()));
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
        appendWord(bytes, entry.time);
    }
    return bytes;
}
