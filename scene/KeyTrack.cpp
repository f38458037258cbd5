/*
 * Keeps a key track as three parallel vectors that only addKey grows, so all three have the same
 * length. The time vector's size bounds every index check. addKey and setKeyTime keep the times
 * strictly increasing.
 */
#include "scene/KeyTrack.h"

#include "foundation/Assert.h"

int KeyTrack::addKey(float time, const Quaternion& rotation, const Vector3& translation, bool& added)
{
    // Written as !(time > last) so that a NaN time is refused as well. With the last key at 1.0,
    // times 1.0 and 0.5 fail, while 1.5 is appended at the next index.
    if (!m_timeIndices.empty() && !(time > m_timeIndices.back()))
    {
        added = false;
        return -1;
    }
    // All three vectors grow together, so the index returned is valid for each.
    m_rotations.push_back(rotation);
    m_translations.push_back(translation);
    m_timeIndices.push_back(time);
    added = true;
    return static_cast<int>(m_timeIndices.size() - 1);
}

const Quaternion& KeyTrack::getKeyRotation(size_t key) const
{
    COOK_ASSERT(key < m_timeIndices.size());
    return m_rotations[key];
}

const Vector3& KeyTrack::getKeyTranslation(size_t key) const
{
    COOK_ASSERT(key < m_timeIndices.size());
    return m_translations[key];
}

float KeyTrack::getKeyTime(size_t key) const
{
    COOK_ASSERT(key < m_timeIndices.size());
    return m_timeIndices[key];
}

void KeyTrack::getKey(size_t key, float& time, Quaternion& rotation, Vector3& translation) const
{
    COOK_ASSERT(key < m_timeIndices.size());
    time = m_timeIndices[key];
    rotation = m_rotations[key];
    translation = m_translations[key];
}

void KeyTrack::setKeyRotation(size_t key, const Quaternion& rotation)
{
    COOK_ASSERT(key < m_timeIndices.size());
    m_rotations[key] = rotation;
}

void KeyTrack::setKeyTranslation(size_t key, const Vector3& translation)
{
    COOK_ASSERT(key < m_timeIndices.size());
    m_translations[key] = translation;
}

bool KeyTrack::setKeyTime(size_t key, float time)
{
    COOK_ASSERT(key < m_timeIndices.size());
    // Key 0 never changes. With keys 1 and 3 at 1.0 and 3.0, key 2 accepts 2.5 but refuses 1.0,
    // 3.0 and NaN.
    if (key == 0 || !(time > m_timeIndices[key - 1]))
        return false;
    // The last key has no upper neighbour, so any time after key k - 1 is accepted.
    if (key + 1 < m_timeIndices.size() && !(time < m_timeIndices[key + 1]))
        return false;
    m_timeIndices[key] = time;
    return true;
}
