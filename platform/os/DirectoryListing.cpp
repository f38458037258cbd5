#include "platform/os/DirectoryListing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

// Lists a directory through std::filesystem's error_code overloads, so nothing throws: a directory
// that cannot be opened, or a failed step, ends the loop with the entries gathered so far, which
// are then sorted by name.
std::vector<DirectoryEntry> listDirectory(const std::string& directory)
{
    namespace fs = std::filesystem;
    std::vector<DirectoryEntry> entries;
    std::error_code error;
    fs::directory_iterator it(directory.empty() ? "." : directory, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code statusError;
        DirectoryEntry entry;
        entry.name = it->path().filename().string();
        // A status error leaves the flag false without stopping the walk; both checks share
        // statusError.
        entry.isDirectory = it->is_directory(statusError);
        entry.isLink = it->is_symlink(statusError);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}
