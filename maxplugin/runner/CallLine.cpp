/*
 * Turns one runner input line, a JSON array, into a CallLine. The head element is looked up in the
 * function table by name, or taken as an id. The remaining elements become ScriptValue arguments,
 * typed by the function's parameters when the function is known and by their JSON types otherwise.
 * Text arguments are converted from UTF-8 to single bytes and kept in the CallLine's texts, which
 * the arguments point into.
 */
#include "maxplugin/runner/CallLine.h"

#include "maxplugin/runner/Latin1Text.h"
#include "maxplugin/runner/RunnerJson.h"

#include <limits>

namespace
{

// Gives each type a name with its article, for error messages.
const char* typeName(ScriptType type)
{
    switch (type)
    {
    case ScriptType::Float:
        return "a float";
    case ScriptType::Int:
        return "an int";
    case ScriptType::String:
        return "a string";
    case ScriptType::Node:
        return "a node";
    }
    return "a value";
}

// Ints take the 32-bit range, signed or unsigned (stored as their 32 bits).
bool readInt(const RunnerJson& value, int32_t& out)
{
    // Non-negative JSON integers up to 4294967295 are accepted and keep their bits, so 4294967295
    // becomes −1; 4294967296 is refused.
    if (value.is_number_unsigned())
    {
        const uint64_t number = value.get<uint64_t>();
        if (number > std::numeric_limits<uint32_t>::max())
            return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(number));
        return true;
    }
    if (value.is_number_integer())
    {
        const int64_t number = value.get<int64_t>();
        // The parser stores non-negative integers as unsigned, so values from parsed text that
        // reach this branch are negative, and only the lower bound needs a check.
        if (number < std::numeric_limits<int32_t>::min())
            return false;
        out = static_cast<int32_t>(number);
        return true;
    }
    return false;
}

bool readArgument(const RunnerJson& value, ScriptType type, CallLine& call)
{
    switch (type)
    {
    case ScriptType::Int:
    {
        int32_t number = 0;
        if (!readInt(value, number))
            return false;
        call.arguments.push_back(ScriptValue::ofInt(number));
        return true;
    }
    case ScriptType::Float:
        if (!value.is_number())
            return false;
        // Any JSON number, integer or not, is accepted and narrowed to float.
        call.arguments.push_back(ScriptValue::ofFloat(value.get<float>()));
        return true;
    case ScriptType::String:
    {
        if (!value.is_string())
            return false;
        // The argument fails when bytesFromUtf8 cannot turn its text into bytes.
        std::optional<std::string> bytes = bytesFromUtf8(value.get_ref<const std::string&>());
        if (!bytes)
            return false;
        // texts is a deque, so pushing a later text does not move earlier strings. The c_str
        // pointers already stored in arguments stay valid while the CallLine lives.
        call.texts.push_back(std::move(*bytes));
        call.arguments.push_back(ScriptValue::ofText(call.texts.back().c_str()));
        return true;
    }
    case ScriptType::Node:
        return false;  // scripts cannot name host nodes on a runner's line
    }
    return false;
}

// The type a value of an unknown function's line arrives as.
bool argumentTypeOf(const RunnerJson& value, ScriptType& type)
{
    // Integer is tested before number, so 3 becomes Int and 3.5 becomes Float. Booleans, null,
    // arrays and objects are refused.
    if (value.is_string())
        type = ScriptType::String;
    else if (value.is_number_integer())
        type = ScriptType::Int;
    else if (value.is_number())
        type = ScriptType::Float;
    else
        return false;
    return true;
}

} // namespace

bool parseCallLine(std::string_view line, std::span<const ScriptFunctionDef> functions, CallLine& call,
                   std::string& error)
{
    // With exceptions turned off, bad JSON yields a discarded value instead of throwing.
    const RunnerJson json = RunnerJson::parse(line, nullptr, false);
    if (json.is_discarded())
    {
        error = "not JSON";
        return false;
    }
    if (!json.is_array() || json.empty())
    {
        error = "not an array beginning with a function name or id";
        return false;
    }

    const RunnerJson& head = json.front();
    const ScriptFunctionDef* function = nullptr;
    if (head.is_string())
    {
        // If a name appears twice in the table, the last matching entry wins, because the loop
        // does not stop at the first match.
        for (const ScriptFunctionDef& candidate : functions)
            if (candidate.name == head.get_ref<const std::string&>())
                function = &candidate;
        if (!function)
        {
            error = "unknown function " + head.dump();
            return false;
        }
        call.functionId = function->id;
    }
    else if (int32_t id = 0; readInt(head, id))
    {
        // The id is kept even when no table entry has it. function then stays null, and the
        // arguments are typed from their JSON values below.
        call.functionId = id;
        for (const ScriptFunctionDef& candidate : functions)
            if (candidate.id == id)
                function = &candidate;
    }
    else
    {
        error = "the first element is neither a function name nor an id";
        return false;
    }

    const size_t count = json.size() - 1;
    // An id outside the table gets no count check: [99, 1, 2.5, "a"] gives an Int, a Float and a
    // String.
    if (!function)
    {
        for (size_t i = 0; i < count; ++i)
        {
            ScriptType type = ScriptType::Int;
            if (!argumentTypeOf(json[i + 1], type) || !readArgument(json[i + 1], type, call))
            {
                error = "argument " + std::to_string(i + 1) + " is neither a number nor a string";
                return false;
            }
        }
        return true;
    }
    const std::string name(function->name);
    // The count excludes the head element, so ["f", 1, 2] passes two arguments.
    if (count != function->parameters.size())
    {
        error = name + " takes " + std::to_string(function->parameters.size()) + " arguments, not " +
                std::to_string(count);
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptParameterDef& parameter = function->parameters[i];
        if (!readArgument(json[i + 1], parameter.type, call))
        {
            error = name + ": argument " + std::to_string(i + 1) + " (" + std::string(parameter.name) +
                    ") must be " + typeName(parameter.type) +
                    (parameter.type == ScriptType::String ? " of characters U+0000-U+00FF" : "");
            return false;
        }
    }
    return true;
}
