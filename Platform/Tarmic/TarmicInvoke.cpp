// The invoke boundary: every call from native code into script code passes here and gets any
// script exception back as an object.
#include "Platform/Tarmic/TarmicInvoke.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicLayout.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    namespace
    {
        // Runs script methods for native callers and turns an exception that leaves them into an
        // object, stored through the caller's out pointer or reported as unhandled when that
        // pointer is null. RuntimeInvoke tries a short path for methods with nothing left to
        // check; other calls go through InvokeCore inside CatchAtBoundary. An invoker writes its
        // raw result into zeroed storage, which is then turned into an object according to the
        // method's return type. RuntimeInvokeConvert first turns an array of objects into the
        // argument pointers an invoker takes.
        bool TypeIsReference(const TarmicType* type)
        {
            switch (type->m_Code)
            {
                case kTarmicTypeString:
                case kTarmicTypeClass:
                case kTarmicTypeObject:
                case kTarmicTypeSZArray:
                case kTarmicTypeArray:
                    return true;
                default:
                    return false;
            }
        }

        // Every check in full: methods whose invoke form is not settled (abstract ones among them).
        void InvokeChecked(const TarmicMethod* method, void* target, void** args, void* result)
        {
            // Tested before the static constructor, so a method that cannot be invoked raises
            // without initializing its class.
            if (method->m_Invoker == nullptr)
                RaiseMissingMethod((std::string("Cannot invoke abstract method '") + ClassGetFullName(method->m_Class) + "." +
                    method->m_Name + "'.").c_str());
            void* self = nullptr;
            if (method->IsStatic())
            {
                Internal::EnsureStaticConstructor(method->m_Class);
            }
            else
            {
                if (target == nullptr)
                    RaiseNullReference();
                // Instance methods of value types work on the value itself, so the boxed target is
                // unwrapped; other targets are passed as they are.
                self = method->m_Class->IsValueType() ? ObjectUnbox(static_cast<TarmicObject*>(target)) : target;
            }
            StackFrame frame;
            // Declared after the frame, so it is destroyed first, on a normal return and when the
            // invoker throws alike.
            StackFrameScope scope(frame, method);
            method->m_Invoker(method, self, args, result);
        }

        // Any invoke, with the checks its settled form still needs.
        [[gnu::noinline]] void InvokeCore(const TarmicMethod* method, void* target, void** args, void* result)
        {
            if (method == nullptr)
                RaiseArgumentNull("method");
            void* self = target;
            // The form recorded on the method selects the checks, so the settled forms need no
            // class queries here. A form without its own case takes the full route through
            // InvokeChecked.
            switch (method->m_InvokeForm)
            {
                case kInvokeStatic:
                    // A target passed along with a static method is ignored rather than refused.
                    self = nullptr;
                    Internal::EnsureStaticConstructor(method->m_Class);
                    break;
                case kInvokeInstance:
                    if (target == nullptr)
                        RaiseNullReference();
                    break;
                case kInvokeValueInstance:
                    if (target == nullptr)
                        RaiseNullReference();
                    // The target is a boxed object here; the method needs the address of the value
                    // that follows its header.
                    self = static_cast<char*>(target) + kBoxedValueOffset;
                    break;
                default:
                    InvokeChecked(method, target, args, result);
                    return;
            }
            StackFrame frame;
            StackFrameScope scope(frame, method);
            method->m_Invoker(method, self, args, result);
        }

        // An invoke whose checks are all answered (Internal::SettledReceiver).
        inline void InvokeSettled(const TarmicMethod* method, void* self, void** args, void* result)
        {
            StackFrame frame;
            StackFrameScope scope(frame, method);
            method->m_Invoker(method, self, args, result);
        }

        // Result storage large enough for any value the class library returns by value; bigger
        // values fall back to the heap.
        struct ResultBuffer
        {
            alignas(16) unsigned char inlineBytes[128];
            std::vector<unsigned char> heapBytes;

            // Returns zeroed storage for a result of the given size: 128 bytes still fit inline,
            // 129 go to the heap. The pointer is good only while this buffer lives and until the
            // next Prepare, so the result must be boxed before the buffer goes out of scope.
            void* Prepare(size_t size)
            {
                if (size <= sizeof(inlineBytes))
                {
                    // Only the bytes a result can occupy need to start out zero.
                    std::memset(inlineBytes, 0, size);
                    return inlineBytes;
                }
                heapBytes.assign(size, 0);
                return heapBytes.data();
            }
        };

        // What a method's result needs: the bytes it takes in the result storage and how it comes
        // back as an object. Worked out once per invoke, so the class of a value result is looked
        // up once.
        struct ResultForm
        {
            enum Kind
            {
                kNone,
                kReference,
                kValue,
            };
            Kind m_Kind = kNone;
            size_t m_Size = 0;
            TarmicClass* m_ValueClass = nullptr;
        };

        // A void method, or one without a return type, needs 0 bytes; a reference needs one
        // pointer; a value needs its class's value size, such as 4 bytes for a 32-bit integer.
        // When the value's class cannot be found, a pointer's size is reserved.
        inline ResultForm ResultFormOf(const TarmicMethod* method)
        {
            const TarmicType* type = method->m_ReturnType;
            if (type == nullptr || type->m_Code == kTarmicTypeVoid)
                return ResultForm{};
            if (TypeIsReference(type))
                return ResultForm{ResultForm::kReference, sizeof(void*), nullptr};
            TarmicClass* klass = TypeGetClass(type);
            return ResultForm{ResultForm::kValue, klass != nullptr ? klass->m_ValueSize : sizeof(void*), klass};
        }

        // For a reference the storage holds the object pointer itself, which is returned without
        // boxing. For a void method the storage is not read and the answer is null.
        inline TarmicObject* BoxResult(const ResultForm& form, void* result)
        {
            switch (form.m_Kind)
            {
                case ResultForm::kReference: return *static_cast<TarmicObject**>(result);
                case ResultForm::kValue: return ValueBox(form.m_ValueClass, result);
                default: return nullptr;
            }
        }

        void DeliverException(TarmicObject* exception, TarmicObject** outException)
        {
            if (outException != nullptr)
                *outException = exception;
            else
                ReportUnhandledException(exception);
        }

    }

    // Must be called from inside a catch handler, as RuntimeInvoke does, since it works on the
    // exception being handled. It returns false, the value InvokeRawChecked gives for a failed
    // call, so a raw invoke can return it directly.
    bool Internal::DeliverCurrentException(TarmicObject** outException)
    {
        DeliverException(CurrentExceptionAsObject(), outException);
        return false;
    }

    // Leaves the result as the invoker wrote it in the caller's storage, with no boxing. True
    // means the method completed; false means the exception was delivered and the result should
    // not be relied on.
    bool Internal::InvokeRawChecked(const TarmicMethod* method, void* target, void** args, void* result, TarmicObject** outException)
    {
        if (outException != nullptr)
            *outException = nullptr;
        TarmicObject* exception = CatchAtBoundary([&]() { InvokeCore(method, target, args, result); });
        if (exception == nullptr)
            return true;
        DeliverException(exception, outException);
        return false;
    }

    // Null is returned for a void method, for a null reference result and after an exception, so
    // only the out pointer tells them apart. A null method skips the short path and raises inside
    // the boundary, which delivers it like a script exception.
    TarmicObject* RuntimeInvoke(const TarmicMethod* method, void* target, void** args, TarmicObject** outException)
    {
        // Cleared before anything runs, so a successful call does not leave the caller looking at
        // an exception from an earlier one.
        if (outException != nullptr)
            *outException = nullptr;
        void* self = nullptr;
        if (method != nullptr && Internal::SettledReceiver(method, target, self)) [[likely]]
        {
            // Nothing left to check, and a result that fits on the stack: no lambda, no buffer
            // object, the arguments stay in registers.
            const ResultForm form = ResultFormOf(method);
            alignas(16) unsigned char result[64];
            // A 64-byte result stays here. An 80-byte one falls through to the general path, where
            // ResultBuffer holds it inline; nothing has been invoked yet, so the method still runs
            // once.
            if (form.m_Size <= sizeof(result))
            {
                if (form.m_Size != 0)
                    std::memset(result, 0, form.m_Size);
                try
                {
                    InvokeSettled(method, self, args, result);
                    // Boxed inside the try, so an exception raised while boxing is delivered the
                    // same way as one from the method.
                    return BoxResult(form, result);
                }
                catch (...)
                {
                    Internal::DeliverCurrentException(outException);
                    return nullptr;
                }
            }
        }
        TarmicObject* boxed = nullptr;
        TarmicObject* exception = CatchAtBoundary([&]() {
            const ResultForm form = method != nullptr ? ResultFormOf(method) : ResultForm{};
            ResultBuffer buffer;
            void* result = buffer.Prepare(form.m_Size);
            InvokeCore(method, target, args, result);
            // The buffer dies with the lambda, so the object has to be made here and carried out
            // through the captured variable.
            boxed = BoxResult(form, result);
        });
        if (exception == nullptr)
            return boxed;
        DeliverException(exception, outException);
        return nullptr;
    }

    // Invokes with arguments given as objects, checking each against its parameter type before the
    // method runs. Failed checks raise inside the boundary and reach the caller through the out
    // pointer, like exceptions from the method itself.
    TarmicObject* RuntimeInvokeConvert(const TarmicMethod* method, void* target, TarmicObject** args, int argCount, TarmicObject** outException)
    {
        if (outException != nullptr)
            *outException = nullptr;
        TarmicObject* boxed = nullptr;
        TarmicObject* exception = CatchAtBoundary([&]() {
            if (method == nullptr)
                RaiseArgumentNull("method");
            // Settled before the array is read, so the loop stays within the count the caller
            // gave. A method without parameters accepts a null array with a count of 0.
            if (argCount < 0 || static_cast<size_t>(argCount) != method->m_Params.size())
                RaiseByName(GetCoreLibrary(), "System.Reflection", "TargetParameterCountException", "Parameter count mismatch.");
            std::vector<void*> pointers(method->m_Params.size(), nullptr);
            // Null for a value parameter means its default value.
            std::vector<std::vector<unsigned char>> defaults;
            for (size_t i = 0; i < method->m_Params.size(); ++i)
            {
                const TarmicType* type = method->m_Params[i];
                TarmicObject* argument = args[i];
                TarmicClass* klass = type->m_Code == kTarmicTypeByRef ? TypeGetClassOrElementClass(type) : TypeGetClass(type);
                if (TypeIsReference(type))
                {
                    if (argument != nullptr && !ObjectIsInstanceOf(argument, klass))
                        RaiseArgument((std::string("Object of type '") + ClassGetFullName(argument->m_Class) +
                            "' cannot be converted to type '" + ClassGetFullName(klass) + "'.").c_str());
                    // A reference argument is passed as the object pointer itself, while a value
                    // argument is passed as the address of its bytes. Null is accepted for a
                    // reference parameter.
                    pointers[i] = argument;
                    continue;
                }
                if (argument == nullptr)
                {
                    defaults.emplace_back(klass != nullptr ? klass->m_ValueSize : sizeof(void*), 0);
                    // Stays valid when later parameters make the outer vector grow: the inner
                    // vectors are moved, and their bytes keep their address.
                    pointers[i] = defaults.back().data();
                    continue;
                }
                // The class must match exactly, with no numeric widening: a boxed 32-bit integer
                // is refused for a 64-bit parameter.
                if (klass == nullptr || argument->m_Class != klass)
                    RaiseArgument((std::string("Object of type '") + ClassGetFullName(argument->m_Class) +
                        "' cannot be converted to type '" + ClassGetFullName(klass) + "'.").c_str());
                pointers[i] = ObjectUnbox(argument);
            }
            const ResultForm form = ResultFormOf(method);
            ResultBuffer buffer;
            void* result = buffer.Prepare(form.m_Size);
            InvokeCore(method, target, pointers.data(), result);
            boxed = BoxResult(form, result);
        });
        if (exception == nullptr)
            return boxed;
        DeliverException(exception, outException);
        return nullptr;
    }

    // Runs the constructor that takes no arguments on an object that already exists. A null
    // object, or a class for which no such constructor is found, is left alone without an
    // exception.
    void RuntimeObjectInit(TarmicObject* object, TarmicObject** outException)
    {
        if (outException != nullptr)
            *outException = nullptr;
        if (object == nullptr)
            return;
        const TarmicMethod* constructor = ClassGetMethodFromName(object->m_Class, ".ctor", 0);
        if (constructor == nullptr)
            return;
        RuntimeInvokeRaw(constructor, object, nullptr, nullptr, outException);
    }

    // Finds the implementation an object of the class would run. A non-virtual method comes back
    // unchanged, without a check that it belongs to the class. Null means a null input, an
    // interface the class has no map for, or a method from outside its ancestry.
    const TarmicMethod* ResolveVirtual(const TarmicClass* klass, const TarmicMethod* method)
    {
        if (klass == nullptr || method == nullptr)
            return nullptr;
        if (!method->IsVirtual())
            return method;
        const TarmicClass* owner = method->m_Class;
        if (owner->IsInterface())
        {
            for (const TarmicInterfaceMap& map : klass->m_InterfaceMaps)
            {
                if (map.m_Interface != owner)
                    continue;
                // The map's implementations are in the order of the interface's methods: if the
                // method is third in the interface, the entry at index 2 is its implementation.
                // Both lists must keep the same order.
                for (size_t i = 0; i < owner->m_Methods.size(); ++i)
                    if (owner->m_Methods[i] == method)
                        return map.m_Implementations[i];
            }
            return nullptr;
        }
        // The slot alone proves nothing, since unrelated classes can use the same number; the
        // ancestry check ensures the slot has the meaning the method's own class gave it.
        if (method->m_Slot < 0 || static_cast<size_t>(method->m_Slot) >= klass->m_VTable.size() || !ClassIsSubclassOf(klass, owner))
            return nullptr;
        return klass->m_VTable[static_cast<size_t>(method->m_Slot)];
    }

    // Raises the same kind of exception as invoking a method that has no invoker, so callers
    // handle both alike.
    void RaiseSignatureMismatch(const TarmicMethod* method)
    {
        RaiseMissingMethod((std::string("Method '") + ClassGetFullName(method->m_Class) + "." + method->m_Name +
            "' was called with a signature it does not have.").c_str());
    }
}
