/*
 * Pure string helpers for the normal-map conversion. They split texture entries at the last '/' or
 * '\' and strip or replace file-name extensions, without touching any file.
 */
#include "export/mesh/NormalMapNames.h"

#include "export/context/ExportPaths.h"

#include <algorithm>

namespace
{

// The name without the extension of its file name; a '.' in a directory is not one.
std::string withoutExtension(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // For example, "maps.v2/brick" has its dot before the separator and is returned whole, while
    // "a/b.c.dds" becomes "a/b.c".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return path;
    return path.substr(0, dot);
}

} // namespace

std::string textureFileName(const std::string& entry)
{
    const size_t separator = entry.find_last_of("/\\");
    return separator == std::string::npos ? entry : entry.substr(separator + 1);
}

std::string normalMapSourcePath(const std::string& scenePath, const std::string& entry)
{
    return sceneDirectory(scenePath) + "/Textures/" + textureFileName(entry);
}

std::string convertedMapPath(const std::string& sourcePath, const std::string& suffix)
{
    std::string path = sourcePath;
    // Backslashes become '/' before the extension is cut, so the returned path uses only '/'.
    std::replace(path.begin(), path.end(), '\\', '/');
    return withoutExtension(path) + suffix;
}

std::string objectSpaceEntry(const std::string& entry)
{
    const size_t separator = entry.find_last_of("/\\");
    // Only the last separator is replaced. For example, "Tex\rock.tga" gives "Tex/rock_os.dds",
    // "A\B\rock.tga" gives "A\B/rock_os.dds", and an entry without a directory gives
    // "rock_os.dds".
    const std::string directory = separator == std::string::npos ? std::string() : entry.substr(0, separator) + "/";
    return directory + withoutExtension(textureFileName(entry)) + "_os.dds";
}
