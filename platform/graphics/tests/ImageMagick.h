#pragma once

// ImageMagick as an outside witness for the image tests (installed by
// scripts/install-deps.sh --test).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace imagemagick
{

// Runs "convert" with the given arguments; true when it succeeded.
inline bool convert(const std::string& arguments)
{
    const std::string command = "convert " + arguments + " 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace imagemagick
