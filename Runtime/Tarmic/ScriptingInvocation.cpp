// Script method calls from native code, with the exception logged at the boundary.
#include "Runtime/Tarmic/ScriptingInvocation.h"

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvoke.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"

namespace
{
    ScriptingMethodRef FindFirstMethod(ScriptingClassPtr klass, const char* methodName)
    {
        ScriptingMethodRef found;
        // Without a class the search is skipped and the default reference comes back with a null
        // method. Invoking that later returns null and logs nothing, so a caller that needs to
        // know must test m_Method.
        if (klass != nullptr)
            ScriptingFindMethodByName(found, klass, methodName, -1);
        return found;
    }
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethodPtr method)
{
    m_Method.method = method;
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    : m_Method(FindFirstMethod(ScriptingFindClass(assemblyName, nameSpace, className), methodName))
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingClassPtr klass, const char* methodName)
    : m_Method(FindFirstMethod(klass, methodName))
{
}

// Reached only from Finish with a non-null exception, once m_LastException and the caller's slot
// are set. The log switch therefore changes what is logged, not what the caller learns.
ScriptingObjectPtr ScriptingInvocationNoArgs::FinishRaised(ScriptingObjectPtr exception)
{
    if (m_LogException)
        LogScriptException(exception, m_LogContextInstanceID, "");
    return nullptr;
}

// The path for calls that Settled turns down, such as static methods or methods with a result.
// Both exception slots are cleared before the first exit, so a refused call cannot show the
// exception of an earlier one.
ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeFull(ScriptingObjectPtr* outException)
{
    if (outException != nullptr)
        *outException = nullptr;
    m_LastException = nullptr;
    if (m_Method.method == nullptr)
        return nullptr;
    // With no arguments collected, a method with parameters would read slots nobody set.
    if (!Check()) [[unlikely]]
    {
        ErrorString(Format("Cannot invoke %s without arguments: it takes %d", ScriptingMethodGetName(m_Method.method), ScriptingMethodGetParamCount(m_Method.method)));
        return nullptr;
    }
    ScriptingArguments none;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingRuntimeInvoke(m_Method.method, m_Object, none, &exception, false);
    return Finish(result, exception, outException);
}

// A null method passes here, unlike in ScriptingInvocation::Check. That is harmless to
// InvokeIfValid, because the invoke itself returns null for it.
bool ScriptingInvocationNoArgs::Check() const
{
    return m_Method.method == nullptr || m_Method.method->m_Params.empty();
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeIfValid(ScriptingObjectPtr* outException)
{
    // Cleared here as well, because the invoke that would clear it is not reached when Check
    // fails.
    if (outException != nullptr)
        *outException = nullptr;
    if (!Check())
        return nullptr;
    // Check and this Invoke are both virtual, so on a ScriptingInvocation they use its collected
    // arguments.
    return Invoke(outException);
}

bool ScriptingInvocationNoArgs::InvokeReturningBool()
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = Invoke(&exception);
    if (exception != nullptr || result == nullptr)
        return false;
    // The class has to be exactly the boolean one before the box is read as a bool. A boxed
    // integer gives false, even when it holds 1.
    if (ScriptingObjectGetClass(result) != Tarmic::ClassOf<bool>())
        return false;
    return *static_cast<const bool*>(ScriptingObjectUnbox(result));
}

ScriptingInvocation::ScriptingInvocation(ScriptingMethodPtr method)
    : ScriptingInvocationNoArgs(method)
{
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    : ScriptingInvocationNoArgs(assemblyName, nameSpace, className, methodName)
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : ScriptingInvocationNoArgs(klass, methodName)
{
}

ScriptingObjectPtr ScriptingInvocation::InvokeFull(ScriptingObjectPtr* outException, bool convert)
{
    if (outException != nullptr)
        *outException = nullptr;
    m_LastException = nullptr;
    if (m_Method.method == nullptr)
        return nullptr;
    // The parameter count read straight from the method: this runs on every invoke.
    if (static_cast<int32_t>(m_Method.method->m_Params.size()) != m_Arguments.Count()) [[unlikely]]
    {
        ErrorString(Format("Cannot invoke %s: it takes %d arguments, %d were given", ScriptingMethodGetName(m_Method.method),
            ScriptingMethodGetParamCount(m_Method.method), m_Arguments.Count()));
        return nullptr;
    }
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingRuntimeInvoke(m_Method.method, m_Object, m_Arguments, &exception, convert);
    return Finish(result, exception, outException);
}

bool ScriptingInvocation::Check() const
{
    return m_Method.method != nullptr && static_cast<int32_t>(m_Method.method->m_Params.size()) == m_Arguments.Count();
}

void ScriptingInvocation::TrimArguments()
{
    const int32_t parameters = ScriptingMethodGetParamCount(m_Method.method);
    // Only the count changes. Three arguments for one parameter become one; one argument for two
    // parameters stays one, and Check then refuses the call.
    if (parameters < m_Arguments.m_Count)
        m_Arguments.m_Count = parameters;
}

// True means that no exception came out, not that the method ran: a count mismatch that trimming
// cannot cure also returns true.
bool CallMethodGuarded(const ScriptingMethodRef& method, Object& target, ScriptingArguments* arguments)
{
    ScriptingInvocation invocation(method);
    invocation.m_Object = target.GetCachedScriptingObject();
    invocation.m_LogException = true;
    invocation.m_LogContextInstanceID = target.GetInstanceID();
    // The arguments are copied, so trimming below does not shorten the caller's own list.
    if (arguments != nullptr)
        invocation.m_Arguments = *arguments;
    // Has to come before InvokeIfValid, whose Check wants equal counts and would otherwise skip a
    // method that takes fewer arguments than were given.
    invocation.TrimArguments();
    ScriptingObjectPtr exception = nullptr;
    invocation.InvokeIfValid(&exception);
    return exception == nullptr;
}

// The target stays null, as a static call needs, so Settled is false and the call goes through
// InvokeFull with its argument count check.
ScriptingObjectPtr InvokeWithNativeObject(const ScriptingMethodRef& method, Object* nativeObject)
{
    ScriptingInvocation invocation(method);
    invocation.m_Arguments.AddObject(GetOrCreateScriptingObject(nativeObject));
    // A null native object leaves the log context at 0, which stands for none.
    if (nativeObject != nullptr)
        invocation.m_LogContextInstanceID = nativeObject->GetInstanceID();
    // An exception is logged, since logging is on by default, and then dropped: the caller sees
    // null, the same as for a void method.
    return invocation.Invoke();
}
