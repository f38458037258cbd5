#pragma once

#include <string>

// The system services scripts call: paths in the scripts' form (see ScriptPath.h).

// 0 when a file at path can be opened for writing, -1 otherwise. A file created for the
// test is removed again; an existing file is opened without truncation and left as it
// was; anything else at the path (a directory, a device) gives -1.
int pathExists(const std::string& path);

// Runs the command line through the system shell and waits for it: 0 once it has ended,
// -1 when it could not be started.
int runDosBatch(const std::string& commandLine);

// Opens the file with the desktop's opener without waiting (an executable file runs
// with the parameters): above 32 when started, 32 or less when it could not be.
int shellLaunch(const std::string& file, const std::string& parameters);

// A registry value; this platform has none, so always "".
std::string getRegKey1(const std::string& unused, const std::string& keyPath, const std::string& valueName);

// Creates every directory of the path in turn: 0 when the last one was created by this
// call, -1 otherwise (it existed, a path over 500 characters, an empty path or one
// ending in a separator).
int makeDirExist(const std::string& path);

// Removes the file at path, never a directory: 1 when it was removed, 0 otherwise.
int deleteFileVH(const std::string& path);
