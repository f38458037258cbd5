/*
 * Passes the arguments after the program name to runKafDump, printing to standard output and
 * returning its exit code.
 */
#include "tools/kafdump/KafDump.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return runKafDump(arguments, std::cout);
}
