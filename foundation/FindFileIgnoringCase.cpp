/*
 * Resolves a path below base one component at a time. A component that exists as spelled is taken
 * as it is. Otherwise the directory's entries are listed, sorted and searched for a
 * case-insensitive match. Empty components from doubled or trailing slashes are skipped, and the
 * final result must be a regular file.
 */
#include "foundation/FindFileIgnoringCase.h"

#include "foundation/StringUtil.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{

// The entry of directory named like name, ignoring case; empty when there is none.
std::string entryIgnoringCase(const std::filesystem::path& directory, const std::string& name)
{
    std::error_code error;
    std::vector<std::string> names;
    // A listing error ends the loop, keeping the names gathered so far.
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // Sorting makes the choice among entries differing only in case the same on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& candidate : names)
        if (equalsIgnoreCase(candidate, name))
            return candidate;
    return "";
}

} // namespace

std::string findFileIgnoringCase(const std::string& base, const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored))
        return path;
    // path must be base, a slash and at least one more character; otherwise nothing is searched.
    if (path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 || path[base.size()] != '/')
        return "";
    std::filesystem::path found = base;
    size_t start = base.size() + 1;
    // start can equal path.size(), for instance after a trailing slash; the empty last component
    // is then skipped.
    while (start <= path.size())
    {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        if (std::filesystem::exists(found / component, ignored))
        {
            found /= component;
            continue;
        }
        const std::string entry = entryIgnoringCase(found, component);
        if (entry.empty())
            return "";
        found /= entry;
    }
    return std::filesystem::is_regular_file(found, ignored) ? found.string() : "";
}
