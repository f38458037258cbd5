/*
 * Defines one small skinned rig and writes it as glTF, Collada and ASCII FBX text, plus the
 * results an import of it should give. The Nodes table gives a five-node chain, bindGlobals the
 * bind pose, channels() the keys of two clips, and rigScene() a six-vertex strip weighted to hip
 * and head; every writer and every expectation is derived from these, so a change to them reaches
 * all formats at once. rigScene() must fill positions, weights and skinJointNames before gltf,
 * collada, fbx or deformedAtStart read them. Matrices use assimp's column-vector convention,
 * indexed [row][column].
 */
#include "scenebuild/tests/RigScene.h"

#include <assimp/types.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace
{
using Vec3 = std::array<float, 3>;
using Quat = std::array<float, 4>; // x, y, z, w

// Turns a unit axis and an angle into a quaternion through the half angle in radians (degrees * pi
// / 360): 30 degrees about y gives (0, 0.2588, 0, 0.9659).
Quat axisAngle(const Vec3& axis, float degrees)
{
    const float half = degrees * 3.14159265f / 360;
    return {axis[0] * std::sin(half), axis[1] * std::sin(half), axis[2] * std::sin(half), std::cos(half)};
}

// One table row; each parent must come earlier in the table than its children, which globals, gltf
// and collada all rely on.
struct NodeSpec
{
    // Used as the node name, the Collada id and sid, and the FBX model name.
    const char* name;
    int parent; // index in the table, -1 for a scene root
    Vec3 translation;
    Quat rotation;
    // Uniform; only Armature's 2 differs from 1.
    float scale;
};

// Armature, hip, spine, head, head_socket.
const NodeSpec Nodes[] = {
    {"Armature", -1, {0.2f, 0, 0.1f}, axisAngle({0, 1, 0}, 30), 2},
    {"hip", 0, {0, 1, 0}, axisAngle({0, 0, 1}, 10), 1},
    {"spine", 1, {0, 0.5f, 0}, axisAngle({1, 0, 0}, 0), 1},
    {"head", 2, {0, 0.5f, 0.05f}, axisAngle({1, 0, 0}, 20), 1},
    {"head_socket", 3, {0, 0.2f, 0}, axisAngle({1, 0, 0}, 0), 1},
};
// Table indices, not glTF node indices.
constexpr int Hip = 1, Head = 3;

// The keys of the clips: node, first rotation, last rotation, first and last translation
// (empty when the clip keeps the node's).
struct ChannelSpec
{
    // Entries sharing a clip name become one animation.
    const char* clip;
    int node;
    Quat first;
    Quat last;
    // Two keys when present, matching the two key times gltf writes; the first is the start
    // translation posedAtStart uses.
    std::vector<Vec3> translations;
};

// Walk swings the hip from -25 to 25 degrees about z and shifts it; wave turns the head from 40 to
// -40 degrees about z.
std::vector<ChannelSpec> channels()
{
    return {{"walk", Hip, axisAngle({0, 0, 1}, -25), axisAngle({0, 0, 1}, 25), {{0.1f, 1.05f, 0}, {-0.1f, 1, 0}}},
            {"wave", Head, axisAngle({0, 0, 1}, 40), axisAngle({0, 0, 1}, -40), {}}};
}

aiMatrix4x4 localOf(const NodeSpec& node, const Quat& rotation, const Vec3& translation)
{
    // aiQuaternion takes w first, hence the reordering; assimp composes scale, rotation and
    // translation into one local transform.
    return aiMatrix4x4(aiVector3D(node.scale, node.scale, node.scale),
                       aiQuaternion(rotation[3], rotation[0], rotation[1], rotation[2]),
                       aiVector3D(translation[0], translation[1], translation[2]));
}

// Globals of the table's nodes with some locals replaced.
std::vector<aiMatrix4x4> globals(const std::map<int, aiMatrix4x4>& replaced)
{
    std::vector<aiMatrix4x4> result;
    for (size_t i = 0; i < std::size(Nodes); ++i)
    {
        auto found = replaced.find(static_cast<int>(i));
        const aiMatrix4x4 local =
            found != replaced.end() ? found->second : localOf(Nodes[i], Nodes[i].rotation, Nodes[i].translation);
        // Parents precede children, so result[parent] is already filled: head's global is the
        // Armature, hip, spine and head locals multiplied in that order.
        result.push_back(Nodes[i].parent < 0 ? local : result[Nodes[i].parent] * local);
    }
    return result;
}

// The bind pose: hip and head turned away from their rest pose.
std::vector<aiMatrix4x4> bindGlobals()
{
    // The bind pose differs from rest: hip at -5 degrees about z and translation (0, 0.9, 0)
    // instead of 10 and (0, 1, 0), head at -10 degrees about x instead of 20.
    return globals({{Hip, localOf(Nodes[Hip], axisAngle({0, 0, 1}, -5), {0, 0.9f, 0})},
                    {Head, localOf(Nodes[Head], axisAngle({1, 0, 0}, -10), Nodes[Head].translation)}});
}

// Skin joint k is table node SkinJoints[k], so weights use 0 for the hip and 1 for the head.
const int SkinJoints[] = {Hip, Head};
} // namespace

RigScene rigScene()
{
    RigScene rig;
    // A strip of two columns and three rows, bound at the bind pose: the bottom row to
    // the hip, the middle row to both, the top row to the head.
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 2; ++column)
        {
            // Vertex row * 2 + column sits at (±0.15, 0.1 + 0.3 * row, 0.05 * row) in its joint's
            // bind frame; row 1, column 0 is (-0.15, 0.4, 0.05).
            const aiVector3D local(column ? 0.15f : -0.15f, 0.1f + 0.3f * row, 0.05f * row);
            // The middle row is placed by the hip even though it is weighted to both joints.
            const aiVector3D at = bind[row == 2 ? Head : Hip] * local;
            rig.positions.push_back({at.x, at.y, at.z});
            if (row == 0)
                rig.weights.push_back({{0, 1.0f}});
            else if (row == 1)
                rig.weights.push_back({{0, 0.6f}, {1, 0.4f}});
            else
                rig.weights.push_back({{1, 1.0f}});
        }
    }
    // Names in skin-joint order, used for Collada's joint list.
    for (int joint : SkinJoints)
        rig.skinJointNames.push_back(Nodes[joint].name);
    return rig;
}

GltfBuilder RigScene::gltf() const
{
    GltfBuilder gltf;
    std::vector<int> index(std::size(Nodes));
    // Walks the table backwards so children get their glTF indices before their parent lists them:
    // head_socket becomes node 0, head 1 and Armature 4, and index maps table rows to these.
    for (size_t i = std::size(Nodes); i-- > 0;)
    {
        std::vector<int> children;
        // Children only come after their parent, so the search starts at i + 1.
        for (size_t c = i + 1; c < std::size(Nodes); ++c)
        {
            if (Nodes[c].parent == static_cast<int>(i))
                children.push_back(index[c]);
        }
        index[i] = gltf.addNode(Nodes[i].name, children, -1, -1, Nodes[i].translation, Nodes[i].rotation);
        // Only Armature, with scale 2, gets one.
        if (Nodes[i].scale != 1)
            gltf.setScale(index[i], {Nodes[i].scale, Nodes[i].scale, Nodes[i].scale});
    }
    GltfPrimitive strip;
    strip.positions = positions;
    for (const auto& influences : weights)
    {
        // Unused slots stay at joint 0 with weight 0; at most four influences fit.
        std::array<uint16_t, 4> joints{};
        std::array<float, 4> w{};
        for (size_t k = 0; k < influences.size(); ++k)
        {
            joints[k] = static_cast<uint16_t>(influences[k].first);
            w[k] = influences[k].second;
        }
        strip.joints.push_back(joints);
        strip.weights.push_back(w);
        strip.normals.push_back({0, 0, 1});
    }
    // The strip's two quads, rows 0 to 1 and rows 1 to 2, each as two triangles.
    strip.indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    strip.material = gltf.addMaterial("skin");
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    std::vector<std::array<float, 16>> inverseBind;
    std::vector<int> joints;
    for (int joint : SkinJoints)
    {
        // inverse[r][c] is row r, column c, so this transposes into glTF's column-major order.
        aiMatrix4x4 inverse = bind[joint];
        inverse.Inverse();
        std::array<float, 16> columnMajor;
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
                columnMajor[c * 4 + r] = inverse[r][c];
        }
        inverseBind.push_back(columnMajor);
        // The skin names glTF node indices, not table indices.
        joints.push_back(index[joint]);
    }
    // The mesh node stands elsewhere: a skinned mesh's own transform does not move it.
    const int body = gltf.addNode("body", {}, gltf.addMesh({strip}), gltf.addSkinMatrices(joints, inverseBind), {5, 0, 0});
    // Armature's chain and body are the only roots.
    gltf.setSceneNodes({index[0], body});
    std::map<std::string, std::vector<GltfBuilder::Channel>> clips;
    for (const ChannelSpec& channel : channels())
    {
        // Both clips key at times 0.25 and 1.25; rotations take four floats per key.
        clips[channel.clip].push_back({index[channel.node], "rotation", {0.25f, 1.25f},
                                       {channel.first[0], channel.first[1], channel.first[2], channel.first[3],
                                        channel.last[0], channel.last[1], channel.last[2], channel.last[3]}});
        if (!channel.translations.empty())
        {
            std::vector<float> values;
            for (const Vec3& t : channel.translations)
                values.insert(values.end(), t.begin(), t.end());
            clips[channel.clip].push_back({index[channel.node], "translation", {0.25f, 1.25f}, values});
        }
    }
    // The explicit order makes walk animation 0 and wave animation 1.
    for (const char* clip : {"walk", "wave"})
        gltf.addAnimation(clip, clips[clip]);
    return gltf;
}

namespace
{
// Replaces the locals of the clip's keyed nodes with their first keys; other nodes keep their rest
// pose, and an unknown clip gives the rest pose throughout.
std::vector<aiMatrix4x4> posedAtStart(const std::string& clip)
{
    std::map<int, aiMatrix4x4> posed;
    for (const ChannelSpec& channel : channels())
    {
        if (clip == channel.clip)
            posed[channel.node] = localOf(Nodes[channel.node], channel.first,
                                          channel.translations.empty() ? Nodes[channel.node].translation : channel.translations[0]);
    }
    return globals(posed);
}
} // namespace

// The named node's global at the clip's first key; an unknown name returns identity.
aiMatrix4x4 RigScene::globalAtStart(const std::string& clip, const std::string& node) const
{
    const std::vector<aiMatrix4x4> pose = posedAtStart(clip);
    for (size_t i = 0; i < std::size(Nodes); ++i)
    {
        if (node == Nodes[i].name)
            return pose[i];
    }
    return aiMatrix4x4();
}

// Linear blend skinning: each strip position is a world bind-pose position, so a joint's pose
// times its inverse bind moves it, and the results are summed by weight. A row 0 vertex, all on
// the hip, gives hip pose * inverse hip bind * p. The body node's own transform is not applied.
std::vector<aiVector3D> RigScene::deformedAtStart(const std::string& clip) const
{
    const std::vector<aiMatrix4x4> pose = posedAtStart(clip);
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    std::vector<aiVector3D> result;
    for (size_t v = 0; v < positions.size(); ++v)
    {
        aiVector3D sum;
        for (const auto& [joint, weight] : weights[v])
        {
            // joint is a skin-joint index, which SkinJoints maps to a table row.
            aiMatrix4x4 inverse = bind[SkinJoints[joint]];
            inverse.Inverse();
            sum += (pose[SkinJoints[joint]] * inverse * aiVector3D(positions[v][0], positions[v][1], positions[v][2])) * weight;
        }
        result.push_back(sum);
    }
    return result;
}

namespace
{
// Row-major numbers of a column-vector matrix, as Collada writes them.
std::string matrixText(const aiMatrix4x4& m)
{
    // Nine significant digits, so the float values read back unchanged; m[r][c] is walked row by
    // row.
    std::ostringstream out;
    out.precision(9);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            out << (r || c ? " " : "") << m[r][c];
    }
    return out.str();
}
} // namespace

std::string RigScene::collada() const
{
    std::ostringstream out;
    out.precision(9);
    // The bind shape matrix is identity, so positions go in unchanged, and the triangle indices
    // match the ones gltf writes.
    out << R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries><geometry id="body-mesh" name="body"><mesh>
    <source id="body-positions"><float_array id="body-positions-array" count=")"
        << positions.size() * 3 << "\">";
    for (const auto& p : positions)
        out << p[0] << " " << p[1] << " " << p[2] << " ";
    out << R"(</float_array>
      <technique_common><accessor source="#body-positions-array" count=")"
        << positions.size() << R"(" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
    </source>
    <vertices id="body-vertices"><input semantic="POSITION" source="#body-positions"/></vertices>
    <triangles count="4"><input semantic="VERTEX" source="#body-vertices" offset="0"/><p>0 1 3 0 3 2 2 3 5 2 5 4</p></triangles>
  </mesh></geometry></library_geometries>
  <library_controllers><controller id="body-skin"><skin source="#body-mesh">
    <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
    <source id="body-joints"><Name_array id="body-joints-array" count=")"
        << skinJointNames.size() << "\">";
    // These names equal the sids given to the nodes below.
    for (const std::string& name : skinJointNames)
        out << name << " ";
    out << R"(</Name_array>
      <technique_common><accessor source="#body-joints-array" count=")"
        << skinJointNames.size() << R"(" stride="1"><param name="JOINT" type="name"/></accessor></technique_common></source>
    <source id="body-bind"><float_array id="body-bind-array" count=")"
        << skinJointNames.size() * 16 << "\">";
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    // Inverse binds go in the same skin-joint order as the names.
    for (int joint : SkinJoints)
    {
        aiMatrix4x4 inverse = bind[joint];
        out << matrixText(inverse.Inverse()) << " ";
    }
    out << R"(</float_array>
      <technique_common><accessor source="#body-bind-array" count=")"
        << skinJointNames.size() << R"(" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
    <source id="body-weights"><float_array id="body-weights-array" count=")";
    // v pairs each influence's joint index with a running weight index: the six vertices give
    // vcount 1 1 2 2 1 1 and eight weights.
    std::string vcount, v, weightValues;
    size_t weightCount = 0;
    for (const auto& influences : weights)
    {
        vcount += std::to_string(influences.size()) + " ";
        for (const auto& [joint, weight] : influences)
        {
            v += std::to_string(joint) + " " + std::to_string(weightCount++) + " ";
            // std::to_string writes six decimals, so 0.6 becomes 0.600000.
            weightValues += std::to_string(weight) + " ";
        }
    }
    out << weightCount << "\">" << weightValues << R"(</float_array>
      <technique_common><accessor source="#body-weights-array" count=")"
        << weightCount << R"(" stride="1"><param name="WEIGHT" type="float"/></accessor></technique_common></source>
    <joints><input semantic="JOINT" source="#body-joints"/><input semantic="INV_BIND_MATRIX" source="#body-bind"/></joints>
    <vertex_weights count=")"
        << weights.size() << R"("><input semantic="JOINT" source="#body-joints" offset="0"/><input semantic="WEIGHT" source="#body-weights" offset="1"/>
      <vcount>)" << vcount << "</vcount><v>" << v << R"(</v></vertex_weights>
  </skin></controller></library_controllers>
  <library_visual_scenes><visual_scene id="scene" name="scene">
)";
    // The nodes nest as in the table: each one's children follow it.
    std::vector<int> open;
    // A stack of open nodes: before node i, nodes are closed until its parent is on top, which
    // works because the table lists each subtree after its root. For this chain nothing closes
    // until the end.
    for (size_t i = 0; i < std::size(Nodes); ++i)
    {
        while (!open.empty() && open.back() != Nodes[i].parent)
        {
            out << "</node>\n";
            open.pop_back();
        }
        // Every node but Armature is a joint.
        const bool joint = i > 0;
        out << "<node id=\"" << Nodes[i].name << "\" name=\"" << Nodes[i].name << "\" sid=\"" << Nodes[i].name << "\""
            << (joint ? " type=\"JOINT\"" : "") << "><matrix sid=\"transform\">"
            << matrixText(localOf(Nodes[i], Nodes[i].rotation, Nodes[i].translation)) << "</matrix>\n";
        open.push_back(static_cast<int>(i));
    }
    // Closes whatever is still open, all five nodes here.
    for (size_t i = 0; i < open.size(); ++i)
        out << "</node>\n";
    // body stands 5 along x, with its skeleton rooted at hip.
    out << R"(<node id="body" name="body"><matrix sid="transform">1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
      <instance_controller url="#body-skin"><skeleton>#hip</skeleton></instance_controller></node>
  </visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
    return out.str();
}

namespace
{
// A matrix as FBX stores it: the column-vector matrix column by column.
std::string fbxMatrix(const aiMatrix4x4& m)
{
    // Column-major, comma separated, with twelve significant digits.
    std::ostringstream out;
    out.precision(12);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
            out << (r || c ? "," : "") << m[r][c];
    }
    return out.str();
}

// The Euler angles (degrees, x then y then z) of the table's rotations, each about one axis.
std::string eulerOf(const Quat& q)
{
    // The angle is 2 * atan2(|xyz|, w), placed on whichever axis has a positive component: 30
    // degrees about y gives 2 * atan2(0.2588, 0.9659) = 30, written 0,30,0, and no rotation writes
    // 0,0,0.
    const float degrees = 2 * std::atan2(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), q[3]) * 180 / 3.14159265f;
    std::ostringstream out;
    out.precision(9);
    out << (q[0] > 0 ? degrees : 0) << "," << (q[1] > 0 ? degrees : 0) << "," << (q[2] > 0 ? degrees : 0);
    return out.str();
}
} // namespace

std::string RigScene::fbx() const
{
    std::ostringstream out;
    out.precision(12);
    out << R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
	Creator: "exporter"
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "",1
		P: "UpAxisSign", "int", "Integer", "",1
		P: "FrontAxis", "int", "Integer", "",2
		P: "FrontAxisSign", "int", "Integer", "",1
		P: "CoordAxis", "int", "Integer", "",0
		P: "CoordAxisSign", "int", "Integer", "",1
		P: "UnitScaleFactor", "double", "Number", "",100
	}
}
Objects:  {
)";
    // The body mesh's global is a translation by (5, 0, 0); vertices are stored relative to it, so
    // their x drops by 5.
    const aiMatrix4x4 meshGlobal(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(5, 0, 0));
    aiMatrix4x4 meshInverse = meshGlobal;
    meshInverse.Inverse();
    out << "\tGeometry: 3000, \"Geometry::body\", \"Mesh\" {\n\t\tVertices: *" << positions.size() * 3 << " {\n\t\t\ta: ";
    for (size_t v = 0; v < positions.size(); ++v)
    {
        const aiVector3D local = meshInverse * aiVector3D(positions[v][0], positions[v][1], positions[v][2]);
        out << (v ? "," : "") << local.x << "," << local.y << "," << local.z;
    }
    // Each polygon's last index is written as -(index + 1), so triangle 0 1 3 becomes 0,1,-4.
    out << "\n\t\t}\n\t\tPolygonVertexIndex: *12 {\n\t\t\ta: 0,1,-4,0,3,-3,2,3,-6,2,5,-5\n\t\t}\n\t\tGeometryVersion: 124\n\t}\n";
    for (size_t i = 0; i < std::size(Nodes); ++i)
    {
        const NodeSpec& node = Nodes[i];
        // Table node i is model 1000 + i; Armature is a Null, the rest are LimbNodes.
        out << "\tModel: " << 1000 + i << ", \"Model::" << node.name << "\", \"" << (i ? "LimbNode" : "Null") << "\" {\n"
            << "\t\tVersion: 232\n\t\tProperties70:  {\n"
            << "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," << node.translation[0] << ","
            << node.translation[1] << "," << node.translation[2] << "\n"
            << "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\"," << eulerOf(node.rotation) << "\n"
            << "\t\t\tP: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\"," << node.scale << "," << node.scale << ","
            << node.scale << "\n\t\t}\n\t}\n";
    }
    out << "\tModel: 1100, \"Model::body\", \"Mesh\" {\n\t\tVersion: 232\n\t\tProperties70:  {\n"
        << "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",5,0,0\n\t\t}\n\t}\n";
    // The skin deformer is 4000, and its clusters are 4001 + j.
    out << "\tDeformer: 4000, \"Deformer::Skin\", \"Skin\" {\n\t\tVersion: 101\n\t}\n";
    const std::vector<aiMatrix4x4> bind = bindGlobals();
    for (size_t j = 0; j < std::size(SkinJoints); ++j)
    {
        std::string indexes, values;
        // Gathers the vertices influenced by joint j and their weights: the hip gets 0,1,2,3 with
        // weights 1, 1, 0.6 and 0.6.
        for (size_t v = 0; v < weights.size(); ++v)
        {
            for (const auto& [joint, weight] : weights[v])
            {
                if (joint != static_cast<int>(j))
                    continue;
                indexes += (indexes.empty() ? "" : ",") + std::to_string(v);
                values += (values.empty() ? "" : ",") + std::to_string(weight);
            }
        }
        // The count is commas plus one, so "0,1,2,3" gives 4.
        const size_t count = std::count(indexes.begin(), indexes.end(), ',') + 1;
        // As exporters write it: Transform holds the bone's inverse bind global times the
        // mesh's bind global, TransformLink the bone's bind global.
        aiMatrix4x4 boneInverse = bind[SkinJoints[j]];
        boneInverse.Inverse();
        out << "\tDeformer: " << 4001 + j << ", \"SubDeformer::" << Nodes[SkinJoints[j]].name << "\", \"Cluster\" {\n"
            << "\t\tVersion: 100\n\t\tIndexes: *" << count << " {\n\t\t\ta: " << indexes << "\n\t\t}\n"
            << "\t\tWeights: *" << count << " {\n\t\t\ta: " << values << "\n\t\t}\n"
            << "\t\tTransform: *16 {\n\t\t\ta: " << fbxMatrix(boneInverse * meshGlobal) << "\n\t\t}\n"
            << "\t\tTransformLink: *16 {\n\t\t\ta: " << fbxMatrix(bind[SkinJoints[j]]) << "\n\t\t}\n\t}\n";
    }
    // Each model links to its parent's model, or to 0 for a root.
    out << "}\nConnections:  {\n";
    for (size_t i = 0; i < std::size(Nodes); ++i)
        out << "\tC: \"OO\"," << 1000 + i << "," << (Nodes[i].parent < 0 ? 0 : 1000 + Nodes[i].parent) << "\n";
    // body links to the root, the geometry to body and the skin to the geometry.
    out << "\tC: \"OO\",1100,0\n\tC: \"OO\",3000,1100\n\tC: \"OO\",4000,3000\n";
    for (size_t j = 0; j < std::size(SkinJoints); ++j)
        out << "\tC: \"OO\"," << 4001 + j << ",4000\n\tC: \"OO\"," << 1000 + SkinJoints[j] << "," << 4001 + j << "\n";
    out << "}\n";
    return out.str();
}
