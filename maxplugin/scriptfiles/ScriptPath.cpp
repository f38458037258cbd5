/*
 * Turns script paths into host paths and answers script search patterns. listMatching goes through
 * both helpers: it converts the pattern with hostPath, splits it at the last "/" into a directory
 * and a name pattern, lists that directory, and keeps only the entries that matchesWildcard
 * accepts.
 */
#include "maxplugin/scriptfiles/ScriptPath.h"

#include <algorithm>
#include <cctype>

std::string hostPath(const std::string& scriptPath)
{
    std::string path = scriptPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool matchesWildcard(const std::string& name, const std::string& pattern)
{
    // Both characters go through unsigned char before tolower, because passing a negative char
    // value to tolower is undefined.
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // Greedy match that backtracks only to the last "*": linear in practice, never
    // exponential.
    size_t n = 0, p = 0;
    // starPattern stays npos until a "*" is seen; starName is where in name that star's run began.
    size_t starPattern = std::string::npos, starName = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starPattern = p++;
            starName = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n])))
        {
            ++p;
            ++n;
        }
        else if (starPattern != std::string::npos)
        {
            // Lets the last "*" swallow one more character and retries the rest of the pattern.
            // For "abcabd" against "*ab?", the first try consumes "abc" and runs out of pattern,
            // so the star takes "a", then "ab", then "abc", until "abd" matches "ab?".
            p = starPattern + 1;
            n = ++starName;
        }
        else
        {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "" matches "*" while "" does not match "?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<DirectoryEntry> listMatching(const std::string& scriptPattern)
{
    const std::string path = hostPath(scriptPattern);
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<DirectoryEntry> entries = listDirectory(directory);
    std::erase_if(entries, [&](const DirectoryEntry& entry) { return !matchesWildcard(entry.name, pattern); });
    return entries;
}
