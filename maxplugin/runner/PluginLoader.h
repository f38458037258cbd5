#pragma once

// Loads a plug-in library the way the host does: through the system's dynamic loader,
// its four entry points, its class descriptor and the global utility object it creates.

#include "maxplugin/host/PluginClass.h"

#include <string>

struct LoadedPlugin
{
    void* library = nullptr;
    std::string description;  // empty when the library gives none
    int classCount = 0;
    unsigned long version = 0;
    ClassDescriptor* descriptor = nullptr;
    UtilityPlugin* plugin = nullptr;  // created and started
};

// False, with what failed, when the library does not load, lacks an entry point or has
// no global utility class at index 0.
bool loadPlugin(const std::string& path, LoadedPlugin& loaded, std::string& error);

// Stops and deletes the plug-in object; the library stays loaded until the process ends,
// as the host keeps it.
void stopPlugin(LoadedPlugin& loaded);
