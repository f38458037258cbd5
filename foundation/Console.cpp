/*
 * Writes console text through two flags. Quiet silences printLine and printText. lineOpen
 * remembers that printText left a line without a newline, so printLineAlways and endConsoleLine
 * end that line before anything else is printed.
 */
#include "foundation/Console.h"

#include <iostream>

namespace
{

bool g_quiet = false;
bool g_lineOpen = false;

} // namespace

void printLine(const std::string& text)
{
    if (!g_quiet)
        printLineAlways(text);
}

void printText(const std::string& text)
{
    if (g_quiet || text.empty())
        return;
    std::cout << text << std::flush;
    // Text ending in a newline leaves no line open.
    g_lineOpen = text.back() != '\n';
}

void endConsoleLine()
{
    if (g_lineOpen)
        std::cout << '\n';
    g_lineOpen = false;
}

void setConsoleQuiet(bool quiet)
{
    g_quiet = quiet;
}

void printLineAlways(const std::string& text)
{
    endConsoleLine();
    std::cout << text << std::endl;
}
