/*
 * Keeps the process-wide host pointer and the list of published script interfaces, each in a
 * function-local static that exists from the first call on. Registering scans the list by
 * interface id and replaces a match in place, so ids registered here stay unique. Lookup returns
 * the matching entry or null.
 */
#include "maxplugin/host/CoreInterface.h"

#include <vector>

namespace
{

Host*& currentHost()
{
    static Host* host = nullptr;
    return host;
}

// Function-local, so plug-ins may register from their static constructors whenever
// they are loaded.
std::vector<ScriptInterface*>& publishedInterfaces()
{
    static std::vector<ScriptInterface*> interfaces;
    return interfaces;
}

} // namespace

Host* coreInterface()
{
    return currentHost();
}

void setCoreInterface(Host* host)
{
    currentHost() = host;
}

void registerCoreInterface(ScriptInterface* scriptInterface)
{
    for (ScriptInterface*& entry : publishedInterfaces())
        if (entry->interfaceId() == scriptInterface->interfaceId())
        {
            // Replacing in place keeps the interface's position in the list.
            entry = scriptInterface;
            return;
        }
    publishedInterfaces().push_back(scriptInterface);
}

void unregisterCoreInterface(ScriptInterface* scriptInterface)
{
    // Removes only that exact pointer; a different interface registered under the same id stays.
    std::erase(publishedInterfaces(), scriptInterface);
}

ScriptInterface* findCoreInterface(InterfaceId id)
{
    for (ScriptInterface* entry : publishedInterfaces())
        if (entry->interfaceId() == id)
            return entry;
    return nullptr;
}
