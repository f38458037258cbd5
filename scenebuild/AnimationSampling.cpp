/*
 * Samples one animation channel at a time given in ticks. The rest matrix is decomposed into
 * scaling, rotation and position, each part that has keys is replaced by its interpolated value,
 * and the parts are composed back into a matrix. locate finds the key at or before the time and
 * the blend towards the next key; lerp uses it for vector keys, and the rotation path uses it for
 * quaternion keys.
 */
#include "scenebuild/AnimationSampling.h"

namespace
{
// Index of the last key at or before ticks (0 when ticks is before the first) and the
// blend factor towards the next key.
template <typename Key>
void locate(const Key* keys, unsigned count, double ticks, unsigned& index, float& blend)
{
    index = 0;
    blend = 0;
    // Advances while the next key is not later than ticks; with keys at 0, 10 and 20 and ticks 15,
    // index stops at 1.
    while (index + 1 < count && keys[index + 1].mTime <= ticks)
        ++index;
    // Past the last key index stays on the last key and blend stays 0, which clamps. Before the
    // first key ticks > mTime fails, which also clamps.
    if (index + 1 < count && ticks > keys[index].mTime)
    {
        const double span = keys[index + 1].mTime - keys[index].mTime;
        // For keys at 10 and 20 and ticks 15, blend is (15 - 10) / 10 = 0.5. Two keys at the same
        // time give 0.
        blend = span > 0 ? static_cast<float>((ticks - keys[index].mTime) / span) : 0.0f;
    }
}

aiVector3D lerp(const aiVectorKey* keys, unsigned count, double ticks)
{
    unsigned i;
    float t;
    locate(keys, count, ticks, i, t);
    // A zero blend also covers index being the last key, so keys[i + 1] is never read then.
    if (t == 0)
        return keys[i].mValue;
    return keys[i].mValue + (keys[i + 1].mValue - keys[i].mValue) * t;
}
} // namespace

aiMatrix4x4 sampleChannel(const aiNodeAnim& channel, double ticks, const aiMatrix4x4& rest)
{
    aiVector3D scaling, position;
    aiQuaternion rotation;
    // The rest transform is decomposed first so that a part without keys keeps its rest value.
    rest.Decompose(scaling, rotation, position);
    if (channel.mNumPositionKeys > 0 && channel.mPositionKeys)
        position = lerp(channel.mPositionKeys, channel.mNumPositionKeys, ticks);
    if (channel.mNumScalingKeys > 0 && channel.mScalingKeys)
        scaling = lerp(channel.mScalingKeys, channel.mNumScalingKeys, ticks);
    if (channel.mNumRotationKeys > 0 && channel.mRotationKeys)
    {
        unsigned i;
        float t;
        locate(channel.mRotationKeys, channel.mNumRotationKeys, ticks, i, t);
        rotation = channel.mRotationKeys[i].mValue;
        // The guard keeps index + 1 inside the rotation keys.
        if (t > 0)
            aiQuaternion::Interpolate(rotation, channel.mRotationKeys[i].mValue, channel.mRotationKeys[i + 1].mValue, t);
    }
    return aiMatrix4x4(scaling, rotation.Normalize(), position);
}
