#pragma once

#include <string>

// "<scene directory>/<scene file name without extension>.errors.txt": the error list of
// the last export of that scene.
std::string errorListPathFor(const std::string& scenePath);

// At the end of a run: prints the error list on the console (a header line, then one
// line per entry) and writes it beside the scene. A run without errors prints nothing
// and removes the file an earlier run may have left, so the file always belongs to the
// last run.
void reportExportErrors(const std::string& scenePath);
