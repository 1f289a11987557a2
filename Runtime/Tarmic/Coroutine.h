// A script behaviour's coroutine: the record of one running enumerator, how it is stepped, what
// its yielded values wait for, and how it is stopped and released.
#pragma once

#include <cstdint>

#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Tarmic/ScriptingTypes.h"

class AsyncOperation;
class Object;
class TarmicBehaviour;

// A method reference as the record keeps it: no member initializers, so the constructor can
// clear the handle alone.
struct CoroutineMethodRef
{
    ScriptingMethodPtr method;
    uint8_t flags;

    ScriptingMethodRef Ref() const
    {
        ScriptingMethodRef ref;
        ref.method = method;
        ref.flags = flags;
        return ref;
    }
    void Set(const ScriptingMethodRef& ref)
    {
        method = ref.method;
        flags = ref.flags;
    }
};

struct Coroutine
{
    // Clears the links, the three method handles and the done flag, nothing else: the start sets
    // every other field before the record is used.
    Coroutine();

    void SetMoveNextMethod(const ScriptingMethodRef& method) { m_MoveNext.Set(method); }
    void SetCurrentMethod(const ScriptingMethodRef& method) { m_Current.Set(method); }
    bool IsInList() const { return m_ListNode.IsInList(); }

    // Position in the owner's list, in start order.
    ListNode<Coroutine> m_ListNode;
    ScriptingObjectPtr m_Enumerator;
    ScriptingGCHandle m_EnumeratorHandle;
    // Empty when started from an enumerator; stop-by-name compares its name.
    CoroutineMethodRef m_StartMethod;
    CoroutineMethodRef m_MoveNext;
    CoroutineMethodRef m_Current;
    // Null once stopped.
    TarmicBehaviour* m_Behaviour;
    // The start while it runs the first step, each pending continuation, each temporary use.
    int32_t m_RefCount;
    // A script Coroutine object refers to the record: a finished record waits for its finalizer.
    int32_t m_HeldByScript;
    bool m_Done;
    Coroutine* m_Waiter;
    Coroutine* m_WaitingFor;
    AsyncOperation* m_AsyncOperation;
};

typedef List<Coroutine> CoroutineList;

// Starts the enumerator on the behaviour and runs its first step. Null when it cannot start or
// ended (or was stopped) during that step.
Coroutine* StartCoroutineCore(TarmicBehaviour& behaviour, ScriptingObjectPtr enumerator, const ScriptingMethodRef& startMethod);
// The method found by name (instance methods, bases included) called with the argument (may be
// null); a returned enumerator runs as a coroutine.
Coroutine* StartCoroutineByName(TarmicBehaviour& behaviour, const char* methodName, ScriptingObjectPtr argument);
Coroutine* StartCoroutineFromEnumerator(TarmicBehaviour& behaviour, ScriptingObjectPtr enumerator);
// A script Coroutine object for the record (which it then holds); null for none.
ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine);
// Starts result as a coroutine when the method's declared return type is IEnumerator.
Coroutine* TryStartCoroutineFromResult(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, ScriptingObjectPtr result);

void StopCoroutineByName(TarmicBehaviour& behaviour, const char* methodName);
void StopCoroutineByRecord(TarmicBehaviour& behaviour, Coroutine* coroutine);
void StopCoroutineByEnumerator(TarmicBehaviour& behaviour, ScriptingObjectPtr enumerator);
void StopAllCoroutines(TarmicBehaviour& behaviour);

// The continuation every wait ends in; owner is the object the wait was queued for.
void ContinueCoroutine(Object* owner, void* coroutine);
// Drops one reference; the last frees the record unless a script object holds it.
void ReleaseCoroutine(void* coroutine);
// The script Coroutine object's finalizer.
void ReleaseCoroutineFromScript(Coroutine* coroutine);

// From the runtime's start to its shutdown, queued resumptions continue and release their
// coroutines; outside it they are dropped.
void InstallCoroutineHooks();
void RemoveCoroutineHooks();

