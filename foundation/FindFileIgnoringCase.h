#pragma once

#include <string>

// Where the file at path is, path being base + "/" + a relative part: path itself when it
// is a regular file, else the first regular file whose path below base matches the
// relative part component by component with ASCII case ignored (entries compared in name
// order). Scene trees made on file systems that ignore case spell folders either way
// ("Textures", "textures"). Empty when nothing matches; base itself is taken as it is.
std::string findFileIgnoringCase(const std::string& base, const std::string& path);
