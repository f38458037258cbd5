#pragma once

#include <string>
#include <vector>

// The process-wide list of error texts meant for the artist, in the order they were
// added. Emptied at the start of every export; every exporter appends to it.
using ExportErrorList = std::vector<std::string>;

const ExportErrorList& getExportErrorList();
void clearExportErrorList();
void addError(std::string text);
// A failed export step: adds the text to the list, logs it as an Error and returns false.
bool failExport(const std::string& text);

// Writes the list to path, each entry followed by "\r\n", through a temporary file so
// an existing file is only replaced by a complete one. An empty list writes nothing and
// succeeds. On failure, error says why.
bool writeErrorList(const std::string& path, std::string& error);
