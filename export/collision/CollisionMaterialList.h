#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The material names of every collision mesh of one export, in the order they were first
// used; face material indexes of all collision meshes point into it. The object template
// script writes one material map line per entry.

// Called by the export driver at the start of each export.
void clearCollisionMaterialList();
// The index of the name (exact, case-sensitive), appended when absent.
uint16_t addCollisionMaterial(const std::string& name);
const std::vector<std::string>& getCollisionMaterialNames();
