#pragma once

// What a run left in a folder, to compare before and after.

#include "foundation/testing/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport
{

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

// Every file under the directory with its bytes, but the log, which tells of every run.
inline Snapshot snapshot(const std::filesystem::path& directory)
{
    Snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        if (entry.is_regular_file() && name != "Log.txt")
            files[name] = readFileBytes(entry.path().string());
    }
    return files;
}

inline std::string names(const Snapshot& files)
{
    std::string text;
    for (const auto& [name, bytes] : files)
        text += name + " ";
    return text;
}

} // namespace testsupport
