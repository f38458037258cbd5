#pragma once

// The game files cookview reads, told apart by their extension.

#include "cookview/CookViewCommand.h"
#include "cookview/CookedMesh.h"
#include "export/animation/SkeletonFile.h"
#include "export/collision/CollisionMeshFile.h"

#include <iosfwd>
#include <string>

enum class GameFileKind
{
    Mesh,       // .staticmesh, .bundledmesh, .skinnedmesh
    Collision,  // .collisionmesh
    Skeleton,   // .ske
    Animation,  // .kaf
    Samples,    // .samp, .samp_GL
    Texture,    // .dds, .tga
};

// Case-insensitive; false for any other extension.
bool gameFileKindFromPath(const std::string& path, GameFileKind& kind);

// The readers behind both: false with a message naming the file.
bool loadMeshFile(const std::string& path, CookedMesh& mesh, std::string& error);
bool loadCollisionFile(const std::string& path, CollisionFileContents& file, std::string& error);
bool loadSkeletonFile(const std::string& path, std::vector<SkeletonFileBone>& bones, std::string& error);

// Writes the PNG preview of options.input. Returns the exit status, with error set when
// it is not kExitOk.
int previewGameFile(GameFileKind kind, const CookViewOptions& options, std::string& error);

// Writes the glTF binary of options.input, likewise.
int exportGameFile(GameFileKind kind, const CookViewOptions& options, std::string& error);

// Prints what the file holds as one line of JSON to output, likewise.
int describeGameFile(GameFileKind kind, const CookViewOptions& options, std::ostream& output, std::string& error);
