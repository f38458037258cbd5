#pragma once

// No game file may hold a NaN or an infinity: the exporters count the values of each
// node they are about to use that are not finite and refuse the node with one text.

#include "foundation/math/Matrix.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vector2.h"
#include "foundation/math/Vector3.h"

#include <string>
#include <utility>
#include <vector>

size_t countNonFinite(const Vector2& v);
size_t countNonFinite(const Vector3& v);
size_t countNonFinite(const Quaternion& q);
size_t countNonFinite(const Matrix& m);

// The values of one node that are not finite, by kind ("position", "rotation key").
class NonFiniteValues
{
public:
    // Adds count values of the kind; zero adds nothing.
    void add(const char* kind, size_t count);
    bool any() const { return !m_counts.empty(); }

    // With any value counted: adds "<subject> has values that are not finite (NaN or
    // infinite): 3 position values, 1 normal value" to the error list, logs it as an
    // Error and returns false. True when every value was finite.
    bool report(const std::string& subject) const;

private:
    std::vector<std::pair<const char*, size_t>> m_counts;  // kinds in the order first added
};
