// One call of a script method from native code: the method, its target and arguments, the object a
// logged exception names, and whether that exception is logged at all.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicInvoke.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class Object;

// A call without arguments.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method);
    explicit ScriptingInvocationNoArgs(const ScriptingMethodRef& method) : m_Method(method) {}
    // The class through ScriptingFindClass, then its first method of that name with any parameter
    // count, bases included; the method stays null when either is missing.
    ScriptingInvocationNoArgs(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
    // The same search on a given class.
    ScriptingInvocationNoArgs(ScriptingClassPtr klass, const char* methodName);
    virtual ~ScriptingInvocationNoArgs() = default;

    // The result (boxed for value results), or null for void methods, a null method, a method
    // that takes parameters (refused and logged) and an exception. The exception is kept in m_LastException, stored in *outException (cleared first)
    // when given, and logged with the context instance ID when m_LogException is set.
    virtual ScriptingObjectPtr Invoke(ScriptingObjectPtr* outException)
    {
        void* none[1];
        if (!Settled(0)) [[unlikely]]
            return InvokeFull(outException);
        return InvokeSettled(none, outException);
    }
    // Whether the call may be made: without arguments, only to a method that takes none.
    virtual bool Check() const;

    // Invoke with the exception discarded (it is still logged when logging is on).
    ScriptingObjectPtr Invoke() { return Invoke(nullptr); }
    // Invokes only when Check passes; null otherwise.
    ScriptingObjectPtr InvokeIfValid(ScriptingObjectPtr* outException = nullptr);
    // The boolean inside the boxed result; false for an exception or a result that is no boolean.
    bool InvokeReturningBool();

    ScriptingMethodRef m_Method;
    // Null for static methods.
    ScriptingObjectPtr m_Object = nullptr;
    // The instance ID a logged exception names as its context; 0 for none.
    int32_t m_LogContextInstanceID = 0;
    bool m_LogException = true;
    ScriptingObjectPtr m_LastException = nullptr;

protected:
    // True for the common call, which the inline invoke makes itself: a void instance method of a
    // reference type taking `argumentCount` parameters, on a target. Its class settled that shape,
    // so nothing is left to check. Every other call takes the full invoke, which makes the checks
    // in their order and logs what it refuses.
    bool Settled(int32_t argumentCount) const
    {
        return m_Method.method != nullptr && m_Method.method->m_VoidInstanceParamCount == argumentCount && m_Object != nullptr;
    }
    // A settled call: the same exception slots, log and null result as the full invoke.
    ScriptingObjectPtr InvokeSettled(void** args, ScriptingObjectPtr* outException)
    {
        if (outException != nullptr)
            *outException = nullptr;
        // Records are mostly made for one call, their last exception still null from construction:
        // a test then costs less than a store on a path that is all stores.
        if (m_LastException != nullptr)
            m_LastException = nullptr;
        TarmicObject* raised = Tarmic::Internal::InvokeSettledVoid(m_Method.method, m_Object, args);
        if (raised == nullptr) [[likely]]
            return nullptr;
        return Finish(nullptr, ToScriptingObject(raised), outException);
    }

    // Steps 3 and 4 of every invoke: keep, log and hand back the exception, or pass the result on.
    ScriptingObjectPtr Finish(ScriptingObjectPtr result, ScriptingObjectPtr exception, ScriptingObjectPtr* outException)
    {
        m_LastException = exception;
        if (outException != nullptr)
            *outException = exception;
        if (exception == nullptr) [[likely]]
            return result;
        return FinishRaised(exception);
    }

private:
    // Logs the exception when logging is on; the result is null.
    ScriptingObjectPtr FinishRaised(ScriptingObjectPtr exception);
    // Invoke with every check, for any method.
    ScriptingObjectPtr InvokeFull(ScriptingObjectPtr* outException);
};

// A call with up to ten collected arguments.
class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodPtr method);
    explicit ScriptingInvocation(const ScriptingMethodRef& method) : ScriptingInvocationNoArgs(method) {}
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);

    // With the collected argument pointers. With convert the runtime converts script objects to
    // the parameter types itself. An argument count that differs from the method's parameter count
    // is refused (logged, nothing invoked): the runtime would read argument slots nobody set.
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* outException, bool convert)
    {
        if (convert || !Settled(m_Arguments.m_Count)) [[unlikely]]
            return InvokeFull(outException, convert);
        return InvokeSettled(m_Arguments.m_Arguments, outException);
    }
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* outException) override { return Invoke(outException, false); }
    using ScriptingInvocationNoArgs::Invoke;
    // The parameter count equals the argument count.
    bool Check() const override;
    // Drops surplus arguments: the count becomes the smaller of it and the parameter count.
    void TrimArguments();

    ScriptingArguments m_Arguments;

private:
    // Invoke with every check, for any method and either argument mode.
    ScriptingObjectPtr InvokeFull(ScriptingObjectPtr* outException, bool convert);
};

// Calls a method of a native object's script object with logging on and the object as context:
// surplus arguments are trimmed, the call is made only when the counts then agree. True when no
// exception was raised. For Awake, OnEnable, OnDisable, OnDestroy and calls by name.
bool CallMethodGuarded(const ScriptingMethodRef& method, Object& target, ScriptingArguments* arguments = nullptr);

// A static call with one argument, the native object's script object (made on demand). For the
// camera's pre-cull, pre-render and post-render notifications.
ScriptingObjectPtr InvokeWithNativeObject(const ScriptingMethodRef& method, Object* nativeObject);
