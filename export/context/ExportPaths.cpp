/*
 * Derives output file names from a scene path by plain string cuts on '/' and '.', without
 * touching the file system.
 */
#include "export/context/ExportPaths.h"

#include "foundation/StringUtil.h"

std::string sceneDirectory(const std::string& scenePath)
{
    const size_t slash = scenePath.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : scenePath.substr(0, slash);
}

std::string sceneFileStem(const std::string& scenePath)
{
    const size_t slash = scenePath.find_last_of('/');
    const std::string name = slash == std::string::npos ? scenePath : scenePath.substr(slash + 1);
    // With no '.', find_last_of gives npos and substr keeps the whole name; "a/b/Tank.scn" gives
    // "Tank".
    return name.substr(0, name.find_last_of('.'));
}

std::string meshDirectoryFor(const std::string& scenePath)
{
    return sceneDirectory(scenePath) + "/meshes/";
}

std::string meshSideFilePath(const std::string& scenePath, const std::string& extension)
{
    // For "a/Tank.scn" and extension "Col" this gives "a/meshes/tank.col".
    return meshDirectoryFor(scenePath) + toLowerCopy(sceneFileStem(scenePath) + "." + extension);
}
