#pragma once

#include <string>
#include <vector>

// One entry of a directory.
struct DirectoryEntry
{
    std::string name;
    bool isDirectory = false; // a directory, reached directly or through a link
    bool isLink = false;      // a symbolic link (to a file or a directory)
};

// The entries of a directory, sorted by name in byte order so that every walk over a
// tree is reproducible; "." and ".." are not listed. Empty when the directory cannot
// be listed.
std::vector<DirectoryEntry> listDirectory(const std::string& directory);
