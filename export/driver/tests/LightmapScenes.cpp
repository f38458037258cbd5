/*
 * Builds the lightmapped test scenes in memory and writes each as a scene file plus material file
 * under <dir>/rawdata/<name>/. Terrain scenes are grids of tiles cut from a height function, one
 * mesh per tile with mesh indices running across all LODs. The prop scenes use MeshBuilder, which
 * gives every triangle its own three vertices and a UV channel taken from x and z. The building is
 * a single mesh of appended boxes. Each writer adds transforms first, then its meshes, material
 * objects named "mesh<index>" and mesh instances that refer to meshes by their order of adding,
 * and finally calls writeScene.
 */
#include "export/driver/tests/LightmapScenes.h"

#include "scene/MaterialLibrary.h"
#include "scene/SceneFileWriter.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
constexpr int kTileCells = 48; // a tile of at most 48 x 48 cells is one mesh part
// Tiles cycle through this many materials by global mesh index.
constexpr int kMaterials = 4;

// Rolling hills; vertex (x, z) of a grid of cells of the given size.
Vector3 hill(int x, int z, float cell)
{
    // Heights stay within [-3, 3]; px and pz scale the grid index by the cell size so coarser LODs
    // span the same ground.
    const float px = x * cell, pz = z * cell;
    return Vector3(px, 3.0f * std::sin(px * 0.05f) * std::cos(pz * 0.07f), pz);
}

// Builds the tile whose corner cell is (x0, z0), clipped at the grid's far edge: with side 53 and
// x0 48, w is min(48, 5) = 5, so the tile has 6 vertex columns.
RMesh tile(int x0, int z0, int cells, int side, float cell, int material)
{
    RMesh mesh;
    RMeshMapChannel uvs;
    const int w = std::min(cells, side - x0), h = std::min(cells, side - z0);
    for (int z = 0; z <= h; ++z)
    {
        for (int x = 0; x <= w; ++x)
        {
            mesh.m_verts.push_back(hill(x0 + x, z0 + z, cell));
            // UVs use global grid coordinates at 0.25 per cell, so adjacent tiles continue one
            // mapping without a seam.
            uvs.m_mapVerts.emplace_back(0.25f * float(x0 + x), 0.25f * float(z0 + z), 0.0f);
        }
    }
    for (int z = 0; z < h; ++z)
    {
        for (int x = 0; x < w; ++x)
        {
            // Row-major vertex indices: a is the cell's corner, b the next along x, d the next
            // along z and c the diagonal; with w = 2, cell (0,0) gives a=0, b=1, d=3, c=4.
            const int a = z * (w + 1) + x, b = a + 1, c = a + w + 2, d = a + w + 1;
            mesh.m_indices.insert(mesh.m_indices.end(), {a, c, b, a, d, c});
            mesh.m_faceMatIds.insert(mesh.m_faceMatIds.end(), {material, material});
            // Every face is in smoothing group 1, so the hills get shared normals.
            mesh.m_smoothingGroups.insert(mesh.m_smoothingGroups.end(), {1u, 1u});
        }
    }
    // One UV per position, so the UV channel reuses the position indices as they are.
    uvs.m_mapIndices = mesh.m_indices;
    mesh.m_mapChannels.push_back(std::move(uvs));
    return mesh;
}

// Writes the scene and its material file as <dir>/rawdata/<name>/<name>.scene.
std::string writeScene(const std::filesystem::path& dir, const std::string& name, const SceneFileWriter& scene,
                       const MaterialFileWriter& materials)
{
    const std::filesystem::path path = dir / "rawdata" / name / (name + ".scene");
    // Also creates the meshes directory next to the scene, where the export writes its files.
    std::filesystem::create_directories(path.parent_path() / "meshes");
    scene.write(path.string());
    materials.write(materialFileName(path.string()));
    return path.string();
}

MaterialSpec plainMaterial(int id, const std::string& name)
{
    return {id, name, "StaticMesh.fx", "Base", {"textures/" + name + "_c.dds"}};
}

// Triangles with flat or shared normals as their smoothing groups say; map channel 0
// takes the positions' x and z.
class MeshBuilder
{
public:
    // Pushes three new vertices per triangle, never reusing earlier ones, so only the smoothing
    // group can join normals across faces; UVs are x and z scaled by 0.1.
    void triangle(const Vector3& a, const Vector3& b, const Vector3& c, uint32_t group)
    {
        for (const Vector3& p : {a, b, c})
        {
            const auto index = static_cast<int32_t>(m_mesh.m_verts.size());
            m_mesh.m_verts.push_back(p);
            m_uvs.m_mapVerts.emplace_back(p.x * 0.1f, p.z * 0.1f, 0.0f);
            m_mesh.m_indices.push_back(index);
        }
        m_mesh.m_faceMatIds.push_back(0);
        m_mesh.m_smoothingGroups.push_back(group);
    }
    // Splits the quad along the a-c diagonal, keeping the winding of a, b, c, d.
    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, uint32_t group)
    {
        triangle(a, b, c, group);
        triangle(a, c, d, group);
    }
    // Copies the finished indices to the UV channel and moves both out; calling it again would
    // work on moved-from members.
    RMesh take()
    {
        m_uvs.m_mapIndices = m_mesh.m_indices;
        m_mesh.m_mapChannels.push_back(std::move(m_uvs));
        return std::move(m_mesh);
    }

private:
    RMesh m_mesh;
    RMeshMapChannel m_uvs;
};

// A box turned by `angle` about the vertical and tilted by `tilt` about x.
void turnedBox(MeshBuilder& mesh, const Vector3& centre, const Vector3& half, float angle, float tilt)
{
    // Bits of i pick the sign per axis: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is (+x,
    // -y, +z).
    auto corner = [&](int i) {
        const Vector3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        // Rotates about the vertical by angle; the tilt below then rotates the rotated y and z
        // about x.
        const float x = local.x * std::cos(angle) - local.z * std::sin(angle);
        const float z = local.x * std::sin(angle) + local.z * std::cos(angle);
        const float y = local.y * std::cos(tilt) - z * std::sin(tilt);
        return centre + Vector3(x, y, local.y * std::sin(tilt) + z * std::cos(tilt));
    };
    // Each row holds one face's four corners, which share one constant bit (row 0 is the -z face);
    // all six use smoothing group 0.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& s : sides)
        mesh.quad(corner(s[0]), corner(s[1]), corner(s[2]), corner(s[3]), 0);
}

// A column of `sides` faces with smooth sides, a flat top and bottom.
void column(MeshBuilder& mesh, const Vector3& base, float radius, float height, int sides)
{
    for (int i = 0; i < sides; ++i)
    {
        // a and b are the angles of this side's two edges; the last side's b reaches 2π and closes
        // the ring.
        const float a = 6.2831853f * float(i) / float(sides), b = 6.2831853f * float(i + 1) / float(sides);
        const Vector3 p(std::cos(a) * radius, 0, std::sin(a) * radius), q(std::cos(b) * radius, 0, std::sin(b) * radius);
        const Vector3 top(0, height, 0);
        // Side quads share group 1 so the ring is smooth; top (group 2) and bottom (group 4) fans
        // are wound opposite ways so they face up and down.
        mesh.quad(base + p, base + p + top, base + q + top, base + q, 1);
        mesh.triangle(base + top, base + q + top, base + p + top, 2);
        mesh.triangle(base, base + p, base + q, 4);
    }
}
} // namespace

// Builds three LODs of tiled hills below root_staticMesh|geom0, one mesh, material object and
// instance per tile.
std::string writeTerrainScene(const std::filesystem::path& dir, int64_t triangles)
{
    SceneFileWriter scene;
    MaterialFileWriter materials;
    scene.addTransform("root_staticMesh");
    scene.addTransform("root_staticMesh|geom0");
    // A child of geom0 whose name carries the lightmap size of 2048.
    scene.addTransform("root_staticMesh|geom0|geom0_LightmapSize_2048");
    // LOD 0 gets 4/7 of the triangles at two per cell: for 10000 triangles, sqrt(10000*4/7/2) ≈
    // 53.45 gives side 53, i.e. 5618 triangles, then sides 26 and 13 for LODs 1 and 2.
    const int side0 = std::max(2, int(std::sqrt(double(triangles) * 4 / 7 / 2)));
    // Counts meshes across all LODs, so mesh indices, "mesh<n>" material objects and tile names
    // stay unique and follow addMesh order.
    int mesh = 0;
    for (int lod = 0; lod < 3; ++lod)
    {
        const std::string lodPath = "root_staticMesh|geom0|lod" + std::to_string(lod);
        scene.addTransform(lodPath);
        // Halving the side while cell size doubles (1 << lod) keeps each LOD about as wide; the
        // floor of 1 keeps at least one cell.
        const int side = std::max(1, side0 >> lod);
        for (int z = 0; z < side; z += kTileCells)
        {
            // Side 53 gives tiles at x and z 0 and 48, so four tiles for LOD 0 and one each for
            // sides 26 and 13.
            for (int x = 0; x < side; x += kTileCells, ++mesh)
            {
                const int material = mesh % kMaterials;
                scene.addMesh(tile(x, z, kTileCells, side, float(1 << lod), material));
                materials.object("mesh" + std::to_string(mesh))
                    .material({material, "ground" + std::to_string(material), "StaticMesh.fx", "Base",
                               {"textures/ground" + std::to_string(material) + "_c.dds"}});
                scene.addMeshInstance(lodPath + "|tile" + std::to_string(mesh), mesh);
            }
        }
    }
    return writeScene(dir, "terrain", scene, materials);
}

std::string writeBoxBuilding(const std::filesystem::path& dir)
{
    // All 225 boxes go into this one mesh: 2 slabs, 3 cores and 55 per storey.
    RMesh building;
    // Ground and roof slabs, 20 units thick, and three lift cores on the ground floor.
    for (float y : {10.0f, 330.0f})
        appendMesh(building, makeBoxMesh(Vector3(700, y, 500), Vector3(700, 10, 500)));
    for (float x : {220.0f, 700.0f, 1180.0f})
        appendMesh(building, makeBoxMesh(Vector3(x, 50, 400), Vector3(60, 30, 60)));
    for (int storey = 0; storey < 4; ++storey)
    {
        // Storeys start at 20, 100, 180 and 260 and are 60 high, so the top storey ends at 320,
        // where the roof slab (centre 330, half 10) begins.
        const float bottom = 20.0f + 80.0f * storey;
        // 6 x 5 columns of 30 x 60 x 30.
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 5; ++k)
                appendMesh(building, makeBoxMesh(Vector3(100.0f + 240.0f * i, bottom + 30, 100.0f + 200.0f * k),
                                                 Vector3(15, 30, 15)));
        // 25 wall panels around the outline, windows between them.
        for (int p = 0; p < 25; ++p)
        {
            // Panels 0-13 run along the two long sides, 7 per side at z 5 and z 995; panels 14-19
            // stand at x 5 and 20-24 at x 1395.
            const bool longSide = p < 14;
            const int n = longSide ? p % 7 : (p - 14) % 6;
            // Example: p = 9 is long, n = 2, not below 7, so it sits at (500, bottom + 30, 995); p
            // = 21 gives n = 1 at (1395, bottom + 30, 260).
            const float edge = (longSide ? p < 7 : p < 20) ? 5.0f : (longSide ? 995.0f : 1395.0f);
            const Vector3 centre = longSide ? Vector3(100.0f + 200.0f * n, bottom + 30, edge)
                                            : Vector3(edge, bottom + 30, 100.0f + 160.0f * n);
            const Vector3 half = longSide ? Vector3(60, 30, 5) : Vector3(5, 30, 50);
            appendMesh(building, makeBoxMesh(centre, half));
        }
    }
    SceneFileWriter scene;
    MaterialFileWriter materials;
    // The only mesh, so the instance below refers to index 0 and the material object is "mesh0".
    scene.addMesh(building);
    materials.object("mesh0").material(plainMaterial(0, "concrete"));
    scene.addTransform("root_staticMesh");
    scene.addTransform("root_staticMesh|geom0");
    scene.addTransform("root_staticMesh|geom0|lod0");
    scene.addMeshInstance("root_staticMesh|geom0|lod0|building", 0);
    return writeScene(dir, "building", scene, materials);
}

std::string writeLodProps(const std::filesystem::path& dir)
{
    SceneFileWriter scene;
    MaterialFileWriter materials;
    scene.addTransform("root_staticMesh");
    scene.addTransform("root_staticMesh|geom0");
    scene.addTransform("root_staticMesh|geom0|geom0_LightmapSize_256");
    for (int lod = 0; lod < 3; ++lod)
    {
        // Reseeded per LOD so every LOD draws the same sequence; LOD 1's 12 props are LOD 0's
        // first 12, since a prop's draws depend only on i.
        std::mt19937 random(11);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
        MeshBuilder mesh;
        // 24, 12 and 6 props; columns get 12, 6 and 3 sides.
        const int props = 24 >> lod;
        for (int i = 0; i < props; ++i)
        {
            const Vector3 at(uniform(0, 20), 0, uniform(0, 20));
            // Every third prop (i = 2, 5, 8, ...) is a column, and only boxes with i divisible by
            // 4 are tilted.
            if (i % 3 == 2)
                column(mesh, at, uniform(0.2f, 1), uniform(1, 5), 12 >> lod);
            else
                turnedBox(mesh, at + Vector3(0, 1, 0), Vector3(uniform(0.2f, 3), uniform(0.2f, 2), uniform(0.2f, 3)),
                          uniform(0, 3.1f), i % 4 == 0 ? uniform(0, 0.6f) : 0.0f);
        }
        // A slanted roof over an L of two wings: one cluster with a hole, split as sparse.
        mesh.quad(Vector3(0, 4, 0), Vector3(12, 6, 0), Vector3(12, 6, 3), Vector3(0, 4, 3), 8);
        // The second wing shares smoothing group 8 with the first roof quad.
        mesh.quad(Vector3(0, 4, 3), Vector3(3, 4.5f, 3), Vector3(3, 4.5f, 12), Vector3(0, 4, 12), 8);
        scene.addMesh(mesh.take());
        // Each LOD's mesh index equals lod, matching the "mesh<lod>" material object and the
        // instance below.
        materials.object("mesh" + std::to_string(lod)).material(plainMaterial(0, "props"));
        const std::string lodPath = "root_staticMesh|geom0|lod" + std::to_string(lod);
        scene.addTransform(lodPath);
        scene.addMeshInstance(lodPath + "|props", lod);
    }
    return writeScene(dir, "props", scene, materials);
}
