#pragma once

#include "export/context/ExportType.h"

class SceneNode;

// The marker node, depth first from root (each node before its children): the first
// node named "root_" followed by a type name, both halves compared ignoring case. A
// "root_" node with an unknown type name does not stop the search. type receives the
// marker's type, or ExportType::None with a null result.
SceneNode* findExportMarker(SceneNode* root, ExportType& type);
