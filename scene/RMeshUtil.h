#pragma once

#include "scene/RMesh.h"

// Turns a raw mesh into a unified one, where vertex i has position i, normal i, colour i
// and map vertex i in every channel. Prints its progress and problems on the console.
class RMeshUtil
{
public:
    explicit RMeshUtil(int verbose = 0) : m_verbose(verbose) {}

    // Drops positions (and their colours) that no triangle uses, and in every map
    // channel the map vertices no map face uses, renumbering the indices. Returns 0.
    int removeUnreferencedVertices(RMesh& mesh);

    // Computes normals from the smoothing groups and splits positions where normals or
    // map vertices differ between the corners that share them; drops degenerate
    // triangles and generates a zero map channel when channel 0 does not fit the faces.
    // The mesh must pass RMesh::validate. -1 for fewer than 3 positions or indices.
    int calcNormals(RMesh& mesh);

private:
    void computeFaceNormals(const RMesh& mesh);
    void computeCornerNormals(const RMesh& mesh, size_t position);
    void splitCorners(RMesh& mesh, size_t position);
    void unifyMapChannels(RMesh& mesh);

    int m_verbose;
    // Scratch shared by the steps of one calcNormals call.
    std::vector<Vector3> m_faceNormals;
    std::vector<uint32_t> m_cornerStart;  // corners of position p: m_corners[start[p] .. start[p+1])
    std::vector<uint32_t> m_corners;
    std::vector<Vector3> m_cornerNormals; // per corner of the current position
    std::vector<uint32_t> m_order;        // corner positions within the current list
    std::vector<uint32_t> m_representative;
    std::vector<uint32_t> m_distinctMasks;
    std::vector<Vector3> m_maskNormals;
};
