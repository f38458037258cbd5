#pragma once

// The dispatch of "qornmdtOps": function id and arguments in, result out.

#include "maxplugin/host/ScriptInterface.h"

#include <span>

// Calls the function of that id. kDispatchDone when it ran; kDispatchNoSuchFunction for
// an id outside 0-36 or arguments that do not match the table (count or types), with
// the result untouched.
int dispatchQornOps(int functionId, ScriptValue& result, std::span<const ScriptValue> arguments);
