/*
 * Walks the marker's subtree for geom nodes numbered from 0. For each geom it reads the lightmap
 * switch nodes into the MeshExportSettings tables and collects its lod nodes, then it checks the
 * whole result. The lightmap size comes from the digits after the switch text in the size node's
 * name. Every refusal goes through failExport, so the artist's text reaches the error list.
 */
#include "export/driver/GeomDiscovery.h"

#include "export/context/ExportErrorList.h"
#include "export/context/FindNode.h"
#include "export/context/MeshExportSettings.h"
#include "foundation/FormatString.h"
#include "foundation/StringUtil.h"
#include "scene/SceneNode.h"

#include <algorithm>
#include <cctype>

namespace
{

// The decimal number the text begins with; 0 without digits. Values beyond any valid
// size stay beyond it instead of wrapping.
uint32_t leadingNumber(const std::string& text)
{
    // The value is clamped at 0xFFFFFFFF at each digit: "99999999999" gives 4294967295, which
    // isValidLightmapSize then refuses.
    uint64_t value = 0;
    for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - '0'), 0xFFFFFFFFu);
    return static_cast<uint32_t>(value);
}

bool isValidLightmapSize(uint32_t size)
{
    // size & (size - 1) clears the lowest set bit, so the result is zero only for powers of two:
    // 512 passes, while 768 (512 + 256) leaves 512 and fails.
    return size >= 1 && size <= 2048 && (size & (size - 1)) == 0;
}

// The geom's lightmap switches; false for an invalid size.
bool readLightmapSwitches(SceneNode* geomNode, int geom)
{
    // The flag is true unless a node whose name begins with "geom<n>_NoLightmap" exists below the
    // geom.
    setHasLightmap(geom, findNode(geomNode, formatString("geom%d_NoLightmap", geom)) == nullptr);
    const std::string sizeSwitch = formatString("geom%d_LightmapSize_", geom);
    const SceneNode* sizeNode = findNode(geomNode, sizeSwitch);
    if (!sizeNode)
    {
        setLightmapSize(geom, kDefaultLightmapSize);
        return true;
    }
    // The node matched ignoring case, so the switch text is found the same way.
    const std::string name = toLowerCopy(sizeNode->getName());
    // findNode matched a name that begins with the switch text, ignoring case, so on the
    // lowercased name this find lands at 0.
    const size_t at = name.find(toLowerCopy(sizeSwitch));
    // "geom0_LightmapSize_512" leaves "512" and gives 512; "geom0_LightmapSize_abc" gives 0, which
    // fails the check below.
    const uint32_t size = leadingNumber(name.substr(at + sizeSwitch.size()));
    // The size is stored before the check, so an invalid size is in the table when the export is
    // refused.
    setLightmapSize(geom, size);
    if (isValidLightmapSize(size))
        return true;
    return failExport(formatString("lightMapSize %u is not a valid power of two number. Make sure your spelling is "
                             "correct\n geom0_LightmapSize_<size> as an example, aborting",
                             size));
}

} // namespace

bool discoverGeoms(SceneNode* marker, std::vector<GeomNodes>& geoms)
{
    geoms.clear();
    for (int n = 0;; ++n)
    {
        SceneNode* geomNode = findNode(marker, "geom", n);
        if (!geomNode)
            break;
        // The geom is looked up before the range check so the error can name its node; geom8 is
        // the first to fail here.
        if (n >= kLightmapGeomSlots)
            return failExport(geomNode->getName() + " is geom number " + std::to_string(n) + ", but at most " +
                        std::to_string(kLightmapGeomSlots) + " geoms (geom0 to geom" +
                        std::to_string(kLightmapGeomSlots - 1) + ") can be exported, aborting");
        if (!readLightmapSwitches(geomNode, n))
            return false;
        GeomNodes entry;
        entry.node = geomNode;
        // Each search asks for the next number after those already found, so LODs are gathered up
        // to the first gap: lod0 and lod2 without lod1 keep only lod0.
        while (SceneNode* lodNode = findNode(geomNode, "lod", static_cast<int>(entry.lods.size())))
            entry.lods.push_back(lodNode);
        geoms.push_back(std::move(entry));
    }
    if (geoms.empty())
        return failExport("There is seems to no geom nodes, aborting");
    // The lod check runs after the loop, so every geom's lightmap switches are read before a geom
    // without lod0 is refused.
    for (size_t g = 0; g < geoms.size(); ++g)
    {
        if (geoms[g].lods.empty())
            return failExport(formatString("geom%d node has no valid lodnodes, aborting", static_cast<int>(g)));
    }
    return true;
}
