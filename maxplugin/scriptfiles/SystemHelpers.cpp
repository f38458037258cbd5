/*
 * Carries out the system calls scripts make, each turning the script path into a host path first.
 * pathExists probes writability by creating and removing a file or reopening an existing one for
 * appending, makeDirExist builds a path one directory at a time, and deleteFileVH refuses
 * directories before removing.
 */
#include "maxplugin/scriptfiles/SystemHelpers.h"

#include "maxplugin/scriptfiles/ScriptPath.h"
#include "maxplugin/scriptfiles/ScriptText.h"
#include "platform/os/DocumentOpen.h"
#include "platform/os/ProcessRun.h"
#include "platform/os/Registry.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
// Counted on the path as the script gave it; hostPath does not change its length.
constexpr size_t kMaxDirectoryPathLength = 500;
}

int pathExists(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string file = hostPath(path);
    // "x": create only when nothing is there, so an existing file is never emptied.
    if (std::FILE* created = std::fopen(file.c_str(), "wbx"))
    {
        std::fclose(created);
        // The file existed only for the test, so it is removed before reporting success.
        std::remove(file.c_str());
        return 0;
    }
    std::error_code error;
    // The error_code form does not throw; a missing path, a directory or a device all give -1
    // here.
    if (!fs::is_regular_file(file, error))
        return -1;
    // Append mode opens an existing file for writing without truncating it.
    std::FILE* existing = std::fopen(file.c_str(), "ab");
    if (!existing)
        return -1;
    std::fclose(existing);
    return 0;
}

int runDosBatch(const std::string& commandLine)
{
    return runCommandAndWait(commandLine);
}

int shellLaunch(const std::string& file, const std::string& parameters)
{
    return openDocument(hostPath(file), parameters);
}

// The first argument is not used.
std::string getRegKey1(const std::string&, const std::string& keyPath, const std::string& valueName)
{
    return scriptText(readMachineRegistryValue(keyPath, valueName));
}

int makeDirExist(const std::string& path)
{
    if (path.size() > kMaxDirectoryPathLength)
        return -1;
    const std::string directory = hostPath(path);
    std::error_code error;
    // Each prefix ending just before a "/" is created in turn; errors such as "already exists" are
    // ignored. For "a/b/c" this makes "a" and "a/b", then the last call makes "a/b/c". i > 0 skips
    // the prefix of a leading "/".
    for (size_t i = 0; i < directory.size(); ++i)
    {
        if (directory[i] == '/' && i > 0)
            std::filesystem::create_directory(directory.substr(0, i), error);
    }
    // For "a/b/" the loop has already made "a/b", so the final call finds it existing and the
    // result is -1.
    return std::filesystem::create_directory(directory, error) ? 0 : -1;
}

int deleteFileVH(const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string file = hostPath(path);
    std::error_code error;
    // symlink_status does not follow links, so a link to a directory is not refused and fs::remove
    // deletes the link itself.
    if (fs::is_directory(fs::symlink_status(file, error)))
        return 0;
    return fs::remove(file, error) ? 1 : 0;
}
