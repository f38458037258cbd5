#pragma once

#include <string>

// Where the normal-map conversion reads and writes, and how it renames the materials'
// normal-map entries. Names keep the case they are given.

// The text after the last '/' or '\' of a texture entry (the whole entry without one).
std::string textureFileName(const std::string& entry);

// The tangent-space map a material's normal-map entry names: the scene's directory, then
// "/Textures/" and the entry's file name.
std::string normalMapSourcePath(const std::string& scenePath, const std::string& entry);

// A file written beside the source map: its path with '/' separators, the file name's
// extension dropped and suffix ("_os.dds", "_beforeOL.dds") appended.
std::string convertedMapPath(const std::string& sourcePath, const std::string& suffix);

// The entry that names the converted map: the entry's directory (up to its last '/' or
// '\') followed by "/", then its file name without extension and "_os.dds".
std::string objectSpaceEntry(const std::string& entry);
