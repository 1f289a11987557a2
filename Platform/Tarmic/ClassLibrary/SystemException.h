// System.Exception and the exception classes the runtime and the engine raise.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    // Root of the hierarchy and holder of the state that all exceptions share: message, inner
    // exception, stack trace text and HResult. The fields are private to scripts, which read them
    // through the registered getters. Construct sets none of them, so whoever raises an exception
    // has to fill in what it wants reported.
    struct Exception : TarmicObject
    {
        // get_Message and get_StackTrace are registered as virtual, so a script class can override
        // them. get_InnerException and get_HResult are not.
        TARMIC_CLASS(Exception, TarmicObject, "System", "Exception", Tarmic::kTypeSerializable)
        TARMIC_FIELD(TarmicString*, _message, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Exception*, _innerException, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, _stackTraceString, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, _HResult, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_Message, Tarmic::kVirtual)
        TARMIC_METHOD(get_InnerException)
        TARMIC_METHOD(get_StackTrace, Tarmic::kVirtual)
        TARMIC_METHOD(get_HResult)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        void Construct() {}
        // Defined out of line, unlike the three getters below, which hand back their fields
        // unchanged.
        TarmicString* get_Message();
        // Null when no other exception caused this one. Following it repeatedly walks from the
        // outermost exception to the first cause.
        Exception* get_InnerException() { return _innerException; }
        // Returns the field without a substitute, so callers must expect null when no trace was
        // stored.
        TarmicString* get_StackTrace() { return _stackTraceString; }
        int32_t get_HResult() { return _HResult; }
        TarmicString* ToString();
    };

    struct ArgumentException;
}

// Exception classes that add nothing but their name.
#define TARMIC_PLAIN_EXCEPTION(Name, Parent, Namespace) \
    struct Name : Parent \
    { \
        TARMIC_CLASS(Name, Parent, Namespace, #Name, Tarmic::kTypeSerializable) \
    };

namespace System
{
    // The macro turns the C++ identifier into the script name with #Name, so the two cannot drift
    // apart; only the script namespace is given separately. This line defines struct
    // SystemException : Exception, registered as "System" and "SystemException". A parent must be
    // fully defined above its children, because C++ cannot derive from an incomplete type.
    TARMIC_PLAIN_EXCEPTION(SystemException, Exception, "System")

    struct ArgumentException : SystemException
    {
        // Written out in full because it adds a field and a getter, which the macro has no place
        // for. It has to stand between SystemException, its parent, and the two argument
        // exceptions derived from it.
        TARMIC_CLASS(ArgumentException, SystemException, "System", "ArgumentException", Tarmic::kTypeSerializable)
        TARMIC_FIELD(TarmicString*, m_ParamName, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_ParamName, Tarmic::kVirtual)

        TarmicString* get_ParamName() { return m_ParamName; }
    };

    // The Parent argument decides which handlers receive an exception, so changing it changes
    // script behaviour. ArgumentNullException and ArgumentOutOfRangeException inherit m_ParamName;
    // DivideByZeroException and OverflowException are both caught as ArithmeticException;
    // MissingMethodException is reached through MissingMemberException and MemberAccessException.
    // The third argument is the script namespace alone: each struct is still declared in the C++
    // namespace System.
    TARMIC_PLAIN_EXCEPTION(ArgumentNullException, ArgumentException, "System")
    TARMIC_PLAIN_EXCEPTION(ArgumentOutOfRangeException, ArgumentException, "System")
    TARMIC_PLAIN_EXCEPTION(ArithmeticException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(DivideByZeroException, ArithmeticException, "System")
    TARMIC_PLAIN_EXCEPTION(OverflowException, ArithmeticException, "System")
    TARMIC_PLAIN_EXCEPTION(ArrayTypeMismatchException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(ExecutionEngineException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(FormatException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(IndexOutOfRangeException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(InvalidCastException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(InvalidOperationException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(ObjectDisposedException, InvalidOperationException, "System")
    TARMIC_PLAIN_EXCEPTION(NotImplementedException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(NotSupportedException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(NullReferenceException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(OutOfMemoryException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(SecurityException, SystemException, "System.Security")
    TARMIC_PLAIN_EXCEPTION(TypeInitializationException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(TypeLoadException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(MemberAccessException, SystemException, "System")
    TARMIC_PLAIN_EXCEPTION(MissingMemberException, MemberAccessException, "System")
    TARMIC_PLAIN_EXCEPTION(MissingMethodException, MissingMemberException, "System")
    TARMIC_PLAIN_EXCEPTION(KeyNotFoundException, SystemException, "System.Collections.Generic")
    TARMIC_PLAIN_EXCEPTION(TargetParameterCountException, Exception, "System.Reflection")
}

// Declares the table of each class for the files that include this header; the matching
// definitions are in SystemException.cpp. They are placed after the closing brace of the
// namespace, hence the full names.
TARMIC_EXTERN_TABLE(System::Exception)
TARMIC_EXTERN_TABLE(System::ArgumentException)
TARMIC_EXTERN_TABLE(System::SystemException)
TARMIC_EXTERN_TABLE(System::ArgumentNullException)
TARMIC_EXTERN_TABLE(System::ArgumentOutOfRangeException)
TARMIC_EXTERN_TABLE(System::ArithmeticException)
TARMIC_EXTERN_TABLE(System::DivideByZeroException)
TARMIC_EXTERN_TABLE(System::OverflowException)
TARMIC_EXTERN_TABLE(System::ArrayTypeMismatchException)
TARMIC_EXTERN_TABLE(System::ExecutionEngineException)
TARMIC_EXTERN_TABLE(System::FormatException)
TARMIC_EXTERN_TABLE(System::IndexOutOfRangeException)
TARMIC_EXTERN_TABLE(System::InvalidCastException)
TARMIC_EXTERN_TABLE(System::InvalidOperationException)
TARMIC_EXTERN_TABLE(System::ObjectDisposedException)
TARMIC_EXTERN_TABLE(System::NotImplementedException)
TARMIC_EXTERN_TABLE(System::NotSupportedException)
TARMIC_EXTERN_TABLE(System::NullReferenceException)
TARMIC_EXTERN_TABLE(System::OutOfMemoryException)
TARMIC_EXTERN_TABLE(System::SecurityException)
TARMIC_EXTERN_TABLE(System::TypeInitializationException)
TARMIC_EXTERN_TABLE(System::TypeLoadException)
TARMIC_EXTERN_TABLE(System::MemberAccessException)
TARMIC_EXTERN_TABLE(System::MissingMemberException)
TARMIC_EXTERN_TABLE(System::MissingMethodException)
TARMIC_EXTERN_TABLE(System::KeyNotFoundException)
TARMIC_EXTERN_TABLE(System::TargetParameterCountException)
