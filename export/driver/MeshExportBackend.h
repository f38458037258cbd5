#pragma once

// What the export driver hands on to the mesh-side exporters: the per-LOD data and
// material exporters, the mesh file writer, the collision record writer and the object
// template script writer. The driver keeps the order of the steps, the tables and the
// error texts of its own; a backend does the work of each step.

#include "export/mesh/MeshPart.h"

#include <memory>
#include <string>
#include <vector>

class OutStream;
class Scene;
class SceneNode;

// For each geom, for each LOD, one entry per non-locator part: the part's nonvis node
// when it holds a shadow node, else null.
using ShadowNodeTable = std::vector<std::vector<std::vector<SceneNode*>>>;

class MeshExportBackend
{
public:
    virtual ~MeshExportBackend() = default;

    // LOD lod of geom geom, from its LOD node: creates the LOD's data exporter of the
    // current export type's kind and its material exporter, keeps both until the mesh
    // file is written, and fills parts with the parts the data exporter found. False
    // (reported to the log and the error list) when either cannot be created.
    virtual bool exportLod(Scene& scene, const std::string& scenePath, SceneNode* lodNode, int geom, int lod,
                           std::vector<MeshPart>& parts) = 0;

    // Writes the mesh file of every LOD exported, shadow blocks included.
    virtual bool writeMeshFile(const std::string& path, const ShadowNodeTable& shadowNodes) = 0;

    // Writes one collision record for the nonvis node.
    virtual bool writeCollisionRecord(SceneNode* nonvisNode, OutStream& out) = 0;

    // Writes the object template script, or its collision variant for vegetation.
    virtual bool writeObjectTemplate(Scene& scene, const std::string& scenePath, const GeomPartTable& parts,
                                     bool collisionVariant) = 0;
};

// The backend of the mesh kinds this build exports.
std::unique_ptr<MeshExportBackend> createMeshExportBackend();
