#pragma once

#include <string>

// One line on standard output, ended by a newline and flushed at once, so console
// lines and log lines (which also reach the console) stay in order.
void printLine(const std::string& text);

// Console text without a line end (progress that runs on). The line stays open until the
// next console output, which ends it first, so two messages never share a line.
void printText(const std::string& text);

// Ends a line that printText left open; the log calls it before a line reaches the console.
void endConsoleLine();

// Quiet: printLine and printText print nothing, printLineAlways still does (a run's results:
// its error list and its last line). Log lines choose their console levels on their own.
void setConsoleQuiet(bool quiet);
void printLineAlways(const std::string& text);
