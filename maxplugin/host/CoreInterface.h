#pragma once

// The services the running host offers every plug-in it loads: the core interface
// (its scene operations) and the registry of interfaces that plug-ins publish. The host
// program defines these; a plug-in's shared library only calls them.

#include "maxplugin/host/ScriptInterface.h"

class Host;

// The running host's scene operations; null before a host has started.
Host* coreInterface();
void setCoreInterface(Host* host);

// Published interfaces, found by id. Registering an id again replaces the entry;
// unregistering forgets it when the entry is that interface.
void registerCoreInterface(ScriptInterface* scriptInterface);
void unregisterCoreInterface(ScriptInterface* scriptInterface);
ScriptInterface* findCoreInterface(InterfaceId id);
