/*
 * Counts the NaN and infinite components of math values and collects the counts by kind for one
 * node, then turns them into a single error text. countComponents reads the value through
 * operator[] for the given number of components. NonFiniteValues merges repeated kinds and keeps
 * them in first-seen order, and report hands its sentence to failExport.
 */
#include "export/context/NonFiniteValues.h"

#include "export/context/ExportErrorList.h"

#include <cmath>
#include <cstring>

namespace
{

template <typename V>
size_t countComponents(const V& v, unsigned count)
{
    size_t nonFinite = 0;
    for (unsigned i = 0; i < count; ++i)
        nonFinite += std::isfinite(v[i]) ? 0 : 1;
    return nonFinite;
}

} // namespace

size_t countNonFinite(const Vector2& v)
{
    return countComponents(v, 2);
}

size_t countNonFinite(const Vector3& v)
{
    return countComponents(v, 3);
}

size_t countNonFinite(const Quaternion& q)
{
    return countComponents(q, 4);
}

// A matrix counts its translation and its first three rows, so a NaN in translation x plus an
// infinity in row 1 gives 2.
size_t countNonFinite(const Matrix& m)
{
    size_t nonFinite = countNonFinite(m.getTranslation());
    for (unsigned r = 0; r < 3; ++r)
        nonFinite += countNonFinite(m.getRow(r));
    return nonFinite;
}

void NonFiniteValues::add(const char* kind, size_t count)
{
    if (count == 0)
        return;
    // Kinds are compared by text with strcmp, not by pointer, so two literals with the same text
    // share one total. The stored pointer must outlive this object.
    for (auto& [known, total] : m_counts)
    {
        if (std::strcmp(known, kind) == 0)
        {
            total += count;
            return;
        }
    }
    m_counts.emplace_back(kind, count);
}

bool NonFiniteValues::report(const std::string& subject) const
{
    if (m_counts.empty())
        return true;
    std::string text = subject + " has values that are not finite (NaN or infinite):";
    for (size_t i = 0; i < m_counts.size(); ++i)
    {
        const auto& [kind, count] = m_counts[i];
        // Counts {position 3, normal 1} add " 3 position values, 1 normal value" after the colon.
        text += (i == 0 ? " " : ", ") + std::to_string(count) + " " + kind + (count == 1 ? " value" : " values");
    }
    return failExport(text);
}
