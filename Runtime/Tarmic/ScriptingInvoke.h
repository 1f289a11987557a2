// Invoking script methods from native code; exceptions come back through the out slot.
#pragma once

#include "Platform/Tarmic/TarmicInvoke.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

// ScriptingRuntimeInvoke for every call that has a result to box or arguments to convert.
ScriptingObjectPtr ScriptingRuntimeInvokeBoxing(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException, bool convert);

// Returns the result object (boxed for value results, null for void). A raised exception is stored
// in *outException and the result is null. With `convert`, the arguments are handed over as script
// objects and converted to the parameter types (values added by kind are boxed first).
inline ScriptingObjectPtr ScriptingRuntimeInvoke(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException, bool convert)
{
    if (convert || method == nullptr || method->m_ReturnForm != Tarmic::kReturnVoid)
        return ScriptingRuntimeInvokeBoxing(method, target, arguments, outException, convert);
    // Nothing to box: the raw invoke, whose common case runs inline here, gives the same checks,
    // frames and exceptions. Without an out slot the runtime reports the exception as unhandled.
    TarmicObject* exception = nullptr;
    Tarmic::RuntimeInvokeRaw(method, target, arguments.m_Arguments, nullptr, outException != nullptr ? &exception : nullptr);
    if (outException != nullptr)
        *outException = ToScriptingObject(exception);
    return nullptr;
}
ScriptingObjectPtr ScriptingRuntimeInvokeNoConvert(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException);
