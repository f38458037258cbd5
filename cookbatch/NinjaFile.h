#pragma once

// The Ninja build file of a batch: one edge per scene that can be cooked, whose command
// cooks the scene in its own working directory through "cookbatch cook-one", whose
// output is the scene's stamp and whose inputs are what its last cook recorded.

#include "cookbatch/BatchScene.h"

#include <filesystem>
#include <string>
#include <vector>

// text quoted for the POSIX shell: one word, whatever it holds.
std::string shellQuote(const std::string& text);
// A path as Ninja reads it in a build line (spaces, colons and dollars escaped).
std::string ninjaPath(const std::string& path);
// A variable value as Ninja reads it (dollars escaped).
std::string ninjaValue(const std::string& value);

// cookBatch: the program the edges run. cookView: the program that makes the previews
// of the report, an edge per scene after its cook; empty for none.
std::string makeNinjaFile(const BatchLayout& layout, const std::string& cookBatch,
                          const std::vector<BatchScene>& scenes, const std::filesystem::path& cookView = {});
