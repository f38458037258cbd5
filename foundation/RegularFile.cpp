/*
 * Sorts a path by std::filesystem::status, refusing directories and other non-regular kinds.
 */
#include "foundation/RegularFile.h"

#include <filesystem>

bool isNonRegularFile(const std::string& path, std::string& error)
{
    // Given an error_code, status does not throw: a missing path reports not_found, and other
    // failures report none.
    std::error_code ignored;
    switch (std::filesystem::status(path, ignored).type())
    {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:  // a path that cannot be looked at fails to open
        return false;
    case std::filesystem::file_type::directory:
        error = path + " is a directory, not a file";
        return true;
    default:
        error = path + " is not a regular file";
        return true;
    }
}
