#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The export database file: little-endian uint32 version (always 2), uint32 entry
// count, then per entry a uint32 name length n, the n name bytes (no terminator) and the
// uint32 modification time.

struct ExportDatabaseEntry
{
    std::string name;  // the source file's path below the source root
    uint32_t time = 0; // its modification time when it was exported; 0 when unknown

    bool operator==(const ExportDatabaseEntry&) const = default;
};

constexpr uint32_t kExportDatabaseVersion = 2;
// Names longer than this do not fit the loader's read buffer and reject the file.
constexpr uint32_t kMaxExportDatabaseNameLength = 1023;

// Decodes a whole file into entries (file order). On failure entries is untouched and
// error names the field that was wrong.
bool readExportDatabase(std::span<const uint8_t> bytes, std::vector<ExportDatabaseEntry>& entries,
                        std::string& error);
std::vector<uint8_t> writeExportDatabase(const std::vector<ExportDatabaseEntry>& entries);
