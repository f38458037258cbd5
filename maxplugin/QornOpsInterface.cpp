/*
 * Answers the host's queries from the FunctionTable.h constants and tables, and hands every
 * invocation to dispatchQornOps.
 */
#include "maxplugin/QornOpsInterface.h"

#include "maxplugin/FunctionTable.h"
#include "maxplugin/ScriptDispatch.h"

InterfaceId QornOpsInterface::interfaceId() const
{
    return kQornOpsInterfaceId;
}

std::string_view QornOpsInterface::internalName() const
{
    return kQornOpsInternalName;
}

uint32_t QornOpsInterface::flags() const
{
    return kQornOpsFlags;
}

std::span<const ScriptFunctionDef> QornOpsInterface::functions() const
{
    return qornOpsFunctions();
}

std::span<const ScriptEnumDef> QornOpsInterface::enumerations() const
{
    return qornOpsEnumerations();
}

// The dispatch status goes back unchanged; for a bad id or bad arguments the result is not
// touched.
int QornOpsInterface::invoke(int functionId, ScriptValue& result, std::span<const ScriptValue> arguments)
{
    return dispatchQornOps(functionId, result, arguments);
}
