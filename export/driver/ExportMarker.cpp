/*
 * Finds the export marker by running findFirstNode with a predicate that checks the "root_"
 * prefix, turns the rest of the name into an ExportType and writes that type through the captured
 * reference.
 */
#include "export/driver/ExportMarker.h"

#include "export/context/FindNode.h"
#include "foundation/StringUtil.h"
#include "scene/SceneNode.h"

SceneNode* findExportMarker(SceneNode* root, ExportType& type)
{
    static const std::string markerPrefix = "root_";
    // Reset first so a search that finds nothing leaves None. The predicate overwrites type at
    // every "root_" node and the search stops at the first match, so type ends up holding the
    // matched node's type.
    type = ExportType::None;
    return findFirstNode(root, [&type](const SceneNode& node) {
        const std::string& name = node.getName();
        if (name.size() < markerPrefix.size() || !equalsIgnoreCase(name, markerPrefix, markerPrefix.size()))
            return false;
        type = exportTypeFromName(name.substr(markerPrefix.size()));
        return type != ExportType::None;
    });
}
