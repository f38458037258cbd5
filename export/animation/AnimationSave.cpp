#include "export/animation/AnimationExporter.h"

#include "export/animation/AnimationCompression.h"
#include "export/animation/BoneKeyTrack.h"
#include "export/animation/KeyMatrix.h"
#include "export/context/ExportErrorList.h"
#include "export/context/NonFiniteValues.h"
#include "foundation/FileCommit.h"
#include "foundation/Log.h"
#include "scene/KeyTrack.h"
#include "scene/UtilJointNode.h"

#include <cmath>

namespace
{

struct BoneKey
{
    Quaternion rotation;  // the dummy key: identity rotation at the origin
    Vector3 position;
};

// Key f of the bone's node; a node with too few keys, or none, gives the dummy key.
BoneKey sampleKey(const SkeletonBone& bone, size_t f)
{
    BoneKey key;
    const KeyTrack* keys = boneKeyTrack(bone.node);
    if (keys && f < keys->getKeyCount())
    {
        key.rotation = keys->getKeyRotation(f);
        key.position = keys->getKeyTranslation(f);
    }
    return key;
}

// Once per bone, however many frames it concerns: a node with fewer keys than the
// animation has frames gets the dummy key for the rest (an error-list text and a
// Warning); one with more loses its later keys, since the first bone sets the frame
// count (a Warning).
void reportKeyCounts(const std::vector<SkeletonBone>& bones, const std::vector<uint16_t>& boneIds, size_t frameCount)
{
    for (uint16_t id : boneIds)
    {
        const SkeletonBone& bone = bones[id];
        const KeyTrack* keys = boneKeyTrack(bone.node);
        if (!keys)
        {
            if (frameCount > 0)
            {
                COOK_LOG_WARNING << "no keys found, use dummy";
            }
            continue;
        }
        const size_t keyCount = keys->getKeyCount();
        const std::string counts = describeBoneNode(bone.node) + " has " + std::to_string(keyCount) +
                                   " keys, the animation " + std::to_string(frameCount) +
                                   " frames (the key count of the first bone)";
        if (keyCount < frameCount)
        {
            const std::string text = "(ERROR) too few keyframes: " + counts + "; its last " +
                                     std::to_string(frameCount - keyCount) + " frames hold the dummy key";
            addError(text);
            COOK_LOG_WARNING << text;
        }
        else if (keyCount > frameCount)
        {
            COOK_LOG_WARNING << (counts + "; its last " + std::to_string(keyCount - frameCount) +
                                 " keys are dropped");
        }
    }
}

// The samples of each exported bone that are not finite, one text per bone: its own
// keys, or for a mesh bone its key in the anchor's space.
bool samplesFinite(const std::vector<SkeletonBone>& bones, const std::vector<uint16_t>& boneIds,
                   const std::vector<AnimationSample>& samples, size_t frameCount)
{
    bool finite = true;
    for (size_t b = 0; b < boneIds.size(); ++b)
    {
        NonFiniteValues values;
        for (size_t f = 0; f < frameCount; ++f)
        {
            const AnimationSample& sample = samples[b * frameCount + f];
            values.add("rotation key", countNonFinite(Quaternion(sample.values[0], sample.values[1],
                                                                 sample.values[2], sample.values[3])));
            values.add("position key",
                       countNonFinite(Vector3(sample.values[4], sample.values[5], sample.values[6])));
        }
        finite = values.report(describeBoneNode(bones[boneIds[b]].node)) && finite;
    }
    return finite;
}

} // namespace

void AnimationExporter::accumulateWorldMatrix(size_t bone, size_t key, Matrix4& m) const
{
    // Parents come from a tree, but a bounded walk keeps a broken list from looping.
    for (size_t steps = 0; bone < m_bones.size() && steps < m_bones.size(); ++steps)
    {
        const SkeletonBone& current = m_bones[bone];
        const UtilJointNode* joint = exactKind<UtilJointNode>(current.node);
        if (joint && key < joint->getKeyCount())
            m = m * keyMatrix(joint->getKeyRotation(key), joint->getKeyTranslation(key));
        if (current.parentIndex < 0)
            return;
        bone = static_cast<size_t>(current.parentIndex);
    }
}

bool AnimationExporter::saveAnimation(const std::string& path) const
{
    // Nothing is written in these two cases; the texts tell the artist why.
    if (m_bones.empty())
        return failExport("animation for " + path + " not written: no joint carries \"anim_export\"");
    const std::string outputPath = replaceExtension(path, ".kaf");
    if (outputPath.empty())
        return failExport("animation for " + path + " not written: the file name has no extension");

    std::vector<uint16_t> boneIds;
    for (size_t i = 0; i < m_bones.size(); ++i)
    {
        if (!m_bones[i].animExport)
            continue;
        if (i > 0xFFFF)
            return failExport("animation " + outputPath + " not written: bone " + std::to_string(i) +
                              " does not fit the 16-bit bone identifiers");
        boneIds.push_back(static_cast<uint16_t>(i));
    }
    const KeyTrack* firstKeys = boneKeyTrack(m_bones.front().node);
    const size_t frameCount = firstKeys ? firstKeys->getKeyCount() : 0;
    if (frameCount > 0xFFFFFFFFu)
        return failExport("animation " + outputPath + " not written: too many frames");

    reportKeyCounts(m_bones, boneIds, frameCount);

    std::vector<AnimationSample> samples(boneIds.size() * frameCount);
    float positionRange = 0;
    Matrix4 anchorInverse = Matrix4::identity();
    for (size_t f = 0; f < frameCount; ++f)
    {
        for (size_t b = 0; b < boneIds.size(); ++b)
        {
            const SkeletonBone& bone = m_bones[boneIds[b]];
            BoneKey key = sampleKey(bone, f);
            if (bone.isMeshBone)
            {
                // Mesh bones are stored in the space of the anchor bone met before them.
                const Matrix4 inAnchorSpace = keyMatrix(key.rotation, key.position) * anchorInverse;
                key.rotation = quaternionFromMatrix(inAnchorSpace);
                key.position = Vector3(inAnchorSpace.m[3][0], inAnchorSpace.m[3][1], inAnchorSpace.m[3][2]);
            }
            else if (bone.isAnchor)
            {
                Matrix4 world = Matrix4::identity();
                accumulateWorldMatrix(boneIds[b], f, world);
                anchorInverse = rigidInverse(world);
            }
            for (unsigned i = 0; i < 3; ++i)
                positionRange = std::max(positionRange, std::fabs(key.position[i]));
            AnimationSample& sample = samples[b * frameCount + f];
            for (unsigned i = 0; i < 4; ++i)
                sample.values[i] = key.rotation[i];
            for (unsigned i = 0; i < 3; ++i)
                sample.values[4 + i] = key.position[i];
        }
    }

    if (!samplesFinite(m_bones, boneIds, samples, frameCount))
        return false;

    AnimationFile file;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!compressAnimation(samples, boneIds, static_cast<uint32_t>(frameCount), positionRange, file, error) ||
        !writeAnimationFile(file, bytes, error) || !writeFileReplacing(outputPath, bytes, error))
        return failExport("animation " + outputPath + " not written: " + error);

    COOK_LOG_INFO << "saveAnimation, number of bones: " << static_cast<unsigned>(boneIds.size())
                  << " nFrames:" << static_cast<unsigned long long>(frameCount);
    return true;
}
