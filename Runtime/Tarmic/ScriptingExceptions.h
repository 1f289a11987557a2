// Logging script exceptions that reached a native boundary.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

// The exception's class, message and stack trace as one exception log entry, with the context
// object's instance ID and a non-empty prefix in front of the message.
void LogScriptException(ScriptingObjectPtr exception, ScriptingObjectPtr context, const char* prefix);
