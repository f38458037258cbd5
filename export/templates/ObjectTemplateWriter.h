#pragma once

// The object template script (".con") of a mesh export: one geometry template for the
// mesh file and one object template per part, with their types, child templates,
// positions and rotations, collision and physics settings, and an include of the
// hand-edited ".tweak" script. Vegetation also gets a collision variant ("_col.con").

#include "export/context/ExportType.h"
#include "export/mesh/MeshPart.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What a script says besides its parts.
struct ObjectTemplateScriptSettings
{
    ExportType type = ExportType::StaticMesh;  // picks the geometry template and the bundled-only lines
    std::string meshName;                      // the lower-cased scene file name without extension
    bool collisionVariant = false;             // "_col" templates, no geometry lines
    std::span<const std::string> collisionMaterialNames;  // mapMaterial lines, in this order
    std::string creator;                       // "computer:user"
    uint32_t animatedUvMatrixCount = 0;        // bundled geometry: UV matrices of animated texture coordinates
};

// The parts the script describes: LOD 0 of the geom with the most parts at LOD 0 (the
// later geom on a tie). Empty when no geom has a LOD.
std::span<const MeshPart> chooseTemplatePartTable(const GeomPartTable& partData);

// The script's text, every line ended by "\r\n". parts[0] is the root part; parent part
// indexes are positions in parts. Unknown template types and more than 26 visible parts
// are reported (error list, log, console) and the script is still written.
std::vector<uint8_t> buildObjectTemplateScript(std::span<const MeshPart> parts,
                                               const ObjectTemplateScriptSettings& settings);

// Writes the script of the exported parts beside the scene: the lower-cased scene file
// name with ".con", or "_col.con" for the collision variant, and lists it in the
// manifest. The export type, the animated texture coordinates' matrix count and the
// creator come from the export's state and the system. True at once when partData is
// empty; false (error list) when the file cannot be written.
bool writeObjectTemplates(const GeomPartTable& partData, const std::string& scenePath, bool collisionVariant,
                          std::span<const std::string> collisionMaterialNames);
