/*
 * Keeps the read and written path lists in function-local statics, so each exists from its first
 * use whatever the order of static initialization. note appends a path only when no identical
 * string is listed, found by a linear search.
 */
#include "foundation/FileAccessRecord.h"

#include <algorithm>

namespace
{

std::vector<std::string>& readList()
{
    static std::vector<std::string> files;
    return files;
}

std::vector<std::string>& writtenList()
{
    static std::vector<std::string> files;
    return files;
}

void note(std::vector<std::string>& files, const std::string& path)
{
    if (std::find(files.begin(), files.end(), path) == files.end())
        files.push_back(path);
}

} // namespace

void noteFileRead(const std::string& path)
{
    note(readList(), path);
}

void noteFileWritten(const std::string& path)
{
    note(writtenList(), path);
}

const std::vector<std::string>& filesRead()
{
    return readList();
}

const std::vector<std::string>& filesWritten()
{
    return writtenList();
}
