#pragma once

#include <string>
#include <vector>

// The files of a source tree matching one file-name pattern, as names relative to the
// source root in the scripts' form ("tanks\t1.max"). The directories are walked depth
// first in name order from the top directory, whose search pattern is topPattern
// (normally the root followed by "*"); directories whose names begin with "." and
// linked directories (which could lead round in a circle) are not entered. The files
// come directory by directory in that order. Directories that cannot be listed
// contribute nothing.
std::vector<std::string> listSourceTree(const std::string& topPattern, const std::string& sourceRoot,
                                        const std::string& filePattern);
