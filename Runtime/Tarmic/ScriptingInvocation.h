// One call of a script method from native code: the method, its target and arguments, and whether
// an exception it throws is logged.
#pragma once

#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class ScriptingInvocation
{
public:
    explicit ScriptingInvocation(ScriptingMethodPtr method);
    explicit ScriptingInvocation(const ScriptingMethodRef& method);
    // The class through ScriptingFindClass, then its first method of that name (bases included);
    // the method stays null when either is missing.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

    // The result (boxed for value results), or null for void methods, a null method, an exception
    // (stored in *outException when given, and logged when m_LogException is set) and an argument
    // count that differs from the method's parameter count (not invoked; logged).
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* outException = nullptr);

    ScriptingMethodPtr m_Method;
    // Null for static methods.
    ScriptingObjectPtr m_Object = nullptr;
    ScriptingArguments m_Arguments;
    bool m_LogException = true;
    // The object a logged exception names as its context.
    ScriptingObjectPtr m_LogContext = nullptr;
};
