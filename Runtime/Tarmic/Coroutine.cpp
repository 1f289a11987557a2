// Coroutine records: start, one step, what each yielded value waits for, continuation, release
// and the four stops.
#include "Runtime/Tarmic/Coroutine.h"

#include <cstring>

#include "Platform/Tarmic/TarmicLayout.h"
#include "Runtime/Core/DelayedCalls/CoroutineResumption.h"
#include "Runtime/Core/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Network/WWWWait.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicBehaviourMessages.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // Between the runtime's start and its shutdown. Resumptions still queued in the delayed calls
    // after the shutdown are dropped: their records went with the runtime.
    bool s_ResumptionsLive = false;

    // Steps script enumerators as coroutines and keeps each record alive by counting references. A
    // start links a record into its behaviour's list and calls Run; Run calls MoveNext, and when
    // there is more, ProcessCurrent reads Current and arranges the next wait. Each wait holds one
    // reference and comes back through ContinueCoroutine, while its cleanup gives that reference
    // up through ReleaseCoroutine. The stops cancel queued resumptions first and then call Stop,
    // which undoes the other waits. A record ends with its last reference, but its memory stays
    // while a script object holds it.
    void ResumeQueued(Object* behaviour, void* coroutine)
    {
        if (s_ResumptionsLive)
            ContinueCoroutine(behaviour, coroutine);
    }

    void ReleaseQueued(void* coroutine)
    {
        if (s_ResumptionsLive)
            ReleaseCoroutine(coroutine);
    }

    // Null while there is no scripting manager; callers then start nothing, wrap nothing, or treat
    // a yielded value as a plain next-frame wait.
    const CommonScriptingClasses* CommonClasses()
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    // Yield instructions keep their one value in their first field, right after the header.
    template<class T>
    T FirstField(ScriptingObjectPtr object)
    {
        // T must have the exact size and type of the script field, as the bytes are copied
        // unchecked: float for a wait in seconds, a native pointer for a coroutine, request or
        // operation.
        T value;
        std::memcpy(&value, reinterpret_cast<const char*>(object) + Tarmic::kObjectHeaderSize, sizeof(T));
        return value;
    }

    void SetFirstField(ScriptingObjectPtr object, void* value)
    {
        std::memcpy(reinterpret_cast<char*>(object) + Tarmic::kObjectHeaderSize, &value, sizeof(value));
    }

    // A common class that was not found is null and matches nothing, so its yield instruction
    // falls through to the later checks.
    bool ClassDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
    {
        return base != nullptr && ScriptingClassIsSubclassOf(klass, base);
    }

    // Gives 0 once Stop has cleared the behaviour, so code that needs the ID for cancelling must
    // read it before that.
    int32_t OwnerID(const Coroutine& coroutine)
    {
        return coroutine.m_Behaviour != nullptr ? coroutine.m_Behaviour->GetInstanceID() : 0;
    }

    // The queue gets its own reference, which ReleaseQueued gives back. It is counted before the
    // call is queued, so the record cannot go while a resumption points at it.
    void QueueContinue(Coroutine& coroutine, CoroutineWait wait, float seconds)
    {
        DelayedCallManager* calls = GetDelayedCallManagerPtr();
        ++coroutine.m_RefCount;
        if (calls == nullptr)
        {
            // With nothing to resume it, the coroutine gives the new reference straight back and
            // ends when its caller lets go.
            ReleaseCoroutine(&coroutine);
            return;
        }
        QueueCoroutineResumption(*calls, OwnerID(coroutine), &coroutine, wait, seconds, &ResumeQueued, &ReleaseQueued);
    }

    // Run and ProcessCurrent call each other: yielding a finished coroutine takes the next step at
    // once, one level deeper on the stack.
    void Run(Coroutine& coroutine);

    void OperationDone(Object* owner, void* coroutine)
    {
        ContinueCoroutine(owner, coroutine);
    }

    // The waiting reference goes whether the operation completed or was cancelled.
    void OperationCleanup(void* coroutine, bool)
    {
        ReleaseCoroutine(coroutine);
    }

    // What the yielded value (Current) waits for.
    void ProcessCurrent(Coroutine& coroutine)
    {
        // Called by Run only after MoveNext returned true and with the behaviour still set. A path
        // that returns without arranging a wait adds no reference, so the coroutine ends when the
        // caller's reference goes.
        ScriptingInvocationNoArgs current(coroutine.m_Current.Ref());
        current.m_Object = coroutine.m_Enumerator;
        current.m_LogContextInstanceID = OwnerID(coroutine);
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr yielded = current.Invoke(&exception);
        if (exception != nullptr)
            return;
        const CommonScriptingClasses* common = CommonClasses();
        // A plain "yield return null" lands here and resumes on the next frame.
        if (yielded == nullptr || common == nullptr)
        {
            QueueContinue(coroutine, kCoroutineWaitNextFrame, 0.0f);
            return;
        }
        ScriptingClassPtr klass = ScriptingObjectGetClass(yielded);
        if (ClassDerivesFrom(klass, common->waitForSeconds))
        {
            QueueContinue(coroutine, kCoroutineWaitForSeconds, FirstField<float>(yielded));
            return;
        }
        if (ClassDerivesFrom(klass, common->waitForFixedUpdate))
        {
            QueueContinue(coroutine, kCoroutineWaitForFixedUpdate, 0.0f);
            return;
        }
        if (ClassDerivesFrom(klass, common->waitForEndOfFrame))
        {
            QueueContinue(coroutine, kCoroutineWaitForEndOfFrame, 0.0f);
            return;
        }
        if (ClassDerivesFrom(klass, common->coroutine))
        {
            Coroutine* other = FirstField<Coroutine*>(yielded);
            // A finished record still exists here because the yielded script object holds it;
            // m_Done tells that nobody will wake a waiter any more, so the next step runs now.
            if (other == nullptr || other->m_Done)
            {
                Run(coroutine);
                return;
            }
            // There is one waiter slot per record. The second coroutine to yield the same one is
            // refused and gets no continuation; the first keeps its wait.
            if (other->m_Waiter != nullptr)
            {
                LogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!", 0,
                    __FILE__, __LINE__, kLog, OwnerID(coroutine));
                return;
            }
            // The waiting reference belongs to the link. Run gives it back when the awaited
            // coroutine finishes, ReleaseCoroutine when it ends in another way, and Stop when the
            // waiter itself is stopped. Both pointers are set and cleared together.
            ++coroutine.m_RefCount;
            other->m_Waiter = &coroutine;
            coroutine.m_WaitingFor = other;
            return;
        }
        if (ClassDerivesFrom(klass, common->www))
        {
            // A script WWW object keeps its native request in its first field.
            iPhoneWWW* request = static_cast<iPhoneWWW*>(FirstField<void*>(yielded));
            if (request != nullptr)
            {
                ++coroutine.m_RefCount;
                // A scheduled wait takes over the reference and releases it through the callback
                // passed here; when scheduling is refused, it is given back on the spot.
                if (!ScheduleWWWWait(*request, OwnerID(coroutine), &coroutine, &ContinueCoroutine, &ReleaseCoroutine))
                    ReleaseCoroutine(&coroutine);
            }
            return;
        }
        if (ClassDerivesFrom(klass, common->asyncOperation))
        {
            AsyncOperation* operation = FirstField<AsyncOperation*>(yielded);
            if (operation != nullptr)
            {
                // A completed operation is not given a callback; the coroutine goes on in the next
                // frame instead.
                if (operation->IsDone())
                {
                    QueueContinue(coroutine, kCoroutineWaitNextFrame, 0.0f);
                    return;
                }
                if (!operation->HasCompletionCallback())
                {
                    // Counted before the callback is set, because OperationCleanup gives this
                    // reference back on completion and on cancellation alike.
                    ++coroutine.m_RefCount;
                    operation->SetCompletionCallback(&OperationDone, &OperationCleanup, &coroutine, OwnerID(coroutine));
                    // The new operation is retained before the old one is released, so the order
                    // holds even if both are the same object. The field starts out null and keeps
                    // its operation until it is replaced, stopped or released.
                    operation->Retain();
                    ReleaseAsyncOperation(coroutine.m_AsyncOperation);
                    coroutine.m_AsyncOperation = operation;
                    return;
                }
                ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be yielded once.",
                    OwnerID(coroutine));
                // The operation has a single callback slot, already taken, so this coroutine goes
                // on after one frame without waiting for the operation.
                QueueContinue(coroutine, kCoroutineWaitNextFrame, 0.0f);
                return;
            }
        }
        // Reached by any other yielded value, such as a number or a string, and by an operation
        // object whose native pointer is null.
        QueueContinue(coroutine, kCoroutineWaitNextFrame, 0.0f);
    }

    void Run(Coroutine& coroutine)
    {
        // Script code in the step may stop this very coroutine and drop every other reference;
        // this one keeps the record valid until MoveNext returns.
        ++coroutine.m_RefCount;
        ScriptingInvocationNoArgs moveNext(coroutine.m_MoveNext.Ref());
        moveNext.m_Object = coroutine.m_Enumerator;
        moveNext.m_LogContextInstanceID = OwnerID(coroutine);
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr result = moveNext.Invoke(&exception);
        // MoveNext returns a boxed bool. An exception or a missing result counts as no more steps.
        const bool more = exception == nullptr && result != nullptr && *static_cast<const bool*>(ScriptingObjectUnbox(result));
        // Read before the release, which may free the record. A count of 1 means only this
        // function's reference was left, so the record must not be touched afterwards; with 2 or
        // more, someone else still holds it.
        const int32_t count = coroutine.m_RefCount;
        ReleaseCoroutine(&coroutine);
        // Everything else let go during the step (it was stopped), or the step raised.
        if (count == 1 || exception != nullptr)
            return;
        if (more)
        {
            // A coroutine stopped during its own step can still be referenced, for example by its
            // start; with no behaviour it must not begin a new wait.
            if (coroutine.m_Behaviour != nullptr)
                ProcessCurrent(coroutine);
            return;
        }
        // A normal finish wakes the waiter. The links are cut before it runs, so the later release
        // of this record cannot drop the waiter's reference a second time.
        if (Coroutine* waiter = coroutine.m_Waiter)
        {
            coroutine.m_Waiter = nullptr;
            waiter->m_WaitingFor = nullptr;
            if (waiter->m_Behaviour != nullptr)
                Run(*waiter);
            // Released only after the step, as this reference keeps the waiter alive through it.
            // If the waiter yields null, its count goes from 1 to 2 with the new wait and back to
            // 1 here.
            ReleaseCoroutine(waiter);
        }
    }

    // Undoes waits on a coroutine, an operation or a web request, but not the resumptions queued
    // by QueueContinue: callers cancel those first. The record may be freed on return, so neither
    // it nor its list node may be used afterwards.
    void Stop(Coroutine& coroutine)
    {
        // Taken now because the web request wait is cancelled by owner ID after m_Behaviour is
        // cleared.
        const int32_t ownerID = OwnerID(coroutine);
        coroutine.m_ListNode.RemoveFromList();
        coroutine.m_Behaviour = nullptr;
        if (Coroutine* awaited = coroutine.m_WaitingFor)
        {
            // The awaited coroutine runs on without a waiter. Clearing its pointer keeps it from
            // waking or releasing this record later.
            awaited->m_Waiter = nullptr;
            coroutine.m_WaitingFor = nullptr;
            ReleaseCoroutine(&coroutine);
        }
        else if (AsyncOperation* operation = coroutine.m_AsyncOperation)
        {
            // Cancelling the completion runs its cleanup, which releases the waiting reference.
            coroutine.m_AsyncOperation = nullptr;
            // Only the local pointer is used from here on. The field was cleared first because the
            // cleanup may free the record, and ReleaseCoroutine would otherwise cancel and release
            // the same operation again.
            operation->CancelCompletionCallback();
            operation->Release();
        }
        // Last: the wait's cleanup releases its reference, which may free the record.
        else if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelCallDelayed(ownerID, &WWWWaitPoll, &WWWWaitMatchesCoroutine, &coroutine);
    }

    // A coroutine started from an enumerator has no start method, so no name matches it.
    bool StartMethodNamed(const Coroutine& coroutine, const char* name)
    {
        const char* startName = coroutine.m_StartMethod.method != nullptr ? ScriptingMethodGetName(coroutine.m_StartMethod.method) : nullptr;
        return startName != nullptr && std::strcmp(startName, name) == 0;
    }

    bool MatchesName(void* userData, void* name)
    {
        return StartMethodNamed(*static_cast<const Coroutine*>(userData), static_cast<const char*>(name));
    }

    // Compares object identity: a second enumerator made by the same method does not match.
    bool MatchesEnumerator(void* userData, void* enumerator)
    {
        return static_cast<const Coroutine*>(userData)->m_Enumerator == enumerator;
    }

    // The memory label must be the one StartCoroutineCore allocates with.
    void FreeRecord(Coroutine* coroutine)
    {
        ORVIX_DELETE(coroutine, kMemTarmic);
    }
}

Coroutine::Coroutine()
{
    m_StartMethod.method = nullptr;
    m_MoveNext.method = nullptr;
    m_Current.method = nullptr;
    m_Done = false;
}

Coroutine* StartCoroutineCore(TarmicBehaviour& behaviour, ScriptingObjectPtr enumerator, const ScriptingMethodRef& startMethod)
{
    const CommonScriptingClasses* common = CommonClasses();
    ScriptingMethodRef moveNext;
    ScriptingMethodRef current;
    if (enumerator != nullptr && common != nullptr)
    {
        // Looks up the enumerator's own implementation of the interface method once; the record
        // keeps it for all later steps.
        if (common->enumeratorMoveNext != nullptr)
            ScriptingObjectGetVirtualMethod(&moveNext.method, enumerator, common->enumeratorMoveNext);
        if (common->enumeratorGetCurrent != nullptr)
            ScriptingObjectGetVirtualMethod(&current.method, enumerator, common->enumeratorGetCurrent);
    }
    if (moveNext.method == nullptr || current.method == nullptr)
    {
        const std::string text = startMethod.method != nullptr ? Format("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(startMethod.method))
                                                               : std::string("Coroutine couldn't be started!");
        LogMessage(text, 0, __FILE__, __LINE__, kLog, behaviour.GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = ORVIX_NEW(Coroutine, kMemTarmic)();
    coroutine->m_Enumerator = enumerator;
    // The handle holds the enumerator for as long as the record has references; ReleaseCoroutine
    // frees it with the last one, even if a script object keeps the record.
    coroutine->m_EnumeratorHandle = ScriptingGCHandleNew(enumerator);
    coroutine->m_StartMethod.Set(startMethod);
    coroutine->SetMoveNextMethod(moveNext);
    coroutine->SetCurrentMethod(current);
    coroutine->m_Behaviour = &behaviour;
    coroutine->m_Waiter = nullptr;
    coroutine->m_WaitingFor = nullptr;
    coroutine->m_AsyncOperation = nullptr;
    // The start's own reference, which keeps the record valid past Run even when the first step
    // finishes or stops the coroutine.
    coroutine->m_RefCount = 1;
    coroutine->m_HeldByScript = 0;
    coroutine->m_ListNode.SetData(coroutine);
    // Linked before the first step, so a stop called from inside that step finds the coroutine.
    behaviour.GetCoroutines().PushBack(coroutine->m_ListNode);
    Run(*coroutine);
    // Read before the release, which may free the record. After a first "yield return null" the
    // count is 2, the start's and the queue's, and the record is returned with 1 left. If the step
    // ended or was stopped, it is 1 and the result is null.
    const int32_t count = coroutine->m_RefCount;
    ReleaseCoroutine(coroutine);
    return count < 2 ? nullptr : coroutine;
}

Coroutine* StartCoroutineByName(TarmicBehaviour& behaviour, const char* methodName, ScriptingObjectPtr argument)
{
    GameObject* owner = behaviour.GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", methodName, behaviour.GetName()),
            behaviour.GetInstanceID());
        return nullptr;
    }
    ScriptingClassPtr klass = behaviour.GetScriptClass();
    const ScriptingMethodRef method = klass != nullptr ? FindMethodInHierarchy(klass, methodName, kScriptingMethodInstanceOnly) : ScriptingMethodRef();
    if (method.method == nullptr)
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started!", methodName), behaviour.GetInstanceID());
        return nullptr;
    }
    ScriptingObjectPtr exception = nullptr;
    // The method is called as an ordinary method whatever it returns. If it yields no enumerator,
    // its body has still run and the result is just null.
    ScriptingObjectPtr result = InvokeWithOptionalArgument(behaviour, method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptException(exception, behaviour.GetInstanceID(), "");
        return nullptr;
    }
    return result != nullptr ? TryStartCoroutineFromResult(behaviour, method, result) : nullptr;
}

Coroutine* StartCoroutineFromEnumerator(TarmicBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    GameObject* owner = behaviour.GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy())
    {
        ErrorStringObject(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", behaviour.GetName()),
            behaviour.GetInstanceID());
        return nullptr;
    }
    // The empty method reference means that stopping by name cannot reach this coroutine, only its
    // enumerator, its record or a stop of all.
    return StartCoroutineCore(behaviour, enumerator, ScriptingMethodRef());
}

ScriptingObjectPtr WrapCoroutine(Coroutine* coroutine)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (coroutine == nullptr || common == nullptr || common->coroutine == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(common->coroutine);
    if (object == nullptr)
        return nullptr;
    // Set only once the object exists: its finalizer clears the mark, and without one a finished
    // record would never be freed.
    coroutine->m_HeldByScript = 1;
    SetFirstField(object, coroutine);
    return object;
}

Coroutine* TryStartCoroutineFromResult(TarmicBehaviour& behaviour, const ScriptingMethodRef& method, ScriptingObjectPtr result)
{
    const CommonScriptingClasses* common = CommonClasses();
    if (common == nullptr || common->iEnumerator == nullptr || method.method == nullptr)
        return nullptr;
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method.method);
    // The declared return type must be IEnumerator itself. A method declared to return object or
    // IEnumerator<T> starts nothing, even if the returned object could be enumerated.
    if (returnType == nullptr || ScriptingClassFromType(returnType) != common->iEnumerator)
        return nullptr;
    return StartCoroutineCore(behaviour, result, method);
}

void ContinueCoroutine(Object* owner, void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    // A stopped record has no behaviour, so a late continuation ends here with an error instead of
    // running script code.
    if (coroutine == nullptr || owner == nullptr || coroutine->m_Behaviour != owner)
    {
        ErrorString("Coroutine continue failure");
        return;
    }
    Run(*coroutine);
}

void ReleaseCoroutine(void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    if (coroutine == nullptr || --coroutine->m_RefCount > 0)
        return;
    coroutine->m_Done = true;
    // A waiter is still linked here only if this coroutine was stopped or raised, since a normal
    // finish has unlinked it in Run. It is released without being resumed, which can end a whole
    // chain of waiting coroutines.
    if (Coroutine* waiter = coroutine->m_Waiter)
    {
        coroutine->m_Waiter = nullptr;
        waiter->m_WaitingFor = nullptr;
        ReleaseCoroutine(waiter);
    }
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        // No reference to give back: the count is already zero, so only the other side's pointer
        // has to go.
        awaited->m_Waiter = nullptr;
        coroutine->m_WaitingFor = nullptr;
    }
    coroutine->m_ListNode.RemoveFromList();
    if (AsyncOperation* operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        operation->CancelCompletionCallback();
        operation->Release();
    }
    ScriptingGCHandleFree(coroutine->m_EnumeratorHandle);
    coroutine->m_EnumeratorHandle = 0;
    coroutine->m_Enumerator = nullptr;
    // A held record stays behind as a finished one with m_Done set, so a script can still yield
    // it; ReleaseCoroutineFromScript frees it later.
    if (!coroutine->m_HeldByScript)
        FreeRecord(coroutine);
}

void ReleaseCoroutineFromScript(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->m_HeldByScript)
        return;
    // Still in use: only the script's hold is dropped, and the last ReleaseCoroutine frees the
    // record.
    if (coroutine->m_RefCount != 0)
    {
        coroutine->m_HeldByScript = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        return;
    }
    FreeRecord(coroutine);
}

void StopCoroutineByName(TarmicBehaviour& behaviour, const char* methodName)
{
    if (methodName == nullptr)
        return;
    // Comes before the list search: cancelling a resumption gives up its reference, which can end
    // a record and unlink it. What the search then finds is in another kind of wait or in the
    // middle of a step.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCoroutineResumptionsMatching(*calls, behaviour.GetInstanceID(), &ResumeQueued, &MatchesName, const_cast<char*>(methodName));
    CoroutineList& list = behaviour.GetCoroutines();
    for (ListNode<Coroutine>* node = list.First(); node != list.End(); node = node->GetNext())
    {
        if (StartMethodNamed(*node->GetData(), methodName))
        {
            Stop(*node->GetData());
            // At most one listed record is stopped. The loop must not go on, as Stop has unlinked
            // the node and may have freed it.
            return;
        }
    }
}

void StopCoroutineByRecord(TarmicBehaviour& behaviour, Coroutine* coroutine)
{
    // Leaves alone another behaviour's coroutine and one already stopped. A finished record still
    // held by a script can pass, but has no link or operation left to undo.
    if (coroutine == nullptr || coroutine->m_Behaviour != &behaviour)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCoroutineResumptions(*calls, behaviour.GetInstanceID(), &ResumeQueued, coroutine);
    Stop(*coroutine);
}

void StopCoroutineByEnumerator(TarmicBehaviour& behaviour, ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        CancelCoroutineResumptionsMatching(*calls, behaviour.GetInstanceID(), &ResumeQueued, &MatchesEnumerator, enumerator);
    CoroutineList& list = behaviour.GetCoroutines();
    for (ListNode<Coroutine>* node = list.First(); node != list.End(); node = node->GetNext())
    {
        if (node->GetData()->m_Enumerator == enumerator)
        {
            Stop(*node->GetData());
            return;
        }
    }
}

void StopAllCoroutines(TarmicBehaviour& behaviour)
{
    CoroutineList& list = behaviour.GetCoroutines();
    if (list.IsEmpty())
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
    {
        // These cancellations can release records and unlink them, so the list may already be
        // shorter, or empty, when the loop starts. The loop ends because Stop takes its node out
        // of the list.
        CancelCoroutineResumptions(*calls, behaviour.GetInstanceID(), &ResumeQueued, nullptr);
        calls->CancelCallDelayed(behaviour.GetInstanceID(), &WWWWaitPoll, nullptr, nullptr);
    }
    // A stop may release a record (its waiting link), so the list is read again after each.
    while (ListNode<Coroutine>* node = list.Front())
        Stop(*node->GetData());
}

// The flag gates the two callbacks QueueContinue hands to the delayed calls, both the resumption
// and the release.
void InstallCoroutineHooks()
{
    s_ResumptionsLive = true;
}

void RemoveCoroutineHooks()
{
    s_ResumptionsLive = false;
}
