#pragma once

// JSON values of the runner: keys keep their order, floats print as the 32-bit values
// the script functions take and give.

#include <nlohmann/json.hpp>

#include <cstdint>

using RunnerJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, float>;
