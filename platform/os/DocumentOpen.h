#pragma once

#include <string>

// Result codes of openDocument: above 32 means started, 32 or less means it could not be.
constexpr int kDocumentOpened = 42;
constexpr int kDocumentNotFound = 2;      // no such file
constexpr int kDocumentNoOpener = 31;     // nothing on this desktop opens it

// Opens a document the way the desktop would, without waiting: an executable file runs
// with the parameters (split at blanks, no shell), anything else goes to the desktop's
// opener ("xdg-open", which ignores the parameters). The started process gets the null
// device for its standard input and outputs and is not a child the caller must reap.
int openDocument(const std::string& file, const std::string& parameters);
