/*
 * Wraps the pipeline for one mesh. Triangles gathered by addTriangle go to runUVMapping together
 * with ConsoleEvents, which turns each report into a console line, some also into Info log lines,
 * and the too-large report only into an error in the log. After a successful run it warns when the
 * lightmap grew and writes two debug images, whose failure is only logged. saveSamples writes one
 * sample per texel, or empty samples when the stored ones do not cover every texel.
 */
#include "export/lightmap/UVMapper.h"

#include "export/lightmap/ClusterPacker.h"
#include "export/lightmap/LightmapImages.h"
#include "export/lightmap/LightmapMath.h"
#include "export/lightmap/SampleFile.h"
#include "export/lightmap/UVMapEvents.h"
#include "export/lightmap/UVMapPipeline.h"
#include "foundation/Console.h"
#include "foundation/DebugImages.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"

namespace
{
// Compared with the squared length of the normalised face normal: a unit normal gives about 1, so
// anything below half means the cross product gave no usable direction.
constexpr float degenerateNormalSquared = 0.5f;

// Floats on the console as a default-formatted stream shows them; the log uses "%f".
std::string consoleFloat(float value)
{
    return formatGeneral(value);
}

std::string logFloat(float value)
{
    return formatFixed(value);
}

// The mapper's console lines and Info log lines.
class ConsoleEvents : public UVMapEvents
{
public:
    void sparseClusterSplit(float clusterArea, float triArea, float areaPercent) override
    {
        printLine("clusterArea:" + consoleFloat(clusterArea) + " triArea:" + consoleFloat(triArea) +
                  " areaPercent:" + consoleFloat(areaPercent));
        COOK_LOG_INFO << ("clusterArea:" + logFloat(clusterArea) + " triArea:" + logFloat(triArea) +
                          " areaPercent:" + logFloat(areaPercent));
    }
    void clustersBuilt(size_t clusterCount, size_t triangleCount) override
    {
        const std::string clusters = "clusters: " + std::to_string(clusterCount);
        const std::string triangles = "triangles: " + std::to_string(triangleCount);
        printLine(clusters);
        COOK_LOG_INFO << clusters;
        printLine(triangles);
        COOK_LOG_INFO << triangles;
    }
    void zeroDelta() override { printLine("warning delta zero"); }
    void tryingDensity(float lumelsPerMeter, uint32_t width, uint32_t height) override
    {
        printLine("Trying to map using " + consoleFloat(lumelsPerMeter) + " on (" + std::to_string(width) + "x" +
                  std::to_string(height) + ")");
    }
    void totalPixels(uint64_t pixels) override
    {
        const std::string text = "TOTALpixels: " + std::to_string(pixels);
        printLine(text);
        COOK_LOG_INFO << text;
    }
    void mappingClusters() override
    {
        printText("Mapping clusters");
        COOK_LOG_INFO << "Mapping clusters";
    }
    void noFreeArea(size_t cluster) override
    {
        const std::string text = "Couldn't find free area for cluster " + std::to_string(cluster);
        printText(text);
        COOK_LOG_INFO << text;
    }
    void densityLowered(float from, float to) override
    {
        printText("Failed to map using " + consoleFloat(from) + " lumels per meter, trying " + consoleFloat(to));
        COOK_LOG_INFO << ("Failed to map using " + logFloat(from) + " lumels per meter, trying " + logFloat(to));
    }
    void lightmapDoubled() override
    {
        printText("Lightmap to small to map all clusters, regardless of resolution. Doubling size!\n");
    }
    void lightmapTooLarge(uint32_t width, uint32_t height) override
    {
        // Goes only to the log as an error, with the size doubling would have needed next to the
        // largest lightmap side.
        COOK_LOG_ERROR << ("Lightmap of " + std::to_string(width) + "x" + std::to_string(height) +
                           " texels needed, more than the largest lightmap of " + std::to_string(maxLightmapSide) +
                           "x" + std::to_string(maxLightmapSide) + "; no lightmap UVs created");
    }
    void rasterFault(int edge) override { printLine(edge == 1 ? "fel1" : "fel2"); }
    void usageRatio(double ratio) override { printText("---Usage Ratio " + formatFixed(ratio, 3) + "\n"); }
    void samplesDone(size_t sampleCount, uint64_t real) override
    {
        const std::string text = "samples: " + std::to_string(sampleCount) + ", real: " + std::to_string(real);
        printLine(text);
        COOK_LOG_INFO << text;
    }
};

// Debug images are a help, not a product: one that cannot be written is reported and
// the mapping goes on.
void reportDebugImage(const std::string& name, bool written, const std::string& error)
{
    if (!written)
    {
        COOK_LOG_WARNING << ("debug image " + name + " not written: " + error);
    }
}
} // namespace

void UVMapper::setSize(uint32_t width, uint32_t height)
{
    // The warning names the size as given; for example setSize(0, 64) warns and then stores 1x64.
    if (width == 0 || height == 0)
    {
        COOK_LOG_WARNING << ("lightmap size " + std::to_string(width) + "x" + std::to_string(height) +
                             " has a side of 0; using 1 there");
    }
    // Everything from an earlier mesh is dropped, so one mapper can be fed again for the next lod.
    m_triangles.clear();
    m_mapping = UVMapping();
    // Raising a 0 side to 1 keeps the precondition of runUVMapping that both sides are at least 1.
    m_mapping.width = width == 0 ? 1 : width;
    m_mapping.height = height == 0 ? 1 : height;
    m_mapped = false;
}

void UVMapper::addTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& n0,
                           const Vector3& n1, const Vector3& n2, int32_t firstIndex, int32_t tag)
{
    // A fresh triangle starts with weld indices and cluster at -1; uv and the plane fields are
    // left for the mapping to fill.
    UVTriangle triangle;
    const Vector3 positions[3] = {p0, p1, p2};
    const Vector3 normals[3] = {n0, n1, n2};
    for (int k = 0; k < 3; ++k)
    {
        triangle.corners[k].position = positions[k];
        triangle.corners[k].normal = normals[k];
    }
    triangle.firstIndex = firstIndex;
    triangle.tag = tag;
    // Winding sets the direction: for corners (0,0,0), (0,0,1), (1,0,0), p0 - p1 is (0,0,-1) and
    // p0 - p2 is (-1,0,0), and their cross product is (0,1,0).
    triangle.faceNormal = normalizeOrZero((p0 - p1).cross(p0 - p2));
    // Collinear or coincident corners, such as (0,0,0), (1,0,0), (2,0,0), give a zero cross
    // product, so the caller's first vertex normal stands in.
    if (triangle.faceNormal.dot(triangle.faceNormal) < degenerateNormalSquared)
        triangle.faceNormal = n0;
    m_triangles.push_back(triangle);
}

bool UVMapper::map(WorkerPool* workers)
{
    ConsoleEvents events;
    // Set before the run, so isMapped is true even after a failed mapping.
    m_mapped = true;
    // The asked size is kept to tell afterwards whether packing had to double the lightmap.
    const uint32_t askedWidth = m_mapping.width, askedHeight = m_mapping.height;
    // On failure no growth warning and no debug image is written.
    if (!runUVMapping(m_triangles, m_mapping, events, workers))
        return false;
    if (m_mapping.width != askedWidth || m_mapping.height != askedHeight)
    {
        // A mesh far larger than its lightmap size can make a sample file of gigabytes.
        const uint64_t bytes = sampleFileSize(m_mapping.width, m_mapping.height, m_triangles.size());
        // bytes >> 20 gives whole MiB, rounded down, so a file under 1 MiB shows 0 MiB.
        COOK_LOG_WARNING << ("lightmap grown from " + std::to_string(askedWidth) + "x" +
                             std::to_string(askedHeight) + " to " + std::to_string(m_mapping.width) + "x" +
                             std::to_string(m_mapping.height) + " texels to hold every triangle; its sample file " +
                             "takes " + std::to_string(bytes) + " bytes (" + std::to_string(bytes >> 20) + " MiB)");
    }
    // One error string serves both writes; reportDebugImage reads it only when its write returned
    // false.
    std::string error;
    reportDebugImage("uvs.tga", writeEdgeImage(debugImagePath("uvs.tga"), m_mapping.width, m_mapping.height, m_mapping.edgeDraws, error),
                     error);
    reportDebugImage("samples.tga",
                     writeSampleImage(debugImagePath("samples.tga"), m_mapping.width, m_mapping.height, m_mapping.samples, error),
                     error);
    return true;
}

bool UVMapper::saveSamples(const std::string& path) const
{
    // Before mapping (or after a failed one) every texel is an empty sample.
    std::span<const LumelSample> samples = m_mapping.samples;
    // The product is taken in size_t so that a 65536x65536 lightmap does not wrap to 0 in 32 bits
    // and falsely match an empty buffer.
    if (samples.size() != static_cast<size_t>(m_mapping.width) * m_mapping.height)
        samples = {};
    std::string error;
    if (!writeSampleFile(path, m_mapping.width, m_mapping.height, samples, m_triangles, error))
    {
        // Failure is logged here and also returned, so the caller decides whether the export
        // stops.
        COOK_LOG_ERROR << ("sample file " + path + " not written: " + error);
        return false;
    }
    return true;
}
