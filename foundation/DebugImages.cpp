/*
 * Keeps the debug image directory in a function-local static and joins names onto it. A slash is
 * added only when the directory lacks one, so "out" and "a.tga" give "out/a.tga".
 */
#include "foundation/DebugImages.h"

namespace
{

std::string& debugImageDirectory()
{
    static std::string directory;
    return directory;
}

} // namespace

void setDebugImageDirectory(const std::string& directory)
{
    debugImageDirectory() = directory;
}

std::string debugImagePath(const std::string& name)
{
    const std::string& directory = debugImageDirectory();
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}
