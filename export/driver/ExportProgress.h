#pragma once

#include <functional>
#include <string>

// Told each major step with its step number: "build skeleton (skeleton)", "build
// skeleton (animation)", "export geometries", "save data", "create con-file".
using ProgressCallback = std::function<void(const std::string& message, int step)>;
