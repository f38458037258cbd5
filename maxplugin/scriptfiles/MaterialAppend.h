#pragma once

#include <string>

// Appends one object block to a material file, in the form scenecook's material parser
// reads: "<object>", an empty line, then per material record a MAT line with the id and
// the quoted name, FX and Technique lines with the quoted effect file and technique, one
// Texture line per texture and an empty line. Lines end in CR LF.
//
// materials holds records separated by "?"; a record holds the fields id, name, effect
// file, technique and texture list separated by ";", the textures separated by "|".
// Empty pieces are dropped by the split, so a record of fewer fields (a material
// without textures ends in ";") writes the lines of the fields it has: no name after
// the id, no FX or Technique line, no Texture lines.
//
// 0, or -1 when the file cannot be opened for appending or a piece of the list is longer
// than a split keeps (nothing is written then).
int saveMaterial(const std::string& path, const std::string& objectName, const std::string& materials);
