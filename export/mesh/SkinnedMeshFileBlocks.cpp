// What a skinned LOD puts into the mesh file: its vertices in the raw and the final
// layout, and its LOD block with the skin parts' bones.

#include "export/animation/KeyMatrix.h"
#include "export/context/ExportErrorList.h"
#include "export/mesh/AppendBytes.h"
#include "export/mesh/SkinnedMeshDataExporter.h"
#include "foundation/FormatString.h"
#include "foundation/Log.h"
#include "foundation/OutStream.h"
#include "scene/SceneNode.h"

namespace
{

// Local indices run from 0 to 25. kBoneFailed (-1) and kPaletteFull (-2) both fall outside that
// range.
bool isLocalBone(int32_t index)
{
    return index >= 0 && index < SkinnedMeshDataExporter::kMaxPaletteBones;
}

// For example, 0.0 and 1.2 fail, while 0.4 and 1.0 pass.
bool isWeight(float weight)
{
    return weight > 0.0f && weight <= 1.0f;
}

// Writes four bytes, each being the low byte of its value, and the fourth is always 0. In the raw
// layout, for example, a corner that keeps kBoneFailed stores byte 255.
void appendIndexWord(std::vector<uint8_t>& out, int32_t first, int32_t second, int32_t mirrored)
{
    for (int32_t value : {first, second, mirrored, 0})
        out.push_back(static_cast<uint8_t>(value));
}

} // namespace

// m_hasTangents selects one layout for the whole call, so every vertex written in that call has
// the same size.
void SkinnedMeshDataExporter::writeVertices(std::span<const ExportVertex> vertices, std::vector<uint8_t>& out) const
{
    for (const ExportVertex& v : vertices)
    {
        if (m_hasTangents)
            writeFinalVertex(v, out);
        else
            writeRawVertex(v, out);
    }
}

// Out-of-range values are only logged here, never changed. Here the weight comes last, after the
// UV set, unlike in the final layout.
void SkinnedMeshDataExporter::writeRawVertex(const ExportVertex& v, std::vector<uint8_t>& out) const
{
    if (!isWeight(v.blendWeights[0]))
    {
        COOK_LOG_INFO << "wrong weight for index 0 found, weight=" << formatFixed(v.blendWeights[0])
                      << "w1:" << formatFixed(v.blendWeights[1]);
    }
    for (int32_t index : {v.blendIndices[0], v.blendIndices[1]})
    {
        if (!isLocalBone(index))
        {
            COOK_LOG_INFO << "wrong bone index:" << index;
        }
    }
    appendBytes(out, v.position);
    appendBytes(out, v.normal);
    appendIndexWord(out, v.blendIndices[0], v.blendIndices[1], v.blendIndices[2]);
    if (m_uvSetCount > 0)
        appendBytes(out, v.uv[0]);
    appendBytes(out, v.blendWeights[0]);
}

// For example, a corner with weight 0 and indices (3, 30) is written with weight 1.0 and indices
// (0, 0). Byte 2, the mirrored flag, is copied unchanged.
void SkinnedMeshDataExporter::writeFinalVertex(const ExportVertex& v, std::vector<uint8_t>& out) const
{
    appendBytes(out, v.position);
    appendBytes(out, v.normal);
    // A corner that found no bone follows local bone 0 in full.
    appendBytes(out, isWeight(v.blendWeights[0]) ? v.blendWeights[0] : 1.0f);
    const bool bonesValid = isLocalBone(v.blendIndices[0]) && isLocalBone(v.blendIndices[1]);
    appendIndexWord(out, bonesValid ? v.blendIndices[0] : 0, bonesValid ? v.blendIndices[1] : 0, v.blendIndices[2]);
    if (m_uvSetCount > 0)
        appendBytes(out, v.uv[0]);
    appendBytes(out, v.tangent);
}

void SkinnedMeshDataExporter::writeAfterIndices(OutStream&) const
{
}

void SkinnedMeshDataExporter::writeLod(OutStream& out) const
{
    MeshDataExporter::writeLod(out);
    // m_currentPart is the index of the last part opened, so a LOD that never opens a second part
    // writes one part.
    const int partCount = m_currentPart + 1;
    out << static_cast<uint32_t>(partCount);
    for (int part = 0; part < partCount; ++part)
    {
        const Palette& palette = m_palettes[static_cast<size_t>(part)];
        // A palette larger than 26 is reported but still written in full, so the count that
        // follows is its real size.
        if (palette.size() > static_cast<size_t>(kMaxPaletteBones))
            addError(formatString("Too many bones used by skin: %d.", static_cast<int>(palette.size())));
        out << static_cast<uint32_t>(palette.size());
        for (size_t local = 0; local < palette.size(); ++local)
        {
            const PaletteBone& bone = palette[local];
            out << static_cast<int32_t>(bone.skeletonIndex);
            COOK_LOG_INFO << static_cast<unsigned>(local) << " realBoneIndex:" << bone.skeletonIndex
                          << " name:" << bone.node->getName();
            // The bind pose: key 0 of the bone and of each bone above it.
            Matrix4 bind = Matrix4::identity();
            m_skeleton.accumulateWorldMatrix(static_cast<size_t>(bone.skeletonIndex), 0, bind);
            // The rigid inverse of the bind pose maps a vertex from bind-pose space into the
            // bone's space. It is written row by row.
            for (const auto& row : rigidInverse(bind).m)
                for (float value : row)
                    out << value;
        }
    }
    COOK_LOG_INFO << "Total number of indices:" << m_indices.size();
}
