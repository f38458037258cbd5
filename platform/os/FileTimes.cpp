#include "platform/os/FileTimes.h"

#include <sys/stat.h>

// Runs stat on the path and keeps the low 32 bits of st_mtime; returns 0 when stat fails.
uint32_t modificationTime32(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    return static_cast<uint32_t>(status.st_mtime);
}
