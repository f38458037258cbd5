#pragma once

#include "foundation/math/Quaternion.h"
#include "foundation/math/Vector3.h"

#include <vector>

// Keys of a transform or joint: three parallel lists, key k is entry k of each. Times
// are strictly increasing.
class KeyTrack
{
public:
    // Appends a key and returns its index with added = true; a time not greater than the
    // last key's is refused (-1, added = false, track unchanged).
    int addKey(float time, const Quaternion& rotation, const Vector3& translation, bool& added);

    size_t getKeyCount() const { return m_timeIndices.size(); }
    const Quaternion& getKeyRotation(size_t key) const;
    const Vector3& getKeyTranslation(size_t key) const;
    float getKeyTime(size_t key) const;
    void getKey(size_t key, float& time, Quaternion& rotation, Vector3& translation) const;

    void setKeyRotation(size_t key, const Quaternion& rotation);
    void setKeyTranslation(size_t key, const Vector3& translation);
    // Changes the time of key k > 0 only when it stays strictly between its neighbours'
    // times (after key k - 1 for the last key). True when the time was changed.
    bool setKeyTime(size_t key, float time);

private:
    std::vector<Quaternion> m_rotations;
    std::vector<Vector3> m_translations;
    std::vector<float> m_timeIndices;
};
