// Delegate combination and removal, reflection binding checks and closure storage.
#include "Platform/Tarmic/ClassLibrary/Delegates.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    namespace
    {
        // One class for every closure: its instances vary in size and are scanned conservatively,
        // since a lambda's captures have no declaration table.
        struct ClosureTag {};

        // Flattens a delegate into its single handlers, in list order. A null `delegates` array
        // marks a single delegate, which is then its own only entry. Combine and Remove build
        // chains from these flat lists, so a chain's entries are single delegates and not nested
        // chains. `d` must not be null.
        std::vector<System::Delegate*> InvocationList(System::Delegate* d)
        {
            std::vector<System::Delegate*> list;
            System::MulticastDelegate* multi = static_cast<System::MulticastDelegate*>(d);
            if (multi->delegates == nullptr)
                list.push_back(d);
            else
                for (uint32_t i = 0; i < multi->delegates->m_Length; ++i)
                    list.push_back(multi->delegates->Data()[i]);
            return list;
        }

        // Compares by identity, so two delegates made separately over the same target and entry
        // count as the same handler. `delegates` is not compared, which makes the answer
        // meaningful only for single entries taken from InvocationList.
        bool SameTarget(const System::Delegate* a, const System::Delegate* b)
        {
            return a->m_Class == b->m_Class && a->m_target == b->m_target && a->method_ptr == b->method_ptr &&
                a->invoke_impl == b->invoke_impl && a->m_kind == b->m_kind;
        }

        // A new delegate of the class with the given invocation list (two or more entries). Its
        // own words repeat the last entry's, as a single-target view of the chain.
        System::Delegate* MakeMulticast(TarmicClass* klass, const std::vector<System::Delegate*>& list)
        {
            System::MulticastDelegate* result = static_cast<System::MulticastDelegate*>(ObjectNew(klass));
            Array<System::Delegate*>* items = Array<System::Delegate*>::New(static_cast<uint32_t>(list.size()));
            for (size_t i = 0; i < list.size(); ++i)
                items->Data()[i] = list[i];
            // The list must not be empty, as back() has no meaning then. Combine and Remove pass
            // at least two entries.
            const System::Delegate* last = list.back();
            result->m_target = last->m_target;
            result->method_ptr = last->method_ptr;
            result->invoke_impl = last->invoke_impl;
            result->m_kind = last->m_kind;
            result->delegates = items;
            return result;
        }
    }

    template<>
    struct ClassRecipe<ClosureTag>
    {
        static TarmicClass* Build(TarmicClassSlot* slot)
        {
            // The declared size covers the object header alone; NewClosure passes the real size of
            // each instance to the allocator.
            ClassBuilder b(slot, "Tarmic", "<Closure>", kTypeSealed, kClassScanConservatively, sizeof(TarmicObject), alignof(TarmicObject));
            b.SetParent(&g_ClassSlot<TarmicObject>);
            return b.Finish();
        }
    };

    namespace
    {
        // Null until SetBoundObjectClass is called. Until then TargetIsDetached answers false, so
        // no handler is remembered or skipped.
        std::atomic<TarmicClass*> s_BoundObjectClass{nullptr};

        // Handlers remembered by their target and entry: a delegate made again for the same
        // subscription (Combine copies, a second `+=`) is the same handler. Each entry keeps a weak
        // handle of its target: once the target is collected the handle reads null, so an object
        // that later takes the same address is not taken for it.
        struct FaultedHandlers
        {
            std::mutex lock;
            // The value is a weak GC handle, and 0 marks an entry that NoteHandlerFault has just
            // inserted. Lookups and changes are made with `lock` held.
            std::map<std::pair<const TarmicObject*, const void*>, uint32_t> handlers;
        };

        FaultedHandlers& Faulted()
        {
            // Allocated once and never deleted, so a thread still running while the process shuts
            // down doesn't find a destroyed map or mutex.
            static FaultedHandlers* faulted = new FaultedHandlers();
            return *faulted;
        }

        // The method record names a bound method (the uniform entry is shared by a signature);
        // the entry names a typed one.
        std::pair<const TarmicObject*, const void*> HandlerKey(const System::Delegate* single)
        {
            return { single->m_target, single->method_ptr != nullptr ? single->method_ptr : single->invoke_impl };
        }

        // True for a delegate whose target is a bound object with a null m_CachedPtr. A null
        // target and a delegate of m_kind 1 are ruled out before the class test, and the cast to
        // TarmicBoundObject is reached only once that test has passed.
        bool TargetIsDetached(const System::Delegate* single)
        {
            const TarmicObject* target = single->m_target;
            TarmicClass* bound = s_BoundObjectClass.load(std::memory_order_acquire);
            return target != nullptr && bound != nullptr && single->m_kind != 1 && ObjectIsInstanceOf(target, bound) &&
                static_cast<const TarmicBoundObject*>(target)->m_CachedPtr == nullptr;
        }
    }

    void SetBoundObjectClass(TarmicClass* klass)
    {
        s_BoundObjectClass.store(klass, std::memory_order_release);
    }

    namespace Internal
    {
        // Set at the first recorded fault and left set when IsSkippedDetachedHandler erases an
        // entry, so true means that a fault was noted at some time, not that the map has entries
        // now.
        std::atomic<bool> g_AnyDetachedHandlerFaulted{false};

        // Answers whether this handler has already faulted with its target detached. The detached
        // test runs first, so handlers with live targets never take the lock.
        bool IsSkippedDetachedHandler(const System::Delegate* single)
        {
            if (!TargetIsDetached(single))
                return false;
            std::lock_guard<std::mutex> lock(Faulted().lock);
            const auto found = Faulted().handlers.find(HandlerKey(single));
            if (found == Faulted().handlers.end())
                return false;
            // A matching key is not enough, since the address may have been reused. The entry
            // counts only if its weak handle still resolves to this very target.
            if (GCHandleGetTarget(found->second) == single->m_target)
                return true;
            // The entry belongs to a collected object. Its handle is freed before the erase, which
            // invalidates `found`.
            GCHandleFree(found->second);
            Faulted().handlers.erase(found);
            return false;
        }

        // Records a fault only when the target is detached; a fault in a handler with a live
        // target leaves no trace, and that handler is not skipped later.
        void NoteHandlerFault(const System::Delegate* single)
        {
            if (!TargetIsDetached(single))
                return;
            std::lock_guard<std::mutex> lock(Faulted().lock);
            // operator[] inserts 0 for a new key. An existing handle is replaced rather than kept,
            // since it may refer to a collected object that had the same address; freeing it first
            // keeps handles from leaking.
            uint32_t& handle = Faulted().handlers[HandlerKey(single)];
            if (handle != 0)
                GCHandleFree(handle);
            handle = GCHandleNew(single->m_target, kGCHandleWeak);
            // Relaxed order is enough because the flag publishes no data: the map is read under
            // its own mutex.
            g_AnyDetachedHandlerFaulted.store(true, std::memory_order_relaxed);
        }
    }

    // Allocates the object header plus `captureSize` bytes and returns the start of the object,
    // not of the captures. A failed allocation raises OutOfMemoryException, so callers never
    // receive null.
    void* NewClosure(size_t captureSize)
    {
        TarmicObject* closure = Internal::AllocateObject(ClassOf<ClosureTag>(), kObjectHeaderSize + captureSize);
        if (closure == nullptr)
            RaiseByName(GetCoreLibrary(), "System", "OutOfMemoryException", "A closure could not be allocated.");
        return closure;
    }

    void CheckDelegateBinding(const TarmicMethod* method, const void* signature)
    {
        if (method == nullptr)
            RaiseArgumentNull("method");
        // Signatures are compared by address, not by content, so the caller must pass the same
        // pointer that the method record holds. A method without a direct entry is refused with
        // the same message.
        if (method->m_Signature != signature || method->m_Direct == nullptr)
            RaiseArgument("Cannot bind to the target method because its signature differs from that of the delegate type.");
    }

    namespace
    {
        bool IsReferenceCode(TarmicTypeCode code)
        {
            return code == kTarmicTypeString || code == kTarmicTypeClass || code == kTarmicTypeObject ||
                code == kTarmicTypeSZArray || code == kTarmicTypeArray;
        }

        // The looser comparison behind CheckWidenedBinding. Any reference type agrees with any
        // other, so a String parameter agrees with Object. Other types must match in both type
        // code and class, which keeps two value types with the same code apart. Two null types
        // agree; one null does not.
        bool AgreesWidened(const TarmicType* actual, const TarmicType* wanted)
        {
            if (actual == nullptr || wanted == nullptr)
                return actual == wanted;
            if (IsReferenceCode(wanted->m_Code))
                return IsReferenceCode(actual->m_Code);
            return actual->m_Code == wanted->m_Code && TypeGetClass(actual) == TypeGetClass(wanted);
        }
    }

    void CheckWidenedBinding(const TarmicMethod* method, const TarmicType* result, std::initializer_list<const TarmicType*> parameters)
    {
        if (method == nullptr)
            RaiseArgumentNull("method");
        // A count mismatch clears `agrees` here, and the loop below then stops before its first
        // read, so m_Params is never indexed past its end.
        bool agrees = method->m_Invoker != nullptr && method->m_Params.size() == parameters.size();
        // A void result agrees only with void: a delegate returning nothing can't bind a method
        // that returns a value, nor the other way round.
        agrees = agrees && (result->m_Code == kTarmicTypeVoid ? method->m_ReturnType->m_Code == kTarmicTypeVoid
                                                                : AgreesWidened(method->m_ReturnType, result));
        size_t index = 0;
        for (const TarmicType* wanted : parameters)
        {
            if (!agrees)
                break;
            agrees = AgreesWidened(method->m_Params[index++], wanted);
        }
        if (!agrees)
            RaiseArgument("Cannot bind to the target method because its signature differs from that of the delegate type.");
    }

    namespace
    {
        // Shared by the worker and the result: whoever lets go last frees it. It holds no script
        // pointer, only the strong handle that keeps the result alive until the worker is done.
        struct AsyncWaitState
        {
            std::mutex mutex;
            std::condition_variable completedSignal;
            // Read and written under `mutex`. The worker sets it after storing call_exception, so
            // whoever sees true can also read the exception.
            bool completed = false;
            // Starts at two, one share for the worker and one for the AsyncResult. The result's
            // share is given up by WaitAsyncCall or, if that is never called, by Finalize.
            std::atomic<int> holders{2};
            uint32_t resultHandle = 0;
            void (*run)(System::AsyncResult*) = nullptr;
        };

        void ReleaseWaitState(AsyncWaitState* state)
        {
            // fetch_sub returns the count before the subtraction, so 1 means this was the last
            // share. The acquire-release order makes the other holder's writes complete before the
            // delete.
            if (state->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete state;
        }

        // The worker's body. It runs the call, publishes completion, invokes the callback and only
        // then lets go of the result and the state.
        void RunAsyncCall(void* userData)
        {
            AsyncWaitState* state = static_cast<AsyncWaitState*>(userData);
            System::AsyncResult* result = static_cast<System::AsyncResult*>(GCHandleGetTarget(state->resultHandle));
            // A script exception is stored instead of escaping the thread; WaitAsyncCall raises it
            // on the caller's thread.
            result->call_exception = CatchAtBoundary([&]() { state->run(result); });
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->completed = true;
            }
            state->completedSignal.notify_all();
            // Runs after completion is signalled, so a callback that calls EndInvoke returns from
            // the wait at once instead of deadlocking on its own thread. A failure in the callback
            // is reported here and not put in call_exception, which a waiter may already have
            // read.
            if (result->async_callback != nullptr)
            {
                TarmicObject* failure = CatchAtBoundary([&]() { result->async_callback->Invoke(result); });
                if (failure != nullptr)
                    ReportUnhandledException(failure);
            }
            // Freed only after the last use of `result`, which may be collected from here on.
            // Releasing the state comes last because it may delete the memory that holds the
            // handle.
            GCHandleFree(state->resultHandle);
            ReleaseWaitState(state);
        }
    }

    void StartAsyncCall(System::AsyncResult* result, void (*run)(System::AsyncResult* result))
    {
        AsyncWaitState* state = new AsyncWaitState();
        state->run = run;
        // The handle, `run` and wait_state are all set before the thread starts, since the worker
        // reads the first two at once and may finish before this method returns.
        state->resultHandle = GCHandleNew(result, kGCHandleStrong);
        result->wait_state = state;
        try
        {
            std::thread([state]() { RunOnAttachedThread(&RunAsyncCall, state); }).detach();
        }
        catch (const std::system_error&)
        {
            // No worker exists, so the state is deleted outright, although it still counts two
            // holders. Clearing wait_state keeps Finalize from releasing it again.
            result->wait_state = nullptr;
            GCHandleFree(state->resultHandle);
            delete state;
            RaiseInvalidOperation("The asynchronous call could not start a thread.");
        }
    }

    void WaitAsyncCall(System::Delegate* owner, System::AsyncResult* result)
    {
        if (result == nullptr)
            RaiseArgumentNull("result");
        // Compared by identity: an equal delegate that is another object is refused.
        if (result->async_delegate != owner)
            RaiseArgument("The IAsyncResult object provided does not match this delegate.");
        if (result->endinvoke_called)
            RaiseInvalidOperation("EndInvoke can only be called once for each asynchronous operation.");
        // Set before the wait and the raise below, so a call that ends in the stored exception has
        // still used up the one permitted EndInvoke.
        result->endinvoke_called = true;
        AsyncWaitState* state = static_cast<AsyncWaitState*>(result->wait_state);
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            // The predicate covers a worker that finished before the wait began, as well as
            // spurious wake-ups.
            state->completedSignal.wait(lock, [state]() { return state->completed; });
        }
        // The result gives up its share here. With wait_state null, get_IsCompleted answers from
        // `completed` and Finalize has nothing left to release.
        result->wait_state = nullptr;
        result->completed = true;
        ReleaseWaitState(state);
        // Raised only after the state has been released, so a failed call doesn't leak it.
        if (result->call_exception != nullptr)
            Raise(result->call_exception);
    }

    void RaiseCannotMarshal(const TarmicClass* klass)
    {
        const std::string message = "Cannot marshal type '" + ClassGetFullName(klass) + "'.";
        RaiseNotSupported(message.c_str());
    }

    namespace Internal
    {
        void RegisterDelegateClasses(const char* image)
        {
            RegisterClass(image, &g_ClassSlot<System::AsyncResult>);
            RegisterClass(image, &g_ClassSlot<System::AsyncCallback>);
            RegisterClass(image, &g_ClassSlot<System::Delegate>);
            RegisterClass(image, &g_ClassSlot<System::MulticastDelegate>);
            RegisterClass(image, &g_ClassSlot<System::Action>);
            // Instances over System.Object first: they make the generic definitions, and reference
            // instances closed at run time share their bodies.
            RegisterClass(image, &g_ClassSlot<System::Action1<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<System::Action1>>);
            RegisterClass(image, &g_ClassSlot<System::Action2<TarmicObject*, TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<System::Action2>>);
            RegisterClass(image, &g_ClassSlot<System::Func1<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<System::Func1>>);
            RegisterClass(image, &g_ClassSlot<System::Func2<TarmicObject*, TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<System::Func2>>);
            RegisterClass(image, &g_ClassSlot<System::Comparison<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<System::Comparison>>);
            RegisterClass(image, &g_ClassSlot<System::Predicate<TarmicObject*>>);
            RegisterClass(image, &g_ClassSlot<OpenGeneric<System::Predicate>>);
        }
    }
}

namespace System
{
    // While the state is attached, its flag is the one to trust and is read under its mutex. After
    // WaitAsyncCall has detached it, the result's own field answers.
    bool AsyncResult::get_IsCompleted()
    {
        Tarmic::AsyncWaitState* state = static_cast<Tarmic::AsyncWaitState*>(wait_state);
        if (state == nullptr)
            return completed;
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->completed;
    }

    // Gives up the result's share when WaitAsyncCall never did. The worker's strong handle keeps
    // the result alive until the call is over, but the worker may still be about to release its
    // own share, so the holder count decides which side deletes the state.
    void AsyncResult::Finalize()
    {
        Tarmic::AsyncWaitState* state = static_cast<Tarmic::AsyncWaitState*>(wait_state);
        wait_state = nullptr;
        if (state != nullptr)
            Tarmic::ReleaseWaitState(state);
    }

    // Requires the same class, then compares the flattened lists pair by pair. Order matters: [a,
    // b] does not equal [b, a]. A null argument gives false.
    bool Delegate::EqualsObject(TarmicObject* other)
    {
        if (other == nullptr || other->m_Class != m_Class)
            return false;
        std::vector<Delegate*> mine = Tarmic::InvocationList(this);
        std::vector<Delegate*> theirs = Tarmic::InvocationList(static_cast<Delegate*>(other));
        if (mine.size() != theirs.size())
            return false;
        for (size_t i = 0; i < mine.size(); ++i)
            if (!Tarmic::SameTarget(mine[i], theirs[i]))
                return false;
        return true;
    }

    // Joins the two lists into a new delegate and leaves both inputs unchanged: [a, b] with [c]
    // gives [a, b, c]. Duplicates are kept, so combining a with itself gives [a, a]. When one side
    // is null, the other is returned as it is, without a copy.
    Delegate* Delegate::Combine(Delegate* a, Delegate* b)
    {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        if (a->m_Class != b->m_Class)
            Tarmic::RaiseArgument("Delegates must be of the same type.");
        std::vector<Delegate*> list = Tarmic::InvocationList(a);
        std::vector<Delegate*> more = Tarmic::InvocationList(b);
        list.insert(list.end(), more.begin(), more.end());
        return Tarmic::MakeMulticast(a->m_Class, list);
    }

    // Removes the last run of entries in `source` that matches the whole list of `value`, and at
    // most one such run. The source itself is never changed; when nothing matches, the same object
    // is returned.
    Delegate* Delegate::Remove(Delegate* source, Delegate* value)
    {
        if (source == nullptr)
            return nullptr;
        if (value == nullptr)
            return source;
        if (source->m_Class != value->m_Class)
            Tarmic::RaiseArgument("Delegates must be of the same type.");
        std::vector<Delegate*> list = Tarmic::InvocationList(source);
        std::vector<Delegate*> removed = Tarmic::InvocationList(value);
        // Also keeps the unsigned subtraction in the loop below from wrapping.
        if (removed.size() > list.size())
            return source;
        // Tries start positions from the end down to 0; testing before the decrement lets the
        // unsigned counter stop there. Removing [b, a] from [a, b, a, b] fails at 2, matches at 1
        // and leaves [a, b].
        for (size_t start = list.size() - removed.size() + 1; start-- > 0;)
        {
            bool match = true;
            for (size_t i = 0; i < removed.size() && match; ++i)
                match = Tarmic::SameTarget(list[start + i], removed[i]);
            if (!match)
                continue;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(start), list.begin() + static_cast<std::ptrdiff_t>(start + removed.size()));
            if (list.empty())
                return nullptr;
            // A single survivor is returned as the existing delegate, since MakeMulticast is meant
            // for two or more entries.
            if (list.size() == 1)
                return list[0];
            return Tarmic::MakeMulticast(source->m_Class, list);
        }
        return source;
    }
}

TARMIC_DEFINE_TABLE(System::Delegate)
TARMIC_DEFINE_TABLE(System::MulticastDelegate)
TARMIC_DEFINE_TABLE(System::AsyncResult)
TARMIC_DEFINE_TABLE(System::AsyncCallback)
TARMIC_DEFINE_TABLE(System::Action)
