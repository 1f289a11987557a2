// The engine's invoke entry points over the runtime's invoke boundary.
#include "Runtime/Tarmic/ScriptingInvoke.h"

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace
{
    // The converting invoke takes objects; values added by kind are boxed so they can be converted.
    TarmicObject* AsObject(ScriptingArguments& arguments, int32_t index)
    {
        const ScriptingArguments::Value& value = arguments.m_Values[index];
        switch (arguments.m_Kinds[index])
        {
            case ScriptingArguments::kKindBoolean: return Tarmic::ValueBox(Tarmic::ClassOf<bool>(), &value.boolean);
            case ScriptingArguments::kKindInt:
            case ScriptingArguments::kKindEnum: return Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &value.int32);
            case ScriptingArguments::kKindInt64: return Tarmic::ValueBox(Tarmic::ClassOf<int64_t>(), &value.int64);
            case ScriptingArguments::kKindFloat: return Tarmic::ValueBox(Tarmic::ClassOf<float>(), &value.single);
            case ScriptingArguments::kKindDouble: return Tarmic::ValueBox(Tarmic::ClassOf<double>(), &value.real);
            case ScriptingArguments::kKindIntPtr: return Tarmic::ValueBox(Tarmic::ClassOf<void*>(), &value.pointer);
            default: return static_cast<TarmicObject*>(arguments.m_Arguments[index]);
        }
    }

    // Out of line, so the plain invoke does not carry the boxed-argument array in its frame.
    [[gnu::noinline]] TarmicObject* InvokeConverting(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
        TarmicObject** exceptionSlot)
    {
        TarmicObject* objects[ScriptingArguments::kMaxArguments];
        for (int32_t i = 0; i < arguments.m_Count; ++i)
            objects[i] = AsObject(arguments, i);
        return Tarmic::RuntimeInvokeConvert(method, target, objects, arguments.m_Count, exceptionSlot);
    }
}

ScriptingObjectPtr ScriptingRuntimeInvokeBoxing(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException, bool convert)
{
    // Without an out slot the runtime reports the exception as unhandled instead of dropping it.
    TarmicObject* exception = nullptr;
    TarmicObject** exceptionSlot = outException != nullptr ? &exception : nullptr;
    TarmicObject* result = convert ? InvokeConverting(method, target, arguments, exceptionSlot)
                                   : Tarmic::RuntimeInvoke(method, target, arguments.m_Arguments, exceptionSlot);
    if (outException != nullptr)
        *outException = ToScriptingObject(exception);
    return ToScriptingObject(result);
}

ScriptingObjectPtr ScriptingRuntimeInvokeNoConvert(ScriptingMethodPtr method, ScriptingObjectPtr target, ScriptingArguments& arguments,
    ScriptingObjectPtr* outException)
{
    return ScriptingRuntimeInvoke(method, target, arguments, outException, false);
}
