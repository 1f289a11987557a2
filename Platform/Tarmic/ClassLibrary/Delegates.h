// Delegates and multicast events: {target, method, entry} plus an invocation list; lambdas keep
// their captures in a collector-scanned closure object, never in native memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <new>
#include <tuple>
#include <type_traits>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace System
{
    struct Delegate : TarmicObject
    {
        TARMIC_CLASS(Delegate, TarmicObject, "System", "Delegate", Tarmic::kTypeAbstract)
        TARMIC_FIELD(TarmicObject*, m_target, Tarmic::kFieldPrivate)
        // The method record (null for lambdas) and the C++ entry the call goes through.
        TARMIC_FIELD(void*, method_ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, invoke_impl, Tarmic::kFieldPrivate)
        // 0: entry(target, args...), 1: entry(args...) for static methods.
        TARMIC_FIELD(int32_t, m_kind, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Target)
        TARMIC_METHOD(Combine)
        TARMIC_METHOD(Remove)
        TARMIC_METHOD_NAMED("Equals", EqualsObject, Tarmic::kOverride)

        TarmicObject* get_Target() { return m_target; }
        const TarmicMethod* GetMethod() const { return static_cast<const TarmicMethod*>(method_ptr); }
        bool EqualsObject(TarmicObject* other);

        // Either side may be null; the result's invocation list is a's then b's. Delegates of
        // different classes raise ArgumentException.
        static Delegate* Combine(Delegate* a, Delegate* b);
        // Removes the last occurrence of value's invocation list; null when nothing is left.
        static Delegate* Remove(Delegate* source, Delegate* value);
    };

    struct MulticastDelegate : Delegate
    {
        TARMIC_CLASS(MulticastDelegate, Delegate, "System", "MulticastDelegate", Tarmic::kTypeAbstract)
        // The invocation list when more than one target is combined; null otherwise.
        TARMIC_FIELD(Tarmic::Array<Delegate*>*, delegates, Tarmic::kFieldPrivate)
    };
}

namespace System
{
    struct AsyncCallback;

    // The handle of a delegate call running on a worker thread: what BeginInvoke returns and
    // EndInvoke takes. The call's arguments and result live in a scanned closure it holds, so they
    // stay alive while the call runs.
    struct AsyncResult : TarmicObject
    {
        TARMIC_CLASS(AsyncResult, TarmicObject, "System.Runtime.Remoting.Messaging", "AsyncResult", Tarmic::kTypeSealed)
        TARMIC_FIELD(TarmicObject*, async_state, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Delegate*, async_delegate, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, call_closure, Tarmic::kFieldPrivate)
        TARMIC_FIELD(AsyncCallback*, async_callback, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, call_exception, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, completed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, endinvoke_called, Tarmic::kFieldPrivate)
        // The native wait state shared with the worker thread.
        TARMIC_FIELD(void*, wait_state, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_AsyncState)
        TARMIC_METHOD(get_IsCompleted)
        TARMIC_METHOD(get_AsyncDelegate)
        TARMIC_FINALIZER(Finalize)

        TarmicObject* get_AsyncState() { return async_state; }
        bool get_IsCompleted();
        Delegate* get_AsyncDelegate() { return async_delegate; }
        // A call that was never ended lets go of its wait state here.
        void Finalize();
    };
}

namespace Tarmic
{
    // Starts `run` (which makes the call recorded in the result's closure) on a new worker thread
    // attached to the collector. When it returns or raises, the result completes and its callback,
    // when set, runs on the worker; an exception the callback raises is reported as unhandled.
    void StartAsyncCall(System::AsyncResult* result, void (*run)(System::AsyncResult* result));
    // Waits for the call begun on `owner` to complete and rethrows the exception it raised. Raises
    // ArgumentNullException for a null result, ArgumentException for a result of another delegate
    // and InvalidOperationException when the call was already ended.
    void WaitAsyncCall(System::Delegate* owner, System::AsyncResult* result);

    // Raises NotSupportedException "Cannot marshal type 'Namespace.Name'.": a delegate with a
    // parameter of that class has no native form.
    [[noreturn]] void RaiseCannotMarshal(const TarmicClass* klass);

    // Storage of a lambda's captures: a script object the collector scans conservatively.
    void* NewClosure(size_t captureSize);

    // Raises ArgumentException unless `method` can be bound by a delegate of this signature.
    void CheckDelegateBinding(const TarmicMethod* method, const void* signature);
    // The same for a binding through the uniform invoker: the result types agree, and each
    // parameter is the delegate's value type, or a reference where the delegate has a reference.
    void CheckWidenedBinding(const TarmicMethod* method, const TarmicType* result, std::initializer_list<const TarmicType*> parameters);

    // The class of the engine's object family (script objects with a native side, laid out as
    // TarmicBoundObject), which the engine's script layer names at its start; null before.
    void SetBoundObjectClass(TarmicClass* klass);

    namespace Internal
    {
        // A handler whose target is an engine object without its native side (destroyed) and that
        // raised once so: its later calls are skipped. Script code that subscribes a component to
        // an event and lets the component be destroyed without unsubscribing would otherwise log
        // the same exception at every raise of the event, for as long as the event lives.
        extern std::atomic<bool> g_AnyDetachedHandlerFaulted;
        bool IsSkippedDetachedHandler(const System::Delegate* single);
        // Called when a handler's call ends by an exception; remembers it when its target is a
        // destroyed engine object.
        void NoteHandlerFault(const System::Delegate* single);

        class HandlerFaultWatch
        {
        public:
            explicit HandlerFaultWatch(const System::Delegate* single) : m_Single(single), m_Uncaught(std::uncaught_exceptions()) {}
            ~HandlerFaultWatch()
            {
                if (std::uncaught_exceptions() > m_Uncaught)
                    NoteHandlerFault(m_Single);
            }
            HandlerFaultWatch(const HandlerFaultWatch&) = delete;
            HandlerFaultWatch& operator=(const HandlerFaultWatch&) = delete;

        private:
            const System::Delegate* m_Single;
            int m_Uncaught;
        };
    }

    // C++ side of a delegate class with Invoke(A...) -> R. Script delegate classes derive from it
    // and declare themselves against System.MulticastDelegate.
    template<class Self, class R, class... A>
    struct TypedDelegate : System::MulticastDelegate
    {
        R Invoke(A... args)
        {
            // An exception from one target ends the chain, as script delegates do.
            Array<System::Delegate*>* list = delegates;
            if (list == nullptr)
                return InvokeSingle(this, args...);
            const uint32_t count = list->m_Length;
            for (uint32_t i = 0; i + 1 < count; ++i)
                InvokeSingle(list->Data()[i], args...);
            return InvokeSingle(list->Data()[count - 1], args...);
        }

        static R InvokeSingle(System::Delegate* single, A... args)
        {
            if (Internal::g_AnyDetachedHandlerFaulted.load(std::memory_order_relaxed) && Internal::IsSkippedDetachedHandler(single)) [[unlikely]]
            {
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return R{};
            }
            Internal::HandlerFaultWatch watch(single);
            // A bound method is entered like any invoked one, so an exception it raises carries it
            // in its stack trace; a lambda has no method to name.
            const TarmicMethod* method = single->GetMethod();
            if (method != nullptr)
            {
                StackFrame frame;
                StackFrameScope scope(frame, method);
                return InvokeEntry(single, args...);
            }
            return InvokeEntry(single, args...);
        }

        static R InvokeEntry(System::Delegate* single, A... args)
        {
            if (single->m_kind == 2)
                return InvokeUniform(single, args...);
            if (single->m_kind == 1)
                return reinterpret_cast<R (*)(A...)>(single->invoke_impl)(args...);
            return reinterpret_cast<R (*)(void*, A...)>(single->invoke_impl)(single->m_target, args...);
        }

        // A delegate over a lambda. Captures must be plain values (script references, numbers):
        // the closure is reclaimed by the collector without running C++ destructors.
        template<class L>
        static Self* FromLambda(L lambda)
        {
            static_assert(std::is_trivially_destructible_v<L>, "lambda captures must be trivially destructible values");
            Self* result = NewInstance();
            void* storage = NewClosure(sizeof(L));
            new (static_cast<char*>(storage) + kObjectHeaderSize) L(lambda);
            result->m_target = static_cast<TarmicObject*>(storage);
            result->invoke_impl = reinterpret_cast<void*>(&ClosureEntry<L>);
            result->m_kind = 0;
            return result;
        }

        // A delegate bound by reflection to (target, method); virtual methods bind to the
        // target's override.
        static Self* FromMethod(TarmicObject* target, const TarmicMethod* method)
        {
            CheckDelegateBinding(method, &g_SignatureTag<R(A...)>);
            Self* result = NewInstance();
            if (!method->IsStatic())
            {
                if (target == nullptr)
                    RaiseArgument("Delegate to an instance method cannot have null 'this'.");
                const TarmicMethod* resolved = ResolveVirtual(target->m_Class, method);
                method = resolved != nullptr ? resolved : method;
            }
            result->m_target = method->IsStatic() ? nullptr : target;
            result->method_ptr = const_cast<TarmicMethod*>(method);
            result->invoke_impl = method->m_Direct;
            result->m_kind = method->IsStatic() ? 1 : 0;
            return result;
        }

        // Like FromMethod, but also binds a method whose reference parameters are narrower than the
        // delegate's (a handler of Player for a delegate of System.Object): the call then goes
        // through the method's uniform invoker, so no entry is ever called through a function type
        // other than its own. The caller checks the arguments' classes before invoking.
        static Self* FromMethodWidened(TarmicObject* target, const TarmicMethod* method)
        {
            if (method != nullptr && method->m_Signature == &g_SignatureTag<R(A...)> && method->m_Direct != nullptr)
                return FromMethod(target, method);
            CheckWidenedBinding(method, TypeOf<R>(), {TypeOf<A>()...});
            Self* result = NewInstance();
            if (!method->IsStatic() && target == nullptr)
                RaiseArgument("Delegate to an instance method cannot have null 'this'.");
            if (!method->IsStatic())
            {
                const TarmicMethod* resolved = ResolveVirtual(target->m_Class, method);
                method = resolved != nullptr ? resolved : method;
            }
            result->m_target = method->IsStatic() ? nullptr : target;
            result->method_ptr = const_cast<TarmicMethod*>(method);
            result->invoke_impl = reinterpret_cast<void*>(method->m_Invoker);
            result->m_kind = 2;
            return result;
        }

        // Asynchronous invoke: the whole chain runs on a worker thread; EndInvoke waits for it and
        // returns its result, or rethrows what it raised.
        System::AsyncResult* BeginInvoke(A... args, System::AsyncCallback* callback, TarmicObject* state)
        {
            System::AsyncResult* result = static_cast<System::AsyncResult*>(ObjectNew(System::AsyncResult::Class()));
            void* storage = NewClosure(sizeof(PendingCall));
            new (static_cast<char*>(storage) + kObjectHeaderSize) PendingCall{static_cast<Self*>(this), std::tuple<A...>(args...), {}};
            result->async_state = state;
            result->async_delegate = this;
            result->async_callback = callback;
            result->call_closure = static_cast<TarmicObject*>(storage);
            StartAsyncCall(result, &RunPendingCall);
            return result;
        }

        R EndInvoke(System::AsyncResult* result)
        {
            WaitAsyncCall(this, result);
            if constexpr (!std::is_void_v<R>)
                return Pending(result).result;
        }

        static Self* Combine(Self* a, Self* b) { return static_cast<Self*>(System::Delegate::Combine(a, b)); }
        static Self* Remove(Self* a, Self* b) { return static_cast<Self*>(System::Delegate::Remove(a, b)); }

    private:
        struct NoResult {};
        struct PendingCall
        {
            Self* target;
            std::tuple<A...> args;
            std::conditional_t<std::is_void_v<R>, NoResult, R> result;
        };
        static_assert(std::is_trivially_destructible_v<PendingCall>, "asynchronous calls take plain values (script references, numbers)");

        static PendingCall& Pending(System::AsyncResult* result)
        {
            return *reinterpret_cast<PendingCall*>(reinterpret_cast<char*>(result->call_closure) + kObjectHeaderSize);
        }

        static void RunPendingCall(System::AsyncResult* result)
        {
            PendingCall& call = Pending(result);
            if constexpr (std::is_void_v<R>)
                std::apply([&](A... args) { call.target->Invoke(args...); }, call.args);
            else
                call.result = std::apply([&](A... args) { return call.target->Invoke(args...); }, call.args);
        }

        static Self* NewInstance()
        {
            Self* result = static_cast<Self*>(ObjectNew(Self::Class()));
            if (result == nullptr)
                RaiseByName(GetCoreLibrary(), "System", "OutOfMemoryException", "A delegate could not be allocated.");
            return result;
        }

        template<class T>
        static void* ArgumentWord(T& value)
        {
            if constexpr (TypeTraits<T>::kIsReference)
                return static_cast<void*>(value);
            else
                return static_cast<void*>(&value);
        }

        static R InvokeUniform(System::Delegate* single, A... args)
        {
            const TarmicMethod* method = single->GetMethod();
            void* words[sizeof...(A) + 1] = {ArgumentWord(args)..., nullptr};
            if constexpr (std::is_void_v<R>)
            {
                method->m_Invoker(method, single->m_target, words, nullptr);
            }
            else
            {
                R result{};
                method->m_Invoker(method, single->m_target, words, &result);
                return result;
            }
        }

        template<class L>
        static R ClosureEntry(void* closure, A... args)
        {
            L& lambda = *reinterpret_cast<L*>(static_cast<char*>(closure) + kObjectHeaderSize);
            return lambda(args...);
        }
    };

    // Event fields: `Tarmic::EventAdd(s_OnChanged, handler)`.
    template<class D>
    inline void EventAdd(D*& field, D* handler) { field = D::Combine(field, handler); }
    template<class D>
    inline void EventRemove(D*& field, D* handler) { field = D::Remove(field, handler); }
}

namespace System
{
    struct AsyncCallback : Tarmic::TypedDelegate<AsyncCallback, void, AsyncResult*>
    {
        TARMIC_CLASS(AsyncCallback, System::MulticastDelegate, "System", "AsyncCallback", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct Action : Tarmic::TypedDelegate<Action, void>
    {
        TARMIC_CLASS(Action, System::MulticastDelegate, "System", "Action", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    template<class T>
    struct Action1 : Tarmic::TypedDelegate<Action1<T>, void, T>
    {
        TARMIC_GENERIC_CLASS(Action1, System::MulticastDelegate, "System", "Action`1", T)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    template<class T1, class T2>
    struct Action2 : Tarmic::TypedDelegate<Action2<T1, T2>, void, T1, T2>
    {
        TARMIC_GENERIC_CLASS(Action2, System::MulticastDelegate, "System", "Action`2", T1, T2)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    template<class R>
    struct Func1 : Tarmic::TypedDelegate<Func1<R>, R>
    {
        TARMIC_GENERIC_CLASS(Func1, System::MulticastDelegate, "System", "Func`1", R)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    template<class T, class R>
    struct Func2 : Tarmic::TypedDelegate<Func2<T, R>, R, T>
    {
        TARMIC_GENERIC_CLASS(Func2, System::MulticastDelegate, "System", "Func`2", T, R)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    template<class T>
    struct Comparison : Tarmic::TypedDelegate<Comparison<T>, int32_t, T, T>
    {
        TARMIC_GENERIC_CLASS(Comparison, System::MulticastDelegate, "System", "Comparison`1", T)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    template<class T>
    struct Predicate : Tarmic::TypedDelegate<Predicate<T>, bool, T>
    {
        TARMIC_GENERIC_CLASS(Predicate, System::MulticastDelegate, "System", "Predicate`1", T)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };
}

TARMIC_EXTERN_TABLE(System::Delegate)
TARMIC_EXTERN_TABLE(System::MulticastDelegate)
TARMIC_EXTERN_TABLE(System::AsyncResult)
TARMIC_EXTERN_TABLE(System::AsyncCallback)
TARMIC_EXTERN_TABLE(System::Action)
