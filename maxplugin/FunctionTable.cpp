/*
 * Holds the fixed table of script functions, each with an id, a name, a return type and a list of
 * named, typed parameters, plus one enumeration. The table and the parameter lists are constexpr
 * arrays, and the accessors hand them out as spans over that static data. findQornOpsFunction
 * indexes the table by id after a bounds check. That works only while each entry's id equals its
 * position in the table.
 */
#include "maxplugin/FunctionTable.h"

#include <array>

namespace
{

// One-letter aliases keep the table rows short.
constexpr ScriptType F = ScriptType::Float;
constexpr ScriptType I = ScriptType::Int;
constexpr ScriptType S = ScriptType::String;
constexpr ScriptType N = ScriptType::Node;

// Functions with the same parameter shape share one list.
constexpr ScriptParameterDef kImport[] = {{"valueA", S}, {"valueB", I}, {"valueC", F}};
constexpr ScriptParameterDef kStrA[] = {{"valueA", S}};
constexpr ScriptParameterDef kStrAB[] = {{"valueA", S}, {"valueB", S}};
constexpr ScriptParameterDef kStrABC[] = {{"valueA", S}, {"valueB", S}, {"valueC", S}};
constexpr ScriptParameterDef kStrValue[] = {{"value", S}};
constexpr ScriptParameterDef kStrValueB[] = {{"value", S}, {"valueB", S}};
constexpr ScriptParameterDef kFname[] = {{"fname", S}};
constexpr ScriptParameterDef kGatherInfo[] = {{"srcPath", S}, {"destPath", S}, {"srcExts", S}, {"destExts", S}};
constexpr ScriptParameterDef kFnameFull[] = {{"fname", S}, {"fnameFull", S}};
constexpr ScriptParameterDef kIntA[] = {{"valueA", I}};
constexpr ScriptParameterDef kIntAB[] = {{"valueA", I}, {"valueB", I}};
// The third parameter of fseek bears the name valueB too.
constexpr ScriptParameterDef kSeek[] = {{"valueA", I}, {"valueB", I}, {"valueB", I}};
constexpr ScriptParameterDef kIntFloat[] = {{"valueA", I}, {"valueB", F}};
constexpr ScriptParameterDef kIntStr[] = {{"valueA", I}, {"valueB", S}};
// An empty span for functions that take no parameters.
constexpr std::span<const ScriptParameterDef> kNone;

// The array's size is fixed by kQornOpsFunctionCount, and the ids run in order from 0, so each id
// is also the index that findQornOpsFunction uses.
constexpr std::array<ScriptFunctionDef, kQornOpsFunctionCount> kFunctions = {{
    {0, "importMeshFile", N, kImport},
    {1, "saveMaterial", I, kStrABC},
    {2, "pathExists", I, kStrA},
    {3, "runDosBatch", I, kStrValue},
    {4, "shellLaunch", I, kStrValueB},
    {5, "getRegKey1", S, kStrABC},
    {6, "makeDirExist", I, kStrValue},
    {7, "deleteFileVH", I, kStrValue},
    {8, "getINISetting", S, kStrAB},
    {9, "setINISetting", I, kStrABC},
    {10, "vhExportDB_reset", I, kNone},
    {11, "vhExportDB_load", I, kFname},
    {12, "vhExportDB_save", I, kFname},
    {13, "vhExportDB_setGatherInfo", I, kGatherInfo},
    {14, "vhExportDB_gatherInfo", I, kNone},
    {15, "vhExportDB_getChangedFileCount", I, kNone},
    {16, "vhExportDB_getChangedFilename", S, kIntA},
    {17, "vhExportDB_addEntryEx", I, kFnameFull},
    {18, "vhExportDB_addEntry", I, kFname},
    {19, "fopen", I, kStrAB},
    {20, "fclose", I, kIntA},
    {21, "fseek", I, kSeek},
    {22, "ftell", I, kIntA},
    {23, "writeByte", I, kIntAB},
    {24, "writeShort", I, kIntAB},
    {25, "writeLong", I, kIntAB},
    {26, "writeFloat", I, kIntFloat},
    {27, "writeString", I, kIntStr},
    {28, "writeString2", I, kIntStr},
    {29, "readByte", I, kIntA},
    {30, "readShort", I, kIntA},
    {31, "readLong", I, kIntA},
    {32, "readFloat", F, kIntA},
    {33, "readString", S, kIntA},
    {34, "readString2", S, kIntAB},
    {35, "fgets", S, kIntA},
    {36, "eof", I, kIntA},
}};

// One enumeration, id 0, with a single entry of value 0.
constexpr ScriptEnumEntry kFloatingInterface[] = {{"floatingInterface", 0}};
constexpr ScriptEnumDef kEnumerations[] = {{0, kFloatingInterface}};

} // namespace

std::span<const ScriptEnumDef> qornOpsEnumerations()
{
    return kEnumerations;
}

std::span<const ScriptFunctionDef> qornOpsFunctions()
{
    return kFunctions;
}

const ScriptFunctionDef* findQornOpsFunction(int id)
{
    // Ids outside the table, such as -1 or anything at or past the count, give nullptr.
    if (id < 0 || id >= kQornOpsFunctionCount)
        return nullptr;
    return &kFunctions[static_cast<size_t>(id)];
}
