#pragma once

// The shading channels that key a Material's parameter map, by index.
enum class ShadingChannel : int
{
    Color = 0,
    Alpha,
    Diffuse,
    Ambient,
    BumpMap,
    Incandescence,
    Translucence,
    Eccentricity,
    SpecularRollOff,
    SpecularColor,
    Reflectivity,
    ReflectedColor,
    Count
};

// "color", "alpha", ... "reflectedColor"; null for Count or values outside the table.
const char* shadingChannelName(ShadingChannel channel);
