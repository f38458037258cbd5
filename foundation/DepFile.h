#pragma once

// The files one run wrote and the files it read, as a dependency file in the form
// compilers write for Make and Ninja: "OUTPUTS: INPUTS" (a "depfile").

#include <string>
#include <string_view>
#include <vector>

struct DepFile
{
    std::vector<std::string> targets;  // what the run wrote
    std::vector<std::string> prerequisites;  // what it read
};

// One rule, one path per line. "$" is written "$$"; a space or "#" gets a backslash
// (and the backslashes right before it are doubled), as Ninja and Make read them. False,
// with error naming the path, for a path the format cannot carry: one holding a line
// break or a tab, or ending in "\" or ":".
bool writeDepFile(const DepFile& file, std::string& text, std::string& error);

// Reads what writeDepFile writes (and depfiles of the same form from other tools: one
// rule, backslash-newline continuations). False, with error, for text that is not one.
bool readDepFile(std::string_view text, DepFile& file, std::string& error);
