/*
 * Adapts each script function to its helper: it reads the arguments by index from the ScriptCall,
 * calls the helper and loads the result as an int, a float or text. The dispatch has already
 * checked the argument count and types against the function table, so every index used here exists
 * and has the expected type. Text results go through setTextResult, so each text-returning call
 * overwrites the text the previous one returned. The export database and the open-file table are
 * function-local statics, created on first use and shared by every call in the module.
 */
#include "maxplugin/HelperCalls.h"

#include "maxplugin/TextResult.h"
#include "maxplugin/exportdb/ExportDatabase.h"
#include "maxplugin/scriptfiles/MaterialAppend.h"
#include "maxplugin/scriptfiles/ScriptFileTable.h"
#include "maxplugin/scriptfiles/SettingsFile.h"
#include "maxplugin/scriptfiles/SystemHelpers.h"

namespace
{

// Created by the first export database call and kept until the module unloads, so the gather
// settings, the table and the changed list persist from one script call to the next.
ExportDatabase& exportDatabase()
{
    static ExportDatabase database;
    return database;
}

ScriptFileTable& scriptFiles()
{
    static ScriptFileTable files;
    return files;
}

// Copies the helper's string into the shared buffer, cutting it to kTextResultSize - 1 bytes; the
// pointer handed to the script is good only until the next text-returning call.
void returnText(ScriptCall& call, const std::string& text)
{
    call.returnText(setTextResult(text));
}

} // namespace

void saveMaterialCall(ScriptCall& call)
{
    call.returnInt(saveMaterial(call.text(0), call.text(1), call.text(2)));
}

void pathExistsCall(ScriptCall& call)
{
    call.returnInt(pathExists(call.text(0)));
}

void runDosBatchCall(ScriptCall& call)
{
    call.returnInt(runDosBatch(call.text(0)));
}

void shellLaunchCall(ScriptCall& call)
{
    call.returnInt(shellLaunch(call.text(0), call.text(1)));
}

void getRegKey1Call(ScriptCall& call)
{
    returnText(call, getRegKey1(call.text(0), call.text(1), call.text(2)));
}

void makeDirExistCall(ScriptCall& call)
{
    call.returnInt(makeDirExist(call.text(0)));
}

void deleteFileVHCall(ScriptCall& call)
{
    call.returnInt(deleteFileVH(call.text(0)));
}

void getINISettingCall(ScriptCall& call)
{
    returnText(call, getINISetting(call.text(0), call.text(1)));
}

void setINISettingCall(ScriptCall& call)
{
    call.returnInt(setINISetting(call.text(0), call.text(1), call.text(2)));
}

void exportDbResetCall(ScriptCall& call)
{
    // The gather settings from setGatherInfo survive the reset, and scripts always get 0.
    call.returnInt(exportDatabase().reset());
}

void exportDbLoadCall(ScriptCall& call)
{
    // On -1 the previous table is still in place, because the decoder only replaces entries after
    // the whole file has decoded.
    call.returnInt(exportDatabase().load(call.text(0)));
}

void exportDbSaveCall(ScriptCall& call)
{
    call.returnInt(exportDatabase().save(call.text(0)));
}

void exportDbSetGatherInfoCall(ScriptCall& call)
{
    // Arguments are source path, destination path, source patterns and destination suffixes;
    // without this call gatherInfo has no patterns and reports 0 changed files.
    call.returnInt(exportDatabase().setGatherInfo(call.text(0), call.text(1), call.text(2), call.text(3)));
}

void exportDbGatherInfoCall(ScriptCall& call)
{
    // Rebuilds the changed list; getChangedFileCount and getChangedFilename read that same list
    // until the next gather or reset.
    call.returnInt(exportDatabase().gatherInfo());
}

void exportDbGetChangedFileCountCall(ScriptCall& call)
{
    call.returnInt(exportDatabase().getChangedFileCount());
}

void exportDbGetChangedFilenameCall(ScriptCall& call)
{
    // A negative or too large index gives an empty text rather than an error.
    returnText(call, exportDatabase().getChangedFilename(call.integer(0)));
}

void exportDbAddEntryExCall(ScriptCall& call)
{
    call.returnInt(exportDatabase().addEntryEx(call.text(0), call.text(1)));
}

void exportDbAddEntryCall(ScriptCall& call)
{
    // Scripts always see 0 here; a rejected name is simply not recorded.
    exportDatabase().addEntry(call.text(0));
    call.returnInt(0);
}

void fopenCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().fopen(call.text(0), call.text(1)));
}

void fcloseCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().fclose(call.integer(0)));
}

void fseekCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().fseek(call.integer(0), call.integer(1), call.integer(2)));
}

void ftellCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().ftell(call.integer(0)));
}

void writeByteCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().writeByte(call.integer(0), call.integer(1)));
}

void writeShortCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().writeShort(call.integer(0), call.integer(1)));
}

void writeLongCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().writeLong(call.integer(0), call.integer(1)));
}

void writeFloatCall(ScriptCall& call)
{
    // The script's real value is narrowed to float before it is written.
    call.returnInt(scriptFiles().writeFloat(call.integer(0), call.real(1)));
}

void writeStringCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().writeString(call.integer(0), call.text(1)));
}

void writeString2Call(ScriptCall& call)
{
    call.returnInt(scriptFiles().writeString2(call.integer(0), call.text(1)));
}

void readByteCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().readByte(call.integer(0)));
}

void readShortCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().readShort(call.integer(0)));
}

void readLongCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().readLong(call.integer(0)));
}

void readFloatCall(ScriptCall& call)
{
    // readFloat is the only read that returns a float; the other reads return ints.
    call.returnFloat(scriptFiles().readFloat(call.integer(0)));
}

void readStringCall(ScriptCall& call)
{
    returnText(call, scriptFiles().readString(call.integer(0)));
}

void readString2Call(ScriptCall& call)
{
    returnText(call, scriptFiles().readString2(call.integer(0), call.integer(1)));
}

void fgetsCall(ScriptCall& call)
{
    returnText(call, scriptFiles().fgets(call.integer(0)));
}

void eofCall(ScriptCall& call)
{
    call.returnInt(scriptFiles().eof(call.integer(0)));
}
