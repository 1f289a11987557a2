// Calling script methods: uniform invokes for native callers (the exception comes back through an
// out slot) and typed calls and virtual dispatch for C++ script code (exceptions propagate).
#pragma once

#include <cstring>
#include <type_traits>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicMetadata.h"

namespace Tarmic
{
    // Invokes exactly this method (no virtual dispatch). The target is null for static methods and
    // a boxed object for methods of value types. Arguments: the object itself for references, the
    // value's address otherwise. Returns the result, boxed for value results (null for void). A
    // raised exception is stored in *outException (cleared first) and the result is null; with no
    // out slot the exception goes to the unhandled-exception hook. Never lets an exception escape.
    TarmicObject* RuntimeInvoke(const TarmicMethod* method, void* target, void** args, TarmicObject** outException);
    // The same with the result copied raw into `result` (the value, or the reference). True when the
    // method returned normally. Defined below: the common case runs inline at the caller.
    inline bool RuntimeInvokeRaw(const TarmicMethod* method, void* target, void** args, void* result, TarmicObject** outException);
    // The same with a typed result slot (an integer, enum, reference, bool, float or double): the
    // same checks, bytes and exceptions. When the method's result comes back in the slot's plain
    // type the invoke goes through the signature's returning invoker, so the body returns straight
    // here; any other method takes the untyped way.
    template<class T>
        requires(Detail::ReturnRegister<T>::kForm > kReturnVoid && !std::is_const_v<T>)
    inline bool RuntimeInvokeRaw(const TarmicMethod* method, void* target, void** args, T* result, TarmicObject** outException);
    // Arguments given as script objects and converted to the parameter types: value parameters take
    // boxed values (unboxed here), reference parameters are type-checked. A wrong count or type
    // comes back as an exception.
    TarmicObject* RuntimeInvokeConvert(const TarmicMethod* method, void* target, TarmicObject** args, int argCount, TarmicObject** outException);
    // Runs the parameterless constructor (none declared: nothing to do).
    void RuntimeObjectInit(TarmicObject* object, TarmicObject** outException);

    // The override of `method` that applies to the class: virtual slot or interface map. The method
    // itself when it is not virtual; null when the class does not implement it.
    const TarmicMethod* ResolveVirtual(const TarmicClass* klass, const TarmicMethod* method);

    [[noreturn]] void RaiseSignatureMismatch(const TarmicMethod* method);

    namespace Internal
    {
        // The receiver an invoke hands the body when every check its form needs is already
        // answered: an instance method with a target (a value type's body works on the value inside
        // the box), or a static method whose class has finished its static constructor (null).
        // False when the invoke must take the checked path.
        inline bool SettledReceiver(const TarmicMethod* method, void* target, void*& self)
        {
            const uint8_t form = method->m_InvokeForm;
            if ((form & kInvokeInstance) != 0 && target != nullptr)
            {
                self = form == kInvokeValueInstance ? static_cast<char*>(target) + kBoxedValueOffset : target;
                return true;
            }
            self = nullptr;
            // State 2: the static constructor ran (or there is none); acquire, so what it wrote is seen.
            return form == kInvokeStatic && method->m_Class->m_StaticConstructorState.load(std::memory_order_acquire) == 2;
        }
        // RuntimeInvokeRaw for every invoke that is not settled: each check its form needs.
        bool InvokeRawChecked(const TarmicMethod* method, void* target, void** args, void* result, TarmicObject** outException);
        // Inside a catch at the invoke boundary: hands the caught exception to the out slot (or the
        // unhandled-exception hook) and answers false.
        [[gnu::cold]] bool DeliverCurrentException(TarmicObject** outException);

        // A settled invoke (SettledReceiver answered it) of a method with no result: the exception
        // it raised, or null. Nothing but the method's frame is set up, so a caller that runs it
        // inline pays the frame and one indirect call to the method's invoker.
        inline TarmicObject* InvokeSettledVoid(const TarmicMethod* method, void* self, void** args)
        {
            try
            {
                StackFrame frame;
                StackFrameScope scope(frame, method);
                method->m_Invoker(method, self, args, nullptr);
            }
            catch (...)
            {
                return CurrentExceptionAsObject();
            }
            return nullptr;
        }
    }

    inline bool RuntimeInvokeRaw(const TarmicMethod* method, void* target, void** args, void* result, TarmicObject** outException)
    {
        // A settled invoke leaves nothing to check: its form was settled with its class. Written out
        // here so that such an invoke costs the caller one indirect call to the method's invoker,
        // the arguments staying in registers.
        void* self = nullptr;
        if (method == nullptr || !Internal::SettledReceiver(method, target, self)) [[unlikely]]
            return Internal::InvokeRawChecked(method, target, args, result, outException);
        if (outException != nullptr)
            *outException = nullptr;
        try
        {
            StackFrame frame;
            StackFrameScope scope(frame, method);
            method->m_Invoker(method, self, args, result);
        }
        catch (...)
        {
            return Internal::DeliverCurrentException(outException);
        }
        return true;
    }

    template<class T>
        requires(Detail::ReturnRegister<T>::kForm > kReturnVoid && !std::is_const_v<T>)
    inline bool RuntimeInvokeRaw(const TarmicMethod* method, void* target, void** args, T* result, TarmicObject** outException)
    {
        using Register = typename Detail::ReturnRegister<T>::Type;
        static_assert(sizeof(Register) == sizeof(T));
        void* self = nullptr;
        if (method == nullptr || method->m_ReturnForm != Detail::ReturnRegister<T>::kForm || !Internal::SettledReceiver(method, target, self))
            [[unlikely]]
            return Internal::InvokeRawChecked(method, target, args, result, outException);
        if (outException != nullptr)
            *outException = nullptr;
        try
        {
            StackFrame frame;
            StackFrameScope scope(frame, method);
            const Register value = reinterpret_cast<Register (*)(const TarmicMethod*, void*, void**)>(method->m_ReturningInvoker)(method, self, args);
            if (result != nullptr)
                std::memcpy(static_cast<void*>(result), &value, sizeof(Register));
        }
        catch (...)
        {
            return Internal::DeliverCurrentException(outException);
        }
        return true;
    }

    // Typed direct call for script code; A must be the method's exact parameter types.
    template<class R, class... A>
    inline R CallMethod(const TarmicMethod* method, void* target, A... args)
    {
        if (method->m_Signature != &g_SignatureTag<R(A...)> || method->m_Direct == nullptr)
            RaiseSignatureMismatch(method);
        StackFrame frame;
        StackFrameScope scope(frame, method);
        if (method->IsStatic())
            return reinterpret_cast<R (*)(A...)>(method->m_Direct)(args...);
        if (target == nullptr)
            RaiseNullReference();
        return reinterpret_cast<R (*)(void*, A...)>(method->m_Direct)(target, args...);
    }

    // Virtual (or interface) call on an object: the script code form of `obj.Method(args)`.
    template<class R, class... A>
    inline R CallVirtual(TarmicObject* object, const TarmicMethod* method, A... args)
    {
        if (object == nullptr)
            RaiseNullReference();
        const TarmicMethod* target = ResolveVirtual(object->m_Class, method);
        if (target == nullptr)
            RaiseMissingMethod(method->m_Name);
        // An override on a value type works on the value, which a box keeps right after its header.
        if (target->m_Class->IsValueType())
            return CallMethod<R, A...>(target, reinterpret_cast<char*>(object) + kBoxedValueOffset, args...);
        return CallMethod<R, A...>(target, object, args...);
    }
}
