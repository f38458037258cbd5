/*
 * Lists the files below a source root that match a file pattern. It first walks the directory tree
 * depth-first to collect every subdirectory's path relative to the root, then searches each of
 * them, the root included, for the pattern. Results are relative paths joined with backslashes.
 */
#include "maxplugin/exportdb/SourceTreeListing.h"

#include "maxplugin/scriptfiles/ScriptPath.h"

namespace
{

std::string below(const std::string& directory, const std::string& name)
{
    return directory.empty() ? name : directory + "\\" + name;
}

void appendSubdirectories(const std::string& sourceRoot, const std::string& searchPattern,
                          const std::string& directory, std::vector<std::string>& directories)
{
    for (const DirectoryEntry& entry : listMatching(searchPattern))
    {
        // Skips plain files, links and every name that begins with a dot, which also keeps the
        // walk out of . and ..
        if (!entry.isDirectory || entry.isLink || entry.name.starts_with('.'))
            continue;
        const std::string relative = below(directory, entry.name);
        directories.push_back(relative);
        appendSubdirectories(sourceRoot, sourceRoot + relative + "\\*", relative, directories);
    }
}

} // namespace

std::vector<std::string> listSourceTree(const std::string& topPattern, const std::string& sourceRoot,
                                        const std::string& filePattern)
{
    // The empty entry is the root itself, searched along with its subdirectories.
    std::vector<std::string> directories{""};
    appendSubdirectories(sourceRoot, topPattern, "", directories);

    std::vector<std::string> files;
    for (const std::string& directory : directories)
    {
        const std::string searchPattern = sourceRoot + below(directory, filePattern);
        for (const DirectoryEntry& entry : listMatching(searchPattern))
        {
            // Directories whose names match the file pattern are left out.
            if (!entry.isDirectory)
                files.push_back(below(directory, entry.name));
        }
    }
    return files;
}
