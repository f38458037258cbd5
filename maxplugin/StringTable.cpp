/*
 * Maps each resource id to a static literal that lasts for the module's lifetime; an id outside
 * 1-5 gives null.
 */
#include "maxplugin/StringTable.h"

const char* pluginString(int id)
{
    switch (id)
    {
    case IdsLibDescription:
        return "VH Tool Helpers";
    case IdsCategory:
        return "Global VH Util";
    case IdsClassName:
        return "Maxplug_vhtools";
    case IdsParameters:
        return "Parameters";
    case IdsSpin:
        return "Spin";
    default:
        return nullptr;
    }
}
