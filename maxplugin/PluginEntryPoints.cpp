// The library's exports, which the host looks up by name, and its module-wide objects.
// The script interface registers with the host as soon as the library is loaded, and
// leaves the registry again when it is unloaded.

#include "maxplugin/MaxbridgePlugin.h"
#include "maxplugin/QornOpsInterface.h"
#include "maxplugin/StringTable.h"
#include "maxplugin/host/CoreInterface.h"

#include <cstring>

namespace
{

// The SDK release the plug-in is built for: release 9000, API 21, revision 0.
constexpr unsigned long kSdkVersion = 0x23281500;

char g_resourceText[256];
MaxbridgeClassDescriptor g_classDescriptor;

struct PublishedInterface
{
    QornOpsInterface scriptInterface;
    PublishedInterface() { registerCoreInterface(&scriptInterface); }
    ~PublishedInterface() { unregisterCoreInterface(&scriptInterface); }
};
PublishedInterface g_published;

} // namespace

extern "C" const char* LibDescription()
{
    const char* text = pluginString(IdsLibDescription);
    if (!text)
        return nullptr;
    std::strncpy(g_resourceText, text, sizeof(g_resourceText) - 1);
    return g_resourceText;
}

extern "C" int LibNumberClasses()
{
    return 1;
}

extern "C" ClassDescriptor* LibClassDesc(int index)
{
    return index == 0 ? &g_classDescriptor : nullptr;
}

extern "C" unsigned long LibVersion()
{
    return kSdkVersion;
}
