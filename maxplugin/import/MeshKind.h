#pragma once

// The kind of a mesh file, taken from its extension.

#include <cstdint>
#include <string_view>

enum class MeshKind : int32_t
{
    Unknown = -1,
    Static = 0,
    Bundled = 1,
    Skinned = 2,
    Collision = 3,
};

// The text after the last "." compared without regard to case; Unknown without a "."
// or for any other extension.
MeshKind meshKindFromPath(std::string_view path);

// Static, bundled and skinned meshes: the kinds whose layout the importer reads.
bool importableMeshKind(MeshKind kind);

// The kind's number as the importer prints it: an unsigned 32-bit value.
uint32_t meshKindNumber(MeshKind kind);
