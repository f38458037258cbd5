#pragma once

#include <set>
#include <string>

// The process-wide set of files an export produced or references, in byte-wise
// ascending order; emptied at the start of every export.
using ExportManifest = std::set<std::string>;

const ExportManifest& getExportManifest();
void clearExportManifest();

// Inserts a path the exporter names (mesh, collision mesh, sample and script files)
// lower-cased and, when it contains "rawdata/", only the part after the first "rawdata/"
// (paths of the game's data tree are kept relative to it).
void addToManifest(const std::string& path);
// Inserts a texture path as the material file gives it: its case kept, cut after the
// first "rawdata/" in any case.
void addTextureToManifest(const std::string& path);

// Writes every entry followed by "\r\n", through a temporary file. On failure, error
// says why.
bool writeManifest(const std::string& path, std::string& error);
