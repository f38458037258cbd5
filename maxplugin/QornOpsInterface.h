#pragma once

// The script interface "qornmdtOps": its description and its dispatch in one object.

#include "maxplugin/host/ScriptInterface.h"

class QornOpsInterface : public ScriptInterface
{
public:
    InterfaceId interfaceId() const override;
    std::string_view internalName() const override;
    uint32_t flags() const override;
    std::span<const ScriptFunctionDef> functions() const override;
    std::span<const ScriptEnumDef> enumerations() const override;
    int invoke(int functionId, ScriptValue& result, std::span<const ScriptValue> arguments) override;
};
