#pragma once

// The plug-in's own texts, by resource id.

enum PluginStringId : int
{
    IdsLibDescription = 1,
    IdsCategory = 2,
    IdsClassName = 3,
    IdsParameters = 4,
    IdsSpin = 5,
};

// The text of id, or null for an id the table does not hold.
const char* pluginString(int id);
