// Writes the sample scenes with their material files into the directory given as the
// only argument: a static crate, a skeleton, an animation of it, a skinned character
// and a bundled vehicle, each in rawdata/<name>/<name>.scene. The character's
// tangent-space normal map lies in rawdata/soldier/Textures/.

#include "export/tangent/NormalEncoding.h"
#include "platform/graphics/TextureFile.h"
#include "scene/SceneFileWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
const Vector3 Zero(0, 0, 0);

// A matrix whose translation is (x, y, z), with the rest as Matrix default-constructs it; it
// places the wheels and the driver seat.
Matrix translation(float x, float y, float z)
{
    Matrix m;
    m.setTranslation(Vector3(x, y, z));
    return m;
}

// The biped's joints: name, parent (index, -1 for the pelvis) and offset from it.
struct JointSpec
{
    const char* name;
    int parent;
    Vector3 offset;
};
// Every parent index is lower than its child's, so walking Joints in order visits parents first,
// and each parent chain ends at the pelvis.
const JointSpec Joints[] = {
    {"pelvis", -1, {0, 1.0f, 0}},       {"spine", 0, {0, 0.25f, 0}},
    {"head", 1, {0, 0.45f, 0}},         {"left_thigh", 0, {0.15f, -0.05f, 0}},
    {"left_shin", 3, {0, -0.45f, 0}},   {"right_thigh", 0, {-0.15f, -0.05f, 0}},
    {"right_shin", 5, {0, -0.45f, 0}},
};
constexpr int JointCount = sizeof(Joints) / sizeof(Joints[0]);

// Walks parents up to the pelvis, prepending each name with '|'. Joint 4 gives
// prefix|pelvis|left_thigh|left_shin.
std::string jointPath(const std::string& prefix, int joint)
{
    std::string path = Joints[joint].name;
    for (int p = Joints[joint].parent; p >= 0; p = Joints[p].parent)
        path = std::string(Joints[p].name) + "|" + path;
    return prefix + "|" + path;
}

// keys = 1 gives a rest pose; more keys swing the legs and nod the head.
void addSkeleton(SceneFileWriter& scene, const std::string& prefix, int keys)
{
    // Joints are added in table order, so each parent's path is added before any child's.
    for (int j = 0; j < JointCount; ++j)
    {
        std::vector<SceneNodeKey> track;
        for (int k = 0; k < keys; ++k)
        {
            // The phase runs from 0 to 2π across the keys. With 16 keys, key 5 sits at 5/15 of a
            // turn. A single key stays at phase 0.
            const float phase = keys > 1 ? static_cast<float>(k) / (keys - 1) * 6.2831853f : 0.0f;
            // Only the head (2) and the two thighs (3 and 5) rotate; the shins hang under the
            // thighs in the hierarchy.
            const bool swings = j == 3 || j == 5 || j == 2;
            // The right thigh is offset by π, so the legs swing opposite each other, at most 0.4
            // either way about the X axis.
            const float angle = swings ? 0.4f * std::sin(phase + (j == 5 ? 3.14159265f : 0.0f)) : 0.0f;
            track.push_back(makeKey(Joints[j].offset, Quaternion::fromAxisAngle(Vector3(1, 0, 0), angle)));
        }
        // The last argument is true only when the track has more than one key.
        scene.addJoint(jointPath(prefix, j), track, keys > 1);
    }
}

bool writeScene(const std::filesystem::path& root, const std::string& name, const SceneFileWriter& scene,
                const MaterialFileWriter& materials)
{
    // Each scene gets its own rawdata/<name> directory, created with any missing parents.
    const std::filesystem::path dir = root / "rawdata" / name;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
    {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.string().c_str(), error.message().c_str());
        return false;
    }
    const std::string scenePath = (dir / (name + ".scene")).string();
    // Each scene path is printed, one per line, before anything is written.
    std::printf("%s\n", scenePath.c_str());
    // The material file is written only if the scene was, beside it with the same base name and a
    // .material extension.
    return scene.write(scenePath) && materials.write((dir / (name + ".material")).string());
}

bool writeCrate(const std::filesystem::path& root)
{
    SceneFileWriter scene;
    MaterialFileWriter materials;
    // The leading numbers match the last makeBoxMesh argument of the boxes they cover: 0 for the
    // body and 1 for the metal band.
    const MaterialSpec wood{0, "crate_wood", "StaticMesh.fx", "Base", {"textures/crate_c.dds", "textures/crate_n.dds"}};
    const MaterialSpec metal{1, "crate_metal", "StaticMesh.fx", "Base", {"textures/metal_c.dds", "textures/metal_n.dds"}};
    const MaterialSpec collision{0, "crate_collision", "StaticMesh.fx", "Collision", {"textures/crate_c.dds"}};

    // lod0: the body with a metal band; lod1: the body alone; a collision box.
    RMesh body = makeBoxMesh(Vector3(0, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f), 0);
    // The band is a little wider than the body (0.52 against 0.5) and much thinner (0.08), so it
    // shows around the body's middle.
    appendMesh(body, makeBoxMesh(Vector3(0, 0.5f, 0), Vector3(0.52f, 0.08f, 0.52f), 1));
    scene.addMesh(body);
    // The object names mesh0, mesh1 and mesh2 follow the order of the addMesh calls, and
    // addMeshInstance refers to the meshes by that same index.
    materials.object("mesh0").material(wood).material(metal);
    scene.addMesh(makeBoxMesh(Vector3(0, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f), 0));
    materials.object("mesh1").material(wood);
    scene.addMesh(makeBoxMesh(Vector3(0, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f), 0));
    materials.object("mesh2").material(collision);

    // Transforms are added parent first, each path naming all its ancestors. The collision box
    // goes under a nonvis child of the crate instance.
    scene.addTransform("root_staticMesh");
    scene.addTransform("root_staticMesh|geom0");
    scene.addTransform("root_staticMesh|geom0|lod0");
    scene.addMeshInstance("root_staticMesh|geom0|lod0|crate", 0);
    scene.addTransform("root_staticMesh|geom0|lod0|crate|nonvis");
    scene.addMeshInstance("root_staticMesh|geom0|lod0|crate|nonvis|col0", 2);
    scene.addTransform("root_staticMesh|geom0|lod1");
    scene.addMeshInstance("root_staticMesh|geom0|lod1|crate", 1);
    return writeScene(root, "crate", scene, materials);
}

bool writeSkeleton(const std::filesystem::path& root)
{
    SceneFileWriter scene;
    scene.addTransform("root_skeleton");
    // One key per joint: the rest pose.
    addSkeleton(scene, "root_skeleton", 1);
    return writeScene(root, "biped", scene, MaterialFileWriter());
}

bool writeAnimation(const std::filesystem::path& root)
{
    SceneFileWriter scene;
    scene.addTransform("root_animation");
    // Sixteen keys span one full swing cycle of the legs and head.
    addSkeleton(scene, "root_animation", 16);
    return writeScene(root, "biped_walk", scene, MaterialFileWriter());
}

// A tangent-space normal map of cloth seams: every eighth row and column leans away.
bool writeStitchedNormalMap(const std::filesystem::path& sceneDir)
{
    // On every eighth column the texel leans toward +X, on every eighth row toward -Y, and at
    // their crossings both ways. All other texels point straight along Z.
    const uint32_t size = 64;
    TextureImage map(size, size);
    for (uint32_t y = 0; y < size; ++y)
    {
        for (uint32_t x = 0; x < size; ++x)
        {
            const float lean = 0.35f;
            Vector3 n(x % 8 == 0 ? lean : 0.0f, y % 8 == 0 ? -lean : 0.0f, 1.0f);
            // (0.35, 0, 1) normalizes to about (0.33, 0, 0.94).
            n.normalize();
            map.at(x, y) = encodeNormal(n);
        }
    }
    // This error is not checked; saveTexture reports its own failure below.
    std::error_code ignored;
    std::filesystem::create_directories(sceneDir / "Textures", ignored);
    std::string error;
    if (!saveTexture((sceneDir / "Textures" / "soldier_n.dds").string(), map, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

bool writeCharacter(const std::filesystem::path& root)
{
    SceneFileWriter scene;
    MaterialFileWriter materials;
    // One box per joint, each vertex fully weighted to its joint.
    RMesh body;
    for (int j = 0; j < JointCount; ++j)
    {
        Vector3 center;
        // The part's center is the sum of offsets up the parent chain. The head lands at (0, 1.0 +
        // 0.25 + 0.45, 0) = (0, 1.7, 0).
        for (int p = j; p >= 0; p = Joints[p].parent)
            center += Joints[p].offset;
        const RMesh part = makeBoxMesh(center, Vector3(0.1f, 0.12f, 0.1f), 0);
        appendMesh(body, part);
        for (const Vector3& position : part.m_verts)
            body.m_skinWeights.push_back({position, {j, -1, -1, -1}, {1.0f, 0, 0, 0}});
        // These paths match the joints that addSkeleton adds under root_skinnedMesh|skeleton
        // below.
        body.m_influenceNames.push_back(jointPath("root_skinnedMesh|skeleton", j));
    }
    scene.addMesh(body);
    materials.object("mesh0").material(
        {0, "soldier_skin", "SkinnedMesh.fx", "Humanskin", {"textures/soldier_c.dds", "textures/soldier_n.dds"}});

    scene.addTransform("root_skinnedMesh");
    scene.addTransform("root_skinnedMesh|skeleton");
    addSkeleton(scene, "root_skinnedMesh|skeleton", 1);
    scene.addTransform("root_skinnedMesh|geom0");
    scene.addTransform("root_skinnedMesh|geom0|lod0");
    scene.addMeshInstance("root_skinnedMesh|geom0|lod0|soldier", 0);
    // The normal map is written only after the scene and its material file succeed.
    return writeScene(root, "soldier", scene, materials) && writeStitchedNormalMap(root / "rawdata" / "soldier");
}

bool writeVehicle(const std::filesystem::path& root)
{
    SceneFileWriter scene;
    MaterialFileWriter materials;
    // All three materials use the bundled shader. Paint uses the Alpha_Test technique, the tyres
    // use Base, and collision uses its own.
    const MaterialSpec paint{0, "jeep_paint", "BundledMesh.fx", "Alpha_Test", {"textures/jeep_c.dds"}};
    const MaterialSpec rubber{0, "jeep_tyre", "BundledMesh.fx", "Base", {"textures/tyre_c.dds"}};
    const MaterialSpec collision{0, "jeep_collision", "BundledMesh.fx", "Collision", {"textures/jeep_c.dds"}};
    // Meshes 0 and 2 are the same chassis box, for lod0 and lod1, and mesh 3 is its collision
    // copy. Mesh 1 is the wheel and mesh 4 its collision copy.
    scene.addMesh(makeBoxMesh(Vector3(0, 0.8f, 0), Vector3(0.9f, 0.4f, 2.0f), 0));
    materials.object("mesh0").material(paint);
    scene.addMesh(makeBoxMesh(Zero, Vector3(0.15f, 0.35f, 0.35f), 0));
    materials.object("mesh1").material(rubber);
    scene.addMesh(makeBoxMesh(Vector3(0, 0.8f, 0), Vector3(0.9f, 0.4f, 2.0f), 0));
    materials.object("mesh2").material(paint);
    scene.addMesh(makeBoxMesh(Vector3(0, 0.8f, 0), Vector3(0.9f, 0.4f, 2.0f), 0));
    materials.object("mesh3").material(collision);
    scene.addMesh(makeBoxMesh(Zero, Vector3(0.15f, 0.35f, 0.35f), 0));
    materials.object("mesh4").material(collision);

    scene.addTransform("root_bundledMesh");
    scene.addTransform("root_bundledMesh|geom0");
    scene.addTransform("root_bundledMesh|geom0|lod0");
    // The chassis and each wheel collide as boxes of their own shape.
    scene.addMeshInstance("root_bundledMesh|geom0|lod0|chassis", 0);
    scene.addTransform("root_bundledMesh|geom0|lod0|chassis|nonvis");
    scene.addMeshInstance("root_bundledMesh|geom0|lod0|chassis|nonvis|col0", 3);
    const char* wheels[] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
    for (int w = 0; w < 4; ++w)
    {
        // Even indices (fl, rl) sit at x = 0.95 and odd ones at -0.95; the first two sit at z =
        // 1.3 and the rear pair at -1.3. For example, wheel_rr is at (-0.95, 0.35, -1.3).
        const float x = (w % 2 == 0) ? 0.95f : -0.95f;
        const float z = (w < 2) ? 1.3f : -1.3f;
        const std::string wheel = std::string("root_bundledMesh|geom0|lod0|chassis|") + wheels[w];
        // Each wheel is a child of the chassis instance, placed by its own translation, with its
        // own collision box under nonvis.
        scene.addMeshInstance(wheel, 1, translation(x, 0.35f, z));
        scene.addTransform(wheel + "|nonvis");
        scene.addMeshInstance(wheel + "|nonvis|col0", 4);
    }
    // A locator with no mesh that marks the seat position on the chassis.
    scene.addLocator("root_bundledMesh|geom0|lod0|chassis|driver_seat", translation(0.4f, 1.1f, 0.2f));
    scene.addTransform("root_bundledMesh|geom0|lod1");
    scene.addMeshInstance("root_bundledMesh|geom0|lod1|chassis", 2);
    return writeScene(root, "jeep", scene, materials);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 1;
    }
    const std::filesystem::path root = argv[1];
    // && stops at the first writer that fails, so the samples after it are not written and the
    // exit code is 1.
    const bool ok = writeCrate(root) && writeSkeleton(root) && writeAnimation(root) && writeCharacter(root) &&
                    writeVehicle(root);
    return ok ? 0 : 1;
}
