// Script method calls from native code, with the exception logged at the boundary.
#include "Runtime/Tarmic/ScriptingInvocation.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvoke.h"
#include "Runtime/Tarmic/ScriptingMethods.h"

ScriptingInvocation::ScriptingInvocation(ScriptingMethodPtr method)
    : m_Method(method)
{
}

ScriptingInvocation::ScriptingInvocation(const ScriptingMethodRef& method)
    : m_Method(method.method)
{
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    : m_Method(nullptr)
{
    ScriptingMethodRef found;
    if (ScriptingClassPtr klass = ScriptingFindClass(assemblyName, nameSpace, className))
        ScriptingFindMethodByName(found, klass, methodName, -1);
    m_Method = found.method;
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingObjectPtr* outException)
{
    if (outException != nullptr)
        *outException = nullptr;
    if (m_Method == nullptr)
        return nullptr;
    // The runtime reads one argument pointer per parameter: fewer would be read past what was set.
    if (ScriptingMethodGetParamCount(m_Method) != m_Arguments.Count())
    {
        ErrorString(Format("Cannot invoke %s: it takes %d arguments, %d were given", ScriptingMethodGetName(m_Method),
            ScriptingMethodGetParamCount(m_Method), m_Arguments.Count()));
        return nullptr;
    }
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingRuntimeInvoke(m_Method, m_Object, m_Arguments, &exception, false);
    if (exception != nullptr)
    {
        if (m_LogException)
            LogScriptException(exception, m_LogContext, "");
        if (outException != nullptr)
            *outException = exception;
        return nullptr;
    }
    return result;
}
