#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reorders the triangles of one indexed triangle list for the post-transform vertex
// cache. Only the order of the triangles changes: every triangle keeps its three indices
// in their rotation, no triangle is added or lost, and the vertices are not touched.
// indices: 3 per triangle, each < vertexCount; reordered in place.
// On failure (an index count that is not a multiple of 3, an index out of range, or an
// optimiser result that is not a pure reordering) the indices keep their order, the
// function returns false and error (when given) says why. Empty input succeeds.
bool reorderTriangles(std::span<uint32_t> indices, size_t vertexCount, std::string* error = nullptr);
bool reorderTriangles(std::span<uint16_t> indices, size_t vertexCount, std::string* error = nullptr);
