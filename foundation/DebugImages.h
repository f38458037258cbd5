#pragma once

// Where a run writes its debug images (uvs.tga, samples.tga): the current directory
// unless a program names another one.

#include <string>

void setDebugImageDirectory(const std::string& directory);

// name in the debug image directory; name itself while none is set.
std::string debugImagePath(const std::string& name);
