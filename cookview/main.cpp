/*
 * Runs cookview on the command-line arguments after the program name, writing to standard output
 * and error, and returns its result as the exit code.
 */
#include "cookview/CookViewCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runCookView(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
