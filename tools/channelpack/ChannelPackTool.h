#pragma once

// ChannelPack: packs the ~point, ~sun and ~sky TGA images of each group in a directory
// into the red, green and blue channels of one TGA image per group.

#include <ostream>
#include <span>
#include <string>

// arguments: those after the program name (source and destination directories). Returns
// the exit code: 0 when every group was written from usable inputs, 1 when any input or
// output failed (the others are still done), -1 with fewer than two arguments.
int runChannelPack(std::span<const std::string> arguments, std::ostream& out);
