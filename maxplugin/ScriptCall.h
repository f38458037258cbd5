#pragma once

// One script call as the dispatch hands it to a function: shared by the dispatch and
// every helper call.

#include "maxplugin/host/ScriptInterface.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The arguments of one call, already checked against the function's table entry, and
// the result value to load.
class ScriptCall
{
public:
    ScriptCall(std::span<const ScriptValue> arguments, ScriptValue& result)
        : m_arguments(arguments), m_result(result)
    {
    }

    const char* text(size_t index) const { return m_arguments[index].text ? m_arguments[index].text : ""; }
    int32_t integer(size_t index) const { return m_arguments[index].integer; }
    float real(size_t index) const { return static_cast<float>(m_arguments[index].real); }

    void returnInt(int32_t value) { m_result = ScriptValue::ofInt(value); }
    void returnFloat(float value) { m_result = ScriptValue::ofFloat(value); }
    // text: the shared text result (TextResult.h).
    void returnText(const char* value) { m_result = ScriptValue::ofText(value); }
    void returnNode(HostNode* value) { m_result = ScriptValue::ofNode(value); }

private:
    std::span<const ScriptValue> m_arguments;
    ScriptValue& m_result;
};
