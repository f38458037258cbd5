#pragma once

// The script functions of the file, settings, material, system and export database
// helpers, as the dispatch calls them. The export database and the table of open
// files live here, one of each for the whole module, shared by every call.

#include "maxplugin/ScriptCall.h"

void saveMaterialCall(ScriptCall& call);
void pathExistsCall(ScriptCall& call);
void runDosBatchCall(ScriptCall& call);
void shellLaunchCall(ScriptCall& call);
void getRegKey1Call(ScriptCall& call);
void makeDirExistCall(ScriptCall& call);
void deleteFileVHCall(ScriptCall& call);
void getINISettingCall(ScriptCall& call);
void setINISettingCall(ScriptCall& call);

void exportDbResetCall(ScriptCall& call);
void exportDbLoadCall(ScriptCall& call);
void exportDbSaveCall(ScriptCall& call);
void exportDbSetGatherInfoCall(ScriptCall& call);
void exportDbGatherInfoCall(ScriptCall& call);
void exportDbGetChangedFileCountCall(ScriptCall& call);
void exportDbGetChangedFilenameCall(ScriptCall& call);
void exportDbAddEntryExCall(ScriptCall& call);
void exportDbAddEntryCall(ScriptCall& call);

void fopenCall(ScriptCall& call);
void fcloseCall(ScriptCall& call);
void fseekCall(ScriptCall& call);
void ftellCall(ScriptCall& call);
void writeByteCall(ScriptCall& call);
void writeShortCall(ScriptCall& call);
void writeLongCall(ScriptCall& call);
void writeFloatCall(ScriptCall& call);
void writeStringCall(ScriptCall& call);
void writeString2Call(ScriptCall& call);
void readByteCall(ScriptCall& call);
void readShortCall(ScriptCall& call);
void readLongCall(ScriptCall& call);
void readFloatCall(ScriptCall& call);
void readStringCall(ScriptCall& call);
void readString2Call(ScriptCall& call);
void fgetsCall(ScriptCall& call);
void eofCall(ScriptCall& call);
