#include "scenecook/SceneCookDriver.h"

#include "export/context/ExportErrorList.h"
#include "export/driver/ExportErrorReport.h"
#include "export/driver/SceneExport.h"
#include "foundation/Console.h"
#include "scene/Geometry.h"
#include "scene/Material.h"
#include "scene/SceneMesh.h"
#include "scene/SceneParse.h"
#include "scene/UtilMeshNode.h"
#include "scene/VertexBuffer.h"

#include <cstring>

std::string scenePathFromArgument(const char* argument)
{
    constexpr size_t maxLength = 500;
    char buffer[512] = {};
    std::strncpy(buffer, argument, maxLength);
    for (size_t i = 0; i < maxLength && buffer[i] != '\0'; ++i)
    {
        if (buffer[i] == '\\')
            buffer[i] = '/';
    }
    return std::string(buffer);
}

int parseGSceneFile(const char* argument)
{
    const std::string path = scenePathFromArgument(argument);
    printLine("parseGSceneFile() " + path);
    SceneParse reader;
    if (reader.parseFile(path) == -1)
    {
        printLine("Abort! There was an error parsing the scene file!");
        // Batch tools look for the reason of every failed run beside the scene.
        clearExportErrorList();
        addError(reader.getError());
        reportExportErrors(path);
        return -1;
    }
    printLine("Done ParseFile()");
    Scene& scene = reader.getScene();
    printLine(" --------- SCENE DATA ----------- ");
    dumpNode(scene.getRoot(), 0);
    printLine(" --------- ------- ----------- ");
    // A failed export is a failed run: its texts go to the console and beside the scene.
    const bool exported = exportScene(scene, path, ProgressCallback(), -1);
    reportExportErrors(path);
    return exported ? 0 : -1;
}

void dumpNode(const SceneNode* node, int depth)
{
    if (!node)
        return;
    printLine(std::string(2 * static_cast<size_t>(depth), ' ') + "(" + node->getTypeName()->getText() + ") " +
              node->getName());
    if (const UtilMeshNode* meshNode = exactKind<UtilMeshNode>(node))
    {
        const SceneMesh* mesh = meshNode->getMesh();
        const Geometry* geometry = mesh ? mesh->getGeometry() : nullptr;
        const VertexBuffer* vertices = geometry ? geometry->getVertexBuffer() : nullptr;
        if (vertices)
        {
            printLine("   getVertexCount: " + std::to_string(vertices->getVertexCount()));
            printLine("   getNormalCount: " + std::to_string(vertices->getNormalCount()));
            printLine("   getPositionCount: " + std::to_string(vertices->getPositionCount()));
            printLine("   getUvSetCount: " + std::to_string(vertices->getUvSetCount()));
            for (size_t i = 0; i < vertices->getUvSetCount(); ++i)
                printLine("    " + std::to_string(i) + "_getUvCount: " + std::to_string(vertices->getUvCount(i)));
        }
        if (mesh)
        {
            std::vector<Material*> materials;
            mesh->getMaterials(materials);
            for (size_t i = 0; i < materials.size(); ++i)
                printLine("      " + std::to_string(i) + "_mat: " + materials[i]->getName());
        }
    }
    for (const SceneNode* child : node->getChildren())
        dumpNode(child, depth + 1);
}

int sceneCookMain(int argc, char** argv)
{
    if (argc > 1)
        return parseGSceneFile(argv[1]);
    printLine("ERROR! not enough command line arguments!");
    printLine("Must supply filename to parse!");
    return 1;
}
