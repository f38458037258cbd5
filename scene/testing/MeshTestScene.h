#pragma once

// Mesh scenes built in memory for the exporter tests, with what the scene file cannot
// express (quads, materials outside the material file, meshes without normals).

#include "foundation/math/Matrix.h"
#include "foundation/math/Vector2.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/PrimitiveBuffer.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"
#include "scene/UtilJointNode.h"
#include "scene/UtilLocatorNode.h"
#include "scene/UtilMeshNode.h"
#include "scene/UtilTransformNode.h"
#include "scene/VertexBuffer.h"

#include <string>
#include <utility>
#include <vector>

// One mesh: vertex i has position i, normal i (when there are normals), uv i of each
// set, colour i (when there are colours) and either is bound wholly to the mesh node's
// influence object bones[i] (when there are bones) or has skin record i (when there
// are skin records); each group draws its primitives (corner lists) with its material.
struct TestMesh
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::vector<Vector2>> uvSets;
    std::vector<Color4> colors;
    std::vector<int> bones;
    std::vector<std::pair<Material*, std::vector<std::vector<int>>>> groups;
    std::vector<BlendWeight> skin;  // bone indices name influences; an influence may be null (an empty slot)
};

class TestScene
{
public:
    TestScene()
    {
        RootNode* root = new RootNode();
        m_scene.setRoot(root);
        root->release();
    }
    ~TestScene()
    {
        m_scene.clear();
        for (Material* material : m_materials)
            material->release();
    }
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    Scene& scene() { return m_scene; }
    SceneNode* root() { return m_scene.getRoot(); }

    UtilTransformNode* transform(SceneNode* parent, const std::string& name, const Matrix& local = Matrix())
    {
        UtilTransformNode* node = new UtilTransformNode();
        node->setName(name);
        node->setLocalMatrix(local);
        return attach(parent, node);
    }

    // A skeleton joint with "anim_export" set, resting at key 0.
    UtilJointNode* boneJoint(SceneNode* parent, const std::string& name, const Vector3& position = Vector3(),
                         const Quaternion& rotation = Quaternion())
    {
        UtilJointNode* node = new UtilJointNode();
        node->setName(name);
        node->setAttribute("anim_export", AttributeValue(true));
        bool added = false;
        node->addKey(0, rotation, position, added);
        return attach(parent, node);
    }

    UtilLocatorNode* locator(SceneNode* parent, const std::string& name)
    {
        UtilLocatorNode* node = new UtilLocatorNode();
        node->setName(name);
        return attach(parent, node);
    }

    // A material as the material file defines it: effect, technique and textures.
    Material* material(const std::string& name, bool fromMaterialFile = true,
                       const std::vector<std::string>& textures = {"rock.dds"}, const std::string& technique = "Base")
    {
        Material* m = new Material();
        m->setName(name);
        m->setAttribute("kelo_FxFileName", AttributeValue("StaticMesh.fx"));
        m->setAttribute("kelo_TechniqueName", AttributeValue(technique));
        m->setAttribute("kelo_NumFxTextures", AttributeValue(static_cast<int32_t>(textures.size())));
        for (size_t i = 0; i < textures.size(); ++i)
            m->setAttribute("kelo_FxTexture" + std::to_string(i), AttributeValue(textures[i]));
        m->setFromMaterialFile(fromMaterialFile);
        m_materials.push_back(m);
        return m;
    }

    UtilJointNode* joint(SceneNode* parent, const std::string& name)
    {
        UtilJointNode* node = new UtilJointNode();
        node->setName(name);
        return attach(parent, node);
    }

    // influences: the nodes the mesh's bone indices name.
    UtilMeshNode* mesh(SceneNode* parent, const std::string& name, const TestMesh& data,
                       const std::vector<SceneNode*>& influences = {})
    {
        VertexBuffer* vertices = new VertexBuffer();
        for (const Vector3& p : data.positions)
            vertices->addPosition(p.x, p.y, p.z);
        for (const Vector3& n : data.normals)
            vertices->addNormal(n.x, n.y, n.z);
        for (const std::vector<Vector2>& set : data.uvSets)
        {
            const size_t index = vertices->addUvSet();
            for (const Vector2& uv : set)
                vertices->addUv(index, uv.x, uv.y);
        }
        for (const Color4& c : data.colors)
            vertices->addColor(c.r, c.g, c.b, c.a);
        for (int bone : data.bones)
            vertices->addBlendWeight(1, 0, 0, 0, bone, 0, 0, 0);
        for (const BlendWeight& w : data.skin)
            vertices->addBlendWeight(w.m_weights[0], w.m_weights[1], w.m_weights[2], w.m_weights[3], w.m_bones[0],
                                     w.m_bones[1], w.m_bones[2], w.m_bones[3]);
        for (size_t i = 0; i < data.positions.size(); ++i)
        {
            Vertex vertex;
            vertex.setPosition(static_cast<int>(i));
            if (!data.normals.empty())
                vertex.setNormal(static_cast<int>(i));
            if (!data.colors.empty())
                vertex.setColor(static_cast<int>(i));
            if (!data.bones.empty() || !data.skin.empty())
                vertex.setBlendWeight(static_cast<int>(i));
            for (size_t set = 0; set < data.uvSets.size(); ++set)
                vertex.setUv(set, static_cast<int>(i));
            vertices->addVertex(vertex);
        }
        PrimitiveBuffer* primitives = new PrimitiveBuffer(PrimitiveBuffer::Lists);
        SceneMesh* mesh = new SceneMesh();
        for (const auto& [material, corners] : data.groups)
        {
            PrimitiveGroup group;
            group.setMaterial(material);
            for (const std::vector<int>& primitive : corners)
            {
                group.addPrimitive(static_cast<int>(primitives->getPrimitiveCount()));
                primitives->addPrimitive(primitive);
            }
            mesh->addPrimitiveGroup(group);
        }
        Geometry* geometry = new Geometry();
        geometry->setVertexBuffer(vertices);
        geometry->setPrimitiveBuffer(primitives);
        mesh->setGeometry(geometry);
        UtilMeshNode* node = new UtilMeshNode();
        node->setName(name);
        node->setMesh(mesh);
        for (SceneNode* influence : influences)
            node->addInfluenceObject(influence);
        for (SharedObject* object : std::initializer_list<SharedObject*>{vertices, primitives, geometry, mesh})
            object->release();
        return attach(parent, node);
    }

private:
    template <typename Node>
    Node* attach(SceneNode* parent, Node* node)
    {
        parent->addChild(node);
        node->release();
        return node;
    }

    Scene m_scene;
    std::vector<Material*> m_materials;
};

// A unit quad in the xz plane at (x, 0, z) facing up, with uvs across it, as one
// four-corner primitive drawn with the material.
inline TestMesh quadMesh(Material* material, float x = 0, float z = 0, float size = 1)
{
    TestMesh mesh;
    mesh.positions = {{x, 0, z}, {x + size, 0, z}, {x + size, 0, z + size}, {x, 0, z + size}};
    mesh.normals.assign(4, Vector3(0, 1, 0));
    mesh.uvSets = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    mesh.groups = {{material, {{0, 1, 2, 3}}}};
    return mesh;
}
