#pragma once

// HeightStitch: turns a ".heightmapParts" file into a ".raw" 16-bit heightmap.

#include <ostream>
#include <span>
#include <string>

// arguments: those after the program name (input path, output path). Returns the exit
// code: 0 when the heightmap was written, 1 for missing arguments and input errors, -1
// when the output cannot be written (an existing output is then left as it was).
int runHeightStitch(std::span<const std::string> arguments, std::ostream& out);
