#include "maxplugin/ScriptDispatch.h"

#include "maxplugin/FunctionTable.h"
#include "maxplugin/host/CoreInterface.h"
#include "maxplugin/import/MeshImporter.h"

#include <array>
#include <iostream>

namespace
{

using ScriptFunction = void (*)(ScriptCall& call);

// The importer prints to the host's standard output.
void importMeshFileCall(ScriptCall& call)
{
    Host* host = coreInterface();
    call.returnNode(host ? importMeshFile(*host, call.text(0), call.integer(1), call.real(2), std::cout) : nullptr);
}

// The one place that maps function ids to their implementations; null: not built yet.
constexpr std::array<ScriptFunction, kQornOpsFunctionCount> kImplementations = {
    importMeshFileCall,  // 0
    nullptr,  // 1 saveMaterial
    nullptr,  // 2 pathExists
    nullptr,  // 3 runDosBatch
    nullptr,  // 4 shellLaunch
    nullptr,  // 5 getRegKey1
    nullptr,  // 6 makeDirExist
    nullptr,  // 7 deleteFileVH
    nullptr,  // 8 getINISetting
    nullptr,  // 9 setINISetting
    nullptr,  // 10 vhExportDB_reset
    nullptr,  // 11 vhExportDB_load
    nullptr,  // 12 vhExportDB_save
    nullptr,  // 13 vhExportDB_setGatherInfo
    nullptr,  // 14 vhExportDB_gatherInfo
    nullptr,  // 15 vhExportDB_getChangedFileCount
    nullptr,  // 16 vhExportDB_getChangedFilename
    nullptr,  // 17 vhExportDB_addEntryEx
    nullptr,  // 18 vhExportDB_addEntry
    nullptr,  // 19 fopen
    nullptr,  // 20 fclose
    nullptr,  // 21 fseek
    nullptr,  // 22 ftell
    nullptr,  // 23 writeByte
    nullptr,  // 24 writeShort
    nullptr,  // 25 writeLong
    nullptr,  // 26 writeFloat
    nullptr,  // 27 writeString
    nullptr,  // 28 writeString2
    nullptr,  // 29 readByte
    nullptr,  // 30 readShort
    nullptr,  // 31 readLong
    nullptr,  // 32 readFloat
    nullptr,  // 33 readString
    nullptr,  // 34 readString2
    nullptr,  // 35 fgets
    nullptr,  // 36 eof
};

bool argumentsFit(const ScriptFunctionDef& function, std::span<const ScriptValue> arguments)
{
    if (arguments.size() != function.parameters.size())
        return false;
    for (size_t i = 0; i < arguments.size(); ++i)
        if (arguments[i].type != function.parameters[i].type)
            return false;
    return true;
}

} // namespace

int dispatchQornOps(int functionId, ScriptValue& result, std::span<const ScriptValue> arguments)
{
    const ScriptFunctionDef* function = findQornOpsFunction(functionId);
    if (!function || !argumentsFit(*function, arguments))
        return kDispatchNoSuchFunction;
    const ScriptFunction implementation = kImplementations[static_cast<size_t>(functionId)];
    if (!implementation)
        return kDispatchNotBuilt;
    ScriptCall call(arguments, result);
    implementation(call);
    return kDispatchDone;
}
