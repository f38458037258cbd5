#pragma once

// The host's function-publishing layer: an interface of script functions, described by
// a table of ids, names, result and parameter types, and called through one dispatch.

#include <cstdint>
#include <span>
#include <string_view>

struct HostNode;

struct InterfaceId
{
    uint32_t a = 0;
    uint32_t b = 0;
    bool operator==(const InterfaceId&) const = default;
};

// Parameter and result type codes of the host's script values.
enum class ScriptType : int
{
    Float = 0,
    Int = 1,
    String = 8,
    Node = 17,
};

// One script value: the member named by type holds it. A float result is held in
// double precision, as the host's variable-argument values carry it.
struct ScriptValue
{
    ScriptType type = ScriptType::Int;
    int32_t integer = 0;
    double real = 0;
    const char* text = nullptr;  // zero-terminated bytes
    HostNode* node = nullptr;

    static ScriptValue ofInt(int32_t value) { return {ScriptType::Int, value, 0, nullptr, nullptr}; }
    static ScriptValue ofFloat(double value) { return {ScriptType::Float, 0, value, nullptr, nullptr}; }
    static ScriptValue ofText(const char* value) { return {ScriptType::String, 0, 0, value, nullptr}; }
    static ScriptValue ofNode(HostNode* value) { return {ScriptType::Node, 0, 0, nullptr, value}; }
};

struct ScriptParameterDef
{
    std::string_view name;
    ScriptType type;
};

struct ScriptFunctionDef
{
    int id;
    std::string_view name;
    ScriptType result;
    std::span<const ScriptParameterDef> parameters;
};

// A named set of int values an interface declares for its functions' parameters.
struct ScriptEnumEntry
{
    std::string_view name;
    int value;
};

struct ScriptEnumDef
{
    int id;
    std::span<const ScriptEnumEntry> entries;
};

// What the dispatch returns.
constexpr int kDispatchDone = 1;
constexpr int kDispatchNoSuchFunction = -1;  // also for arguments that do not fit the table

class ScriptInterface
{
public:
    virtual ~ScriptInterface() = default;

    virtual InterfaceId interfaceId() const = 0;
    virtual std::string_view internalName() const = 0;
    virtual uint32_t flags() const = 0;
    virtual std::span<const ScriptFunctionDef> functions() const = 0;
    virtual std::span<const ScriptEnumDef> enumerations() const = 0;
    // Calls function id with the arguments in table order and loads the result.
    // Returns kDispatchDone, or kDispatchNoSuchFunction with the result untouched.
    virtual int invoke(int functionId, ScriptValue& result, std::span<const ScriptValue> arguments) = 0;
};
