/*
 * Opens a plug-in library with the dynamic loader and resolves its four entry points. It then
 * takes the first class descriptor and, if that is a global utility class, creates and starts its
 * object. loadPlugin fills the LoadedPlugin step by step, so when a step fails, the fields set by
 * earlier steps keep their values. stopPlugin undoes only the object part and never closes the
 * library.
 */
#include "maxplugin/runner/PluginLoader.h"

#include <dlfcn.h>

namespace
{

// Casts the symbol to the entry point's function type. On a missing symbol it sets error and
// returns false, which lets the caller chain lookups with || and stop at the first missing one.
template <typename Entry>
bool findEntry(void* library, const char* name, Entry& entry, std::string& error)
{
    entry = reinterpret_cast<Entry>(dlsym(library, name));
    if (!entry)
        error = std::string("the plug-in exports no ") + name;
    return entry != nullptr;
}

} // namespace

bool loadPlugin(const std::string& path, LoadedPlugin& loaded, std::string& error)
{
    // RTLD_NOW resolves every symbol at load, so unresolved references fail here rather than in a
    // later call. RTLD_LOCAL keeps the library's symbols out of lookups made for libraries loaded
    // later.
    loaded.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaded.library)
    {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason ? reason : "unknown reason");
        return false;
    }
    LibDescriptionEntry libDescription = nullptr;
    LibNumberClassesEntry libNumberClasses = nullptr;
    LibClassDescEntry libClassDesc = nullptr;
    LibVersionEntry libVersion = nullptr;
    if (!findEntry(loaded.library, "LibDescription", libDescription, error) ||
        !findEntry(loaded.library, "LibNumberClasses", libNumberClasses, error) ||
        !findEntry(loaded.library, "LibClassDesc", libClassDesc, error) ||
        !findEntry(loaded.library, "LibVersion", libVersion, error))
        return false;

    const char* description = libDescription();
    loaded.description = description ? description : "";
    loaded.classCount = libNumberClasses();
    loaded.version = libVersion();
    // Only index 0 is examined. With no classes the descriptor stays null, and the check below
    // reports that.
    loaded.descriptor = loaded.classCount > 0 ? libClassDesc(0) : nullptr;
    if (!loaded.descriptor || loaded.descriptor->superClassId() != kGlobalUtilitySuperClass)
    {
        error = path + " has no global utility class";
        return false;
    }
    loaded.plugin = loaded.descriptor->create(false);
    if (!loaded.plugin)
    {
        error = path + ": its class descriptor created no object";
        return false;
    }
    // The object is started before any caller can reach it, and stopPlugin stops it before
    // deleting it.
    loaded.plugin->start();
    return true;
}

// Returns at once when no object was created, and clears the pointer so that a second call does
// nothing.
void stopPlugin(LoadedPlugin& loaded)
{
    if (!loaded.plugin)
        return;
    loaded.plugin->stop();
    loaded.plugin->deleteThis();
    loaded.plugin = nullptr;
}
