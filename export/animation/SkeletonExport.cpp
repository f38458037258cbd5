#include "export/animation/AnimationExporter.h"

#include "export/animation/BoneKeyTrack.h"
#include "export/animation/SkeletonFile.h"
#include "export/context/ExportErrorList.h"
#include "export/context/NonFiniteValues.h"
#include "foundation/FileCommit.h"
#include "foundation/Log.h"
#include "scene/KeyTrack.h"

bool AnimationExporter::restPoseFinite() const
{
    bool finite = true;
    for (const SkeletonBone& bone : m_bones)
    {
        const KeyTrack* keys = boneKeyTrack(bone.node);
        if (!keys || keys->getKeyCount() == 0)
            continue;
        NonFiniteValues values;
        values.add("rotation key", countNonFinite(keys->getKeyRotation(0)));
        values.add("position key", countNonFinite(keys->getKeyTranslation(0)));
        finite = values.report(describeBoneNode(bone.node)) && finite;
    }
    return finite;
}

std::string replaceExtension(const std::string& path, const char* extension)
{
    // Only a '.' in the file name counts: one in a directory name is no extension.
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(0, dot) + extension;
}

bool AnimationExporter::exportSkeletonToFile(const std::string& path) const
{
    const std::string outputPath = replaceExtension(path, ".ske");
    // Nothing is written then; the text tells the artist why.
    if (outputPath.empty())
        return failExport("skeleton for " + path + " not written: the file name has no extension");
    // The file holds each bone's key 0; later keys do not matter here.
    if (!restPoseFinite())
        return false;
    COOK_LOG_INFO << "exportSkeletonToFile:" << outputPath << " nBones:" << static_cast<unsigned>(m_bones.size());
    std::vector<uint8_t> bytes;
    std::string error;
    return (encodeSkeletonFile(m_bones, bytes, error) && writeFileReplacing(outputPath, bytes, error)) ||
           failExport("skeleton " + outputPath + " not written: " + error);
}
