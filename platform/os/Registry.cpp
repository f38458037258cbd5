#include "platform/os/Registry.h"

// Ignores both arguments and returns the empty text for every lookup.
std::string readMachineRegistryValue(const std::string&, const std::string&)
{
    return "";
}
