#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

// Appends the value's bytes as they lie in memory (little-endian on every target).
template <typename T>
void appendBytes(std::vector<uint8_t>& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}
