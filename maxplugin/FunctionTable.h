#pragma once

// The script interface "qornmdtOps": its id, flags and the table of its 37 functions.

#include "maxplugin/host/ScriptInterface.h"

#include <span>

constexpr InterfaceId kQornOpsInterfaceId = {0x2F598570, 0x074CB3AB};
constexpr std::string_view kQornOpsInternalName = "qornmdtOps";
// The host's core-interface and static-methods bits.
constexpr uint32_t kQornOpsFlags = 12;
constexpr int kQornOpsFunctionCount = 37;

// In id order: entry i has id i.
std::span<const ScriptFunctionDef> qornOpsFunctions();

// The function of that id, or null outside 0-36.
const ScriptFunctionDef* findQornOpsFunction(int id);

// The one enumeration the interface declares (id 0, "floatingInterface" = 0), which no
// function uses.
std::span<const ScriptEnumDef> qornOpsEnumerations();
