#pragma once

#include <string>

// Flat settings files of key=value lines, without sections, comments or quotes. A line
// matches a key when it is longer than the key (its line break counted as one
// character) and begins with the key ignoring case; the character behind the key is
// the separator and is not examined, so the key "Wid" matches "Width=640" (value
// "h=640"). Line breaks are LF or CR LF. Lines of any length are read whole.

// The value of the first line matching key, without its line break; "" when the file
// cannot be read or no line matches.
std::string getINISetting(const std::string& path, const std::string& key);

// Rewrites the file (created when missing) with every line matching key removed, the
// other lines in order ending in CR LF, and key=value CR LF last. Always 0: a failure to
// write leaves the old file as it was.
int setINISetting(const std::string& path, const std::string& key, const std::string& value);
