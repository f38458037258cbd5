/*
 * Checks how groupChannelFiles sorts file names into groups by the text before the first tilde,
 * each group with a point, sun and sky slot, and which names it drops or reports as invalid. Each
 * result is compared as the text describe builds from it.
 */
#include "tools/channelpack/ChannelGroups.h"

#include <gtest/gtest.h>

namespace
{

// "base: point|sun|sky" per group, with "-" for a missing slot, then "! path" per invalid file.
std::string describe(const ChannelGrouping& grouping)
{
    std::string text;
    for (const ChannelGroup& group : grouping.groups)
    {
        text += group.basePath + ":";
        for (const std::string& file : group.files)
            text += " " + (file.empty() ? std::string("-") : file);
        text += "\n";
    }
    for (const std::string& path : grouping.invalidFiles)
        text += "! " + path + "\n";
    return text;
}

} // namespace

TEST(ChannelGroups, GroupsFilesByTheNameBeforeTheTilde)
{
    struct Case
    {
        const char* name;
        std::string directory;
        std::vector<std::string> files;
        std::string groups;
    };
    // A group's base path keeps the spelling of its first file, so ROCK~Sun.tga names the group
    // and rock~SKY.TGA still joins it; a~b~sky.tga splits at the first tilde, which leaves b~sky
    // as its channel, an unknown one.
    const Case cases[] = {
        {"a full group", "in/", {"rock~point.tga", "rock~sky.tga", "rock~sun.tga"},
         "in/rock: in/rock~point.tga in/rock~sun.tga in/rock~sky.tga\n"},
        {"names and suffixes match ignoring case", "in/", {"ROCK~Sun.tga", "rock~SKY.TGA", "tree~point.tga"},
         "in/ROCK: - in/ROCK~Sun.tga in/rock~SKY.TGA\nin/tree: in/tree~point.tga - -\n"},
        {"no tilde is ignored, an unknown channel is invalid", "in/", {"rock_sky.tga", "rock~moon.tga"},
         "! in/rock~moon.tga\n"},
        {"a tilde in the directory does not split it", "C:/PROGRA~1/art/", {"rock~sun.tga"},
         "C:/PROGRA~1/art/rock: - C:/PROGRA~1/art/rock~sun.tga -\n"},
        {"the first file listed for a slot is used", "in/", {"rock~SUN.tga", "rock~sun.tga"},
         "in/rock: - in/rock~SUN.tga -\n"},
        {"the name after the first tilde is the channel", "in/", {"a~b~sky.tga"}, "! in/a~b~sky.tga\n"},
    };
    // Each case gets its own call, and the case name tags any failure.
    for (const Case& c : cases)
        EXPECT_EQ(describe(groupChannelFiles(c.directory, c.files)), c.groups) << c.name;
}
