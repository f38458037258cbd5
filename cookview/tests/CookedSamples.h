#pragma once

// The sample scenes, written by samplescenes and cooked by scenecook once per test
// process, and the files cookview reads from them.

#include <filesystem>
#include <string>

// The folder holding rawdata/<sample>/ after the cook; fails the test when a step fails.
const std::filesystem::path& cookedSamplesRoot();

// A cooked file of a sample: cookedSample("crate", "meshes/crate.staticmesh").
std::string cookedSample(const std::string& sample, const std::string& relative);
