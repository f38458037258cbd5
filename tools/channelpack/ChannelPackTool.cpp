/*
 * Runs the ChannelPack command. It lists the source directory's .tga files in sorted order, groups
 * them with groupChannelFiles, merges each group's channels into one PackedImage with
 * mergeChannel, and writes that image to the destination with writeFileReplacing. Failures are
 * printed and remembered, but every group is still tried, so one bad file costs only its own
 * channel or group.
 */
#include "tools/channelpack/ChannelPackTool.h"

#include "foundation/FileCommit.h"
#include "foundation/StringUtil.h"
#include "tools/channelpack/ChannelGroups.h"
#include "tools/channelpack/TgaChannelMerge.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

std::string withSeparator(std::string directory)
{
    // "src" becomes "src/" and an empty argument becomes "/", so file names can be appended
    // directly.
    if (directory.empty() || (directory.back() != '/' && directory.back() != '\\'))
        directory += '/';
    return directory;
}

bool isTgaName(const std::string& name)
{
    static const std::string extension = ".tga";
    // The extension is compared ignoring case, so "A.TGA" is listed too.
    return name.size() >= extension.size() &&
           equalsIgnoreCase(name.substr(name.size() - extension.size()), extension);
}

// The names of the TGA files in a directory, sorted so that runs are repeatable.
bool listTgaFiles(const std::string& directory, std::vector<std::string>& names)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    // The error_code overloads make a missing or unreadable directory return false here instead of
    // throwing.
    if (error)
        return false;
    for (const std::filesystem::directory_entry& entry : entries)
    {
        const std::string name = entry.path().filename().string();
        // Directories and other entries with a .tga name are skipped, and a failed type check
        // counts as not a file.
        if (isTgaName(name) && entry.is_regular_file(error))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opened at the end, tellg gives the file size; a stream that failed to open gives -1 and the
    // read fails.
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A short read, where fewer bytes arrive than the size promised, fails the load.
    return in.gcount() == size;
}

// Loads one group's channels into image; false when any of them failed.
bool loadGroup(const ChannelGroup& group, PackedImage& image, std::ostream& out)
{
    bool allLoaded = true;
    for (size_t slot = 0; slot < kChannelSlots.size(); ++slot)
    {
        const std::string& path = group.files[slot];
        if (path.empty())
            continue;
        std::vector<uint8_t> bytes;
        std::string reason = "cannot be read";
        ChannelMergeResult result = ChannelMergeResult::Unusable;
        // A file that cannot be read keeps the result Unusable and the reason "cannot be read".
        if (readFile(path, bytes))
            result = mergeChannel(bytes, kChannelSlots[slot].target, image, reason);
        if (result == ChannelMergeResult::SizeMismatch)
            out << "ERROR! This image file doesn't match the resolution of the others:\n   " << path << "\n\n";
        else if (result == ChannelMergeResult::Unusable)
            out << "ERROR! This image file can't be used, " << reason << ":\n   " << path << "\n\n";
        // Every slot is still tried after a failure, so each bad file gets its own message.
        allLoaded = allLoaded && result == ChannelMergeResult::Merged;
    }
    return allLoaded;
}

void printUsage(size_t argumentCount, std::ostream& out)
{
    out << " ArgCount was: " << argumentCount << "\n";
    out << "Help\n\n";
    out << "\tThis tool takes several tga files and uses the red channel\n";
    out << "\tas a channel in the output file.\n\n";
    out << "\tChannelPack.exe [sourceDir] [DestDir]\n";
    out << "\tChannelPack.exe c:/mysourcefiles/ c:/myOutputFiles/\n\n";
}

} // namespace

int runChannelPack(std::span<const std::string> arguments, std::ostream& out)
{
    out << "Tga Merge Colors - Version: 2.0\n";
    if (arguments.size() < 2)
    {
        // The printed count includes the program name, so a single argument prints ArgCount 2.
        printUsage(arguments.size() + 1, out);
        return -1;
    }
    const std::string sourceDir = withSeparator(arguments[0]);
    const std::string destDir = withSeparator(arguments[1]);
    out << "srcDir: " << sourceDir << "\n";
    out << "destDir: " << destDir << "\n";

    std::vector<std::string> names;
    if (!listTgaFiles(sourceDir, names))
    {
        out << "ERROR! Could not list the source directory: " << sourceDir << "\n";
        return 1;
    }
    out << "files.size(): " << names.size() << "\n\n";

    const ChannelGrouping grouping = groupChannelFiles(sourceDir, names);
    bool failed = !grouping.invalidFiles.empty();
    for (const std::string& path : grouping.invalidFiles)
        out << "WARNING! Invalid channel name used on file: \n\t" << path << "\n";
    out << "entryCount: " << grouping.groups.size() << "\n\n";

    std::error_code ignored;  // a destination that cannot be made fails each write below
    std::filesystem::create_directories(destDir, ignored);

    for (const ChannelGroup& group : grouping.groups)
    {
        PackedImage image;
        if (!loadGroup(group, image, out))
            failed = true;
        // The output is named after the group's base name without its directory: src/wall~sun.tga
        // is saved as destDir + "wall.tga".
        const std::string outputPath =
            destDir + group.basePath.substr(group.basePath.find_last_of("/\\") + 1) + ".tga";
        out << "saving: " << outputPath << "\n";
        // The first channel that merges sets up the image bytes, so empty bytes mean that no
        // channel of the group loaded.
        if (image.bytes.empty())
        {
            failed = true;  // nothing of this group could be loaded
            continue;
        }
        std::string error;
        if (!writeFileReplacing(outputPath, image.bytes, error))
        {
            out << "ERROR! Could not write the output file: " << error << "\n";
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
