#pragma once

#include <string>

class SceneNode;

// The scene path scenecook works with: the argument cut after 500 characters, with
// backslashes turned into forward slashes.
std::string scenePathFromArgument(const char* argument);

// The whole run for one scene file: parse, dump, export. Returns the exit code.
int parseGSceneFile(const char* argument);

// scenecook's entry point: the options (see SceneCookOptions.h) and the first other
// argument, the scene; the run ends with a line that says what it came to.
int sceneCookMain(int argc, char** argv);

// Prints the node and its subtree on the console, two spaces per depth level; mesh
// nodes add their vertex counts and materials.
void dumpNode(const SceneNode* node, int depth);
