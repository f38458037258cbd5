/*
 * Supplies the class descriptor's display name and category from the plug-in's string table.
 */
#include "maxplugin/MaxbridgePlugin.h"

#include "maxplugin/StringTable.h"

const char* MaxbridgeClassDescriptor::className() const
{
    return pluginString(IdsClassName);
}

const char* MaxbridgeClassDescriptor::category() const
{
    return pluginString(IdsCategory);
}
