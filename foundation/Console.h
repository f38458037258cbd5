#pragma once

#include <string>

// One line on standard output, ended by a newline and flushed at once, so console
// lines and log lines (which also reach the console) stay in order.
void printLine(const std::string& text);
