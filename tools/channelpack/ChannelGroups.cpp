/*
 * Sorts listed TGA names into groups keyed by the directory plus the name before the first "~".
 * Each file goes into the slot whose suffix matches the rest of its name. Unknown suffixes go to
 * invalidFiles, and groups are looked up by a linear search.
 */
#include "tools/channelpack/ChannelGroups.h"

#include "foundation/StringUtil.h"

#include <algorithm>

ChannelGrouping groupChannelFiles(const std::string& directory, std::span<const std::string> names)
{
    ChannelGrouping grouping;
    for (const std::string& name : names)
    {
        // Only the file name is searched: a "~" in the directory (a short DOS name such
        // as PROGRA~1, a home directory) must not split the path.
        const size_t tilde = name.find('~');
        if (tilde == std::string::npos)
            continue;
        const std::string path = directory + name;
        // The suffix includes the extension, so "base~Sun.TGA" matches "sun.tga".
        const std::string suffix = name.substr(tilde + 1);
        const auto slot = std::find_if(kChannelSlots.begin(), kChannelSlots.end(),
                                       [&](const ChannelSlot& s) { return equalsIgnoreCase(suffix, s.suffix); });
        if (slot == kChannelSlots.end())
        {
            grouping.invalidFiles.push_back(path);
            continue;
        }
        const std::string basePath = directory + name.substr(0, tilde);
        auto group = std::find_if(grouping.groups.begin(), grouping.groups.end(),
                                  [&](const ChannelGroup& g) { return equalsIgnoreCase(g.basePath, basePath); });
        if (group == grouping.groups.end())
            group = grouping.groups.insert(grouping.groups.end(), ChannelGroup{basePath, {}});
        // The slot's distance from the array start gives its index: 0 for point, 1 for sun, 2 for
        // sky.
        std::string& file = group->files[slot - kChannelSlots.begin()];
        // A later file for a slot that is already filled, such as Base~sun.tga after base~sun.tga,
        // is dropped without a message.
        if (file.empty())
            file = path;
    }
    return grouping;
}
