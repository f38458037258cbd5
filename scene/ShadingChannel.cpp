/*
 * Maps a ShadingChannel to its lower-case name through a table that a static assertion keeps as
 * long as the enum.
 */
#include "scene/ShadingChannel.h"

const char* shadingChannelName(ShadingChannel channel)
{
    static const char* const names[] = {"color",        "alpha",         "diffuse",
                                        "ambient",      "bumpmap",       "incandescence",
                                        "translucence", "eccentricity",  "specularRollOff",
                                        "specularColor", "reflectivity", "reflectedColor"};
    static_assert(sizeof(names) / sizeof(names[0]) == static_cast<int>(ShadingChannel::Count));
    const int index = static_cast<int>(channel);
    // The range check also catches values cast from out-of-range ints.
    return index >= 0 && index < static_cast<int>(ShadingChannel::Count) ? names[index] : nullptr;
}
