#include "platform/os/UninheritedFile.h"

std::FILE* openUninheritedFile(const std::string& path, const std::string& mode)
{
    // "e": the descriptor is closed on exec.
    return std::fopen(path.c_str(), (mode + "e").c_str());
}
