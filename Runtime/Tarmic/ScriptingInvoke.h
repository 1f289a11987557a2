// Invoking script methods from native code; exceptions come back through the out slot.
#pragma once

#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

// Returns the result object (boxed for value results, null for void). A raised exception is stored
// in *outException and the result is null. With `convert`, the arguments are handed over as script
// objects and converted to the parameter types (values added by kind are boxed first).
ScriptingObjectPtr ScriptingRuntimeInvoke(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException, bool convert);
ScriptingObjectPtr ScriptingRuntimeInvokeNoConvert(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException);
