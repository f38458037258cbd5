/*
 * Hands the arguments after the program name to runChannelPack and returns its exit code.
 */
#include "tools/channelpack/ChannelPackTool.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return runChannelPack(arguments, std::cout);
}
