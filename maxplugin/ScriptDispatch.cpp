#include "maxplugin/ScriptDispatch.h"

#include "maxplugin/FunctionTable.h"
#include "maxplugin/HelperCalls.h"
#include "maxplugin/ScriptCall.h"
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

// The one place that maps function ids to their implementations.
constexpr std::array<ScriptFunction, kQornOpsFunctionCount> kImplementations = {
    importMeshFileCall,  // 0 importMeshFile
    saveMaterialCall,  // 1 saveMaterial
    pathExistsCall,  // 2 pathExists
    runDosBatchCall,  // 3 runDosBatch
    shellLaunchCall,  // 4 shellLaunch
    getRegKey1Call,  // 5 getRegKey1
    makeDirExistCall,  // 6 makeDirExist
    deleteFileVHCall,  // 7 deleteFileVH
    getINISettingCall,  // 8 getINISetting
    setINISettingCall,  // 9 setINISetting
    exportDbResetCall,  // 10 vhExportDB_reset
    exportDbLoadCall,  // 11 vhExportDB_load
    exportDbSaveCall,  // 12 vhExportDB_save
    exportDbSetGatherInfoCall,  // 13 vhExportDB_setGatherInfo
    exportDbGatherInfoCall,  // 14 vhExportDB_gatherInfo
    exportDbGetChangedFileCountCall,  // 15 vhExportDB_getChangedFileCount
    exportDbGetChangedFilenameCall,  // 16 vhExportDB_getChangedFilename
    exportDbAddEntryExCall,  // 17 vhExportDB_addEntryEx
    exportDbAddEntryCall,  // 18 vhExportDB_addEntry
    fopenCall,  // 19 fopen
    fcloseCall,  // 20 fclose
    fseekCall,  // 21 fseek
    ftellCall,  // 22 ftell
    writeByteCall,  // 23 writeByte
    writeShortCall,  // 24 writeShort
    writeLongCall,  // 25 writeLong
    writeFloatCall,  // 26 writeFloat
    writeStringCall,  // 27 writeString
    writeString2Call,  // 28 writeString2
    readByteCall,  // 29 readByte
    readShortCall,  // 30 readShort
    readLongCall,  // 31 readLong
    readFloatCall,  // 32 readFloat
    readStringCall,  // 33 readString
    readString2Call,  // 34 readString2
    fgetsCall,  // 35 fgets
    eofCall,  // 36 eof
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
    ScriptCall call(arguments, result);
    kImplementations[static_cast<size_t>(functionId)](call);
    return kDispatchDone;
}
