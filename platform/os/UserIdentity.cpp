#include "platform/os/UserIdentity.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{

std::string cut(std::string name)
{
    if (name.size() > kIdentityNameMaxLength)
        name.resize(kIdentityNameMaxLength);
    return name;
}

} // namespace

std::string localComputerName()
{
    // Host names are at most 255 bytes; a longer one may come back without its end.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return "";
    return cut(name);
}

std::string loginUserName()
{
    // The password database names the effective user; a container without an entry
    // for it still usually sets the environment's name.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return cut(found->pw_name);
    for (const char* variable : {"USER", "LOGNAME"})
    {
        if (const char* value = std::getenv(variable))
            return cut(value);
    }
    return "";
}
