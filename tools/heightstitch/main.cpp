/*
 * Hands the arguments after the program name to runHeightStitch and returns its exit code.
 */
#include "tools/heightstitch/HeightStitchTool.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return runHeightStitch(arguments, std::cout);
}
