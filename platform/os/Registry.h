#pragma once

#include <string>

// A value under the machine-wide registry key keyPath. This platform has no registry,
// so every lookup fails and gives the empty text.
std::string readMachineRegistryValue(const std::string& keyPath, const std::string& valueName);
