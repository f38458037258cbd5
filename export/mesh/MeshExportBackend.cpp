#include "export/mesh/MeshExportBackend.h"

#include "export/mesh/ExportErrorList.h"
#include "export/mesh/ExportType.h"

namespace
{

// The mesh data exporters are not part of this build yet: every LOD stops where its data
// exporter would be created, so no mesh file, collision file or script is written.
class UnavailableMeshExportBackend : public MeshExportBackend
{
public:
    bool exportLod(Scene&, const std::string&, SceneNode*, int geom, int lod, std::vector<MeshPart>&) override
    {
        return report("lod" + std::to_string(lod) + " of geom" + std::to_string(geom) + " not exported");
    }
    bool writeMeshFile(const std::string& path, const ShadowNodeTable&) override
    {
        return report(path + " not written");
    }
    bool writeCollisionRecord(SceneNode*, OutStream&) override { return report("collision record not written"); }
    bool writeObjectTemplate(Scene&, const std::string& scenePath, const GeomPartTable&, bool) override
    {
        return report("object template for " + scenePath + " not written");
    }

private:
    static bool report(const std::string& what)
    {
        return failExport(std::string("no mesh data exporter for ") + exportTypeName(getExportType()) + " yet: " +
                          what);
    }
};

} // namespace

std::unique_ptr<MeshExportBackend> createMeshExportBackend()
{
    return std::make_unique<UnavailableMeshExportBackend>();
}
