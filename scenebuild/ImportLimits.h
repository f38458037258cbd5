#pragma once

#include <cstddef>

// What scenebuild lets the importer library take on: the library walks node trees by
// recursion and copies every instanced subtree, so deeper or larger trees are refused
// before it sees them. Real rigs nest a few dozen levels.
constexpr size_t MaxNodeDepth = 256;
constexpr size_t MaxExpandedNodes = 1000000;
