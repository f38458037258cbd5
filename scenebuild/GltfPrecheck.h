#pragma once

#include <span>
#include <string>

// Checks a glTF text or .glb for what the importer would crash on rather than report:
// a skin without inverse bind matrices. bytes: the whole file. True when the file is not
// glTF JSON the check can read (the importer then says what is wrong) or has no such
// skin; false with a message otherwise.
bool precheckGltf(std::span<const char> bytes, std::string& error);
