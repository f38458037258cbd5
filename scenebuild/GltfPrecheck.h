#pragma once

#include <span>
#include <string>

// Checks a glTF text or .glb for what the importer would crash on, recurse on without
// limit or read outside the input's folder, before it sees the file: a .glb whose
// chunks claim more bytes than the file holds; nodes whose children form a cycle, nest
// deeper than MaxNodeDepth or would be copied past MaxExpandedNodes; a buffer or image
// URI that is not a data URI and names a file outside the input's folder (or no file);
// a buffer claiming more bytes than its source holds; a skin without inverse bind
// matrices. bytes: the whole file; path: where it was read from. True when the file
// passes or is not glTF JSON the check can read (the importer then says what is wrong);
// false with a message otherwise.
bool precheckGltf(std::span<const char> bytes, const std::string& path, std::string& error);
