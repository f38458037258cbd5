#pragma once

#include "export/context/ExportType.h"

#include <cstdint>
#include <string>

// The technique a material is written with in a mesh file of the given type, from the
// technique its material file names, its name and its alpha mode:
// - static and bundled: an alpha-blended material is drawn with the technique named
//   like the material;
// - skinned: the material's name when it contains "tangent" or "humanskin" (else
//   nothing), then "Alpha_Test", "EnvMap", "ColormapGloss" for each of "alpha_test",
//   "envmap", "colormapgloss" in the name;
// - bundled and particle meshes: "AnimatedUV" for "animateduv", then one of
//   "Alpha_Test", "Alpha_One", "Alpha" for the first of "alpha_test", "alpha_one",
//   "alpha", then "EnvMap", "ColormapGloss", "Cockpit", "NoHemiLight" for "envmap",
//   "colormapgloss", "cockpit", "nohemilight".
// Names are looked at in lower case.
std::string writtenTechnique(ExportType type, const std::string& materialName, const std::string& technique,
                             int32_t alphaMode);
