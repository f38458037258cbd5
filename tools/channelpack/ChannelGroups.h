#pragma once

// Groups the TGA files of a directory by the name before their "~": base~point.tga,
// base~sun.tga and base~sky.tga become one image.

#include <array>
#include <span>
#include <string>
#include <vector>

struct ChannelSlot
{
    const char* suffix;  // the file name after "~", compared ignoring case
    int target;          // the byte it fills in each output pixel (0 blue, 1 green, 2 red)
};

// In the order the channels are loaded.
constexpr std::array<ChannelSlot, 3> kChannelSlots = {{{"point.tga", 2}, {"sun.tga", 1}, {"sky.tga", 0}}};

struct ChannelGroup
{
    std::string basePath;                                 // directory + the name before "~"
    std::array<std::string, kChannelSlots.size()> files;  // listed path per slot, empty when absent
};

struct ChannelGrouping
{
    std::vector<ChannelGroup> groups;       // in order of first appearance
    std::vector<std::string> invalidFiles;  // paths whose name after "~" is no channel
};

// directory ends with a separator; names are file names in listing order. A name without
// "~" is ignored; base names match ignoring case, and the first file listed for a slot is
// the one used.
ChannelGrouping groupChannelFiles(const std::string& directory, std::span<const std::string> names);
