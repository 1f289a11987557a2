// Raising script exceptions, catching them at boundaries, and their texts and stack traces.
#include "Platform/Tarmic/TarmicException.h"

#include <exception>
#include <new>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"

namespace Tarmic
{
    namespace
    {
        // Turns failures into script exception objects, throws them in a C++ carrier, and turns
        // whatever reaches a boundary back into an object. The typed raise functions build their
        // object through ExceptionNew, may fill in a parameter name, and end in Raise, which adds
        // the stack trace and throws a ScriptException. The trace is read from the per-thread
        // frame list that StackFrameScope maintains. CatchAtBoundary passes the in-flight
        // exception to CurrentExceptionAsObject, and one that nobody receives goes to
        // ReportUnhandledException, which calls the hook stored here or logs the text.
        std::atomic<UnhandledExceptionHook> s_UnhandledHook{nullptr};

        // Null when the class is not found, is not an exception class or cannot be allocated, so
        // callers test the result before they write fields into it.
        TarmicObject* NewCoreException(const char* nameSpace, const char* name, const char* message)
        {
            return ExceptionFromName(GetCoreLibrary(), nameSpace, name, message);
        }

        [[noreturn]] void RaiseCore(const char* nameSpace, const char* name, const char* message)
        {
            Raise(NewCoreException(nameSpace, name, message));
        }
    }

    ScriptException::ScriptException(TarmicObject* exception)
        : m_Root(Internal::NewRootCell(exception))
    {
    }

    // Every carrier owns a cell of its own, so copies made while the exception is thrown or caught
    // can be destroyed in any order without freeing each other's root.
    ScriptException::ScriptException(const ScriptException& other)
        : m_Root(Internal::NewRootCell(other.Object()))
    {
    }

    ScriptException& ScriptException::operator=(const ScriptException& other)
    {
        if (this != &other)
        {
            TarmicObject** root = Internal::NewRootCell(other.Object());
            Internal::FreeRootCell(m_Root);
            m_Root = root;
        }
        return *this;
    }

    ScriptException::~ScriptException()
    {
        Internal::FreeRootCell(m_Root);
    }

    TarmicObject* ScriptException::Object() const
    {
        // The cell itself is null when its allocation failed, and the carrier then reports no
        // object.
        return m_Root != nullptr ? *m_Root : nullptr;
    }

    // Starts as null on each thread, which means no script method has been entered there and
    // captured traces are empty.
    [[gnu::tls_model("initial-exec")]] constinit thread_local const StackFrame* StackFrameScope::s_Innermost = nullptr;

    // Walks the caller links from the innermost frame outwards. With A calling B calling C,
    // skipFrames 1 drops C and gives a line for B and then one for A; a skip count beyond the
    // depth gives an empty string.
    std::string CaptureStackTrace(size_t skipFrames)
    {
        const StackFrame* frame = StackFrameScope::s_Innermost;
        for (; frame != nullptr && skipFrames > 0; --skipFrames)
            frame = frame->m_Caller;
        std::string trace;
        for (; frame != nullptr; frame = frame->m_Caller)
        {
            trace += "  at ";
            trace += ClassGetFullName(frame->m_Method->m_Class);
            trace += ".";
            trace += frame->m_Method->m_Name;
            trace += " ()\n";
        }
        return trace;
    }

    std::vector<const TarmicMethod*> CaptureStackMethods(size_t skipFrames)
    {
        const StackFrame* frame = StackFrameScope::s_Innermost;
        for (; frame != nullptr && skipFrames > 0; --skipFrames)
            frame = frame->m_Caller;
        std::vector<const TarmicMethod*> methods;
        for (; frame != nullptr; frame = frame->m_Caller)
            methods.push_back(frame->m_Method);
        return methods;
    }

    void Raise(TarmicObject* exception)
    {
        // Raising null is itself a null reference error, as in a script's throw of a null value.
        if (exception == nullptr)
            exception = NewCoreException("System", "NullReferenceException", "Object reference not set to an instance of an object.");
        // The cast only relabels the pointer; nothing is read through it until the instance check
        // in the condition below has passed.
        System::Exception* typed = static_cast<System::Exception*>(exception);
        // A trace that is already there is kept, so raising a caught object again still shows
        // where it was first raised.
        if (exception != nullptr && ObjectIsInstanceOf(exception, System::Exception::Class()) && typed->_stackTraceString == nullptr)
        {
            const std::string trace = CaptureStackTrace();
            // With no script frame on this thread the field stays null, which lets a later raise
            // from inside a frame fill it in.
            if (!trace.empty())
                typed->_stackTraceString = StringNewUTF8(trace.data(), trace.size());
        }
        throw ScriptException(exception);
    }

    void RaiseNullReference(const char* message)
    {
        // Only null selects the standard text; an empty string is passed on as the message.
        RaiseCore("System", "NullReferenceException", message != nullptr ? message : "Object reference not set to an instance of an object.");
    }

    void RaiseArgument(const char* message, const char* paramName)
    {
        TarmicObject* exception = NewCoreException("System", "ArgumentException", message);
        // The name is kept in its own field and is not added to the message text. It has to be set
        // before Raise, which does not return.
        if (exception != nullptr && paramName != nullptr)
            static_cast<System::ArgumentException*>(exception)->m_ParamName = StringNewUTF8(paramName);
        Raise(exception);
    }

    void RaiseArgumentNull(const char* paramName)
    {
        TarmicObject* exception = NewCoreException("System", "ArgumentNullException", "Value cannot be null.");
        // The cast to ArgumentException relies on ArgumentNullException deriving from it and so
        // sharing the field.
        if (exception != nullptr && paramName != nullptr)
            static_cast<System::ArgumentException*>(exception)->m_ParamName = StringNewUTF8(paramName);
        Raise(exception);
    }

    void RaiseArgumentOutOfRange(const char* paramName, const char* message)
    {
        TarmicObject* exception = NewCoreException("System", "ArgumentOutOfRangeException",
            message != nullptr ? message : "Specified argument was out of the range of valid values.");
        if (exception != nullptr && paramName != nullptr)
            static_cast<System::ArgumentException*>(exception)->m_ParamName = StringNewUTF8(paramName);
        Raise(exception);
    }

    void RaiseIndexOutOfRange() { RaiseCore("System", "IndexOutOfRangeException", "Index was outside the bounds of the array."); }
    // A null message here leaves the message field unset, and get_Message then builds its text
    // from the class name.
    void RaiseInvalidCast(const char* message) { RaiseCore("System", "InvalidCastException", message); }
    void RaiseInvalidOperation(const char* message) { RaiseCore("System", "InvalidOperationException", message); }
    void RaiseNotSupported(const char* message) { RaiseCore("System", "NotSupportedException", message); }
    void RaiseNotImplemented(const char* message)
    {
        RaiseCore("System", "NotImplementedException", message != nullptr ? message : "The method or operation is not implemented.");
    }
    void RaiseArrayTypeMismatch()
    {
        RaiseCore("System", "ArrayTypeMismatchException", "Attempted to access an element as a type incompatible with the array.");
    }
    void RaiseMissingMethod(const char* message) { RaiseCore("System", "MissingMethodException", message); }
    void RaiseFormat(const char* message) { RaiseCore("System", "FormatException", message); }
    void RaiseOverflow(const char* message)
    {
        RaiseCore("System", "OverflowException", message != nullptr ? message : "Arithmetic operation resulted in an overflow.");
    }
    void RaiseArithmeticNaN() { RaiseCore("System", "ArithmeticException", "Function does not accept floating point Not-a-Number values."); }
    void RaiseDivideByZero() { RaiseCore("System", "DivideByZeroException", "Attempted to divide by zero."); }
    void RaiseKeyNotFound() { RaiseCore("System.Collections.Generic", "KeyNotFoundException", "The given key was not present in the dictionary."); }

    void RaiseByName(const TarmicImage* image, const char* nameSpace, const char* name, const char* message)
    {
        TarmicObject* exception = ExceptionFromName(image, nameSpace, name, message);
        // Also reached when the class exists but is not an exception class. For namespace Game,
        // class Missing and message bad, the replacement text reads: Could not find exception
        // class 'Game.Missing' to raise: bad.
        if (exception == nullptr)
        {
            const std::string text = std::string("Could not find exception class '") + (nameSpace != nullptr ? nameSpace : "") + "." +
                (name != nullptr ? name : "") + "' to raise: " + (message != nullptr ? message : "");
            exception = NewCoreException("System", "TypeLoadException", text.c_str());
        }
        Raise(exception);
    }

    TarmicObject* ExceptionNew(TarmicClass* klass, const char* message)
    {
        if (klass == nullptr || !ClassIsSubclassOf(klass, System::Exception::Class()))
            return nullptr;
        // Allocates directly instead of through ObjectNew, so neither a constructor nor the static
        // constructor of the class runs; the other fields keep the zeroes of fresh memory.
        TarmicObject* exception = Internal::AllocateObject(klass, klass->m_InstanceSize);
        if (exception != nullptr && message != nullptr)
            static_cast<System::Exception*>(exception)->_message = StringNewUTF8(message);
        return exception;
    }

    TarmicObject* ExceptionFromName(const TarmicImage* image, const char* nameSpace, const char* name, const char* message)
    {
        return ExceptionNew(ClassFromName(image, nameSpace, name), message);
    }

    TarmicString* ExceptionGetMessage(TarmicObject* exception)
    {
        if (exception == nullptr || !ObjectIsInstanceOf(exception, System::Exception::Class()))
            return nullptr;
        // Reads the field as stored, so an exception without a message gives null here and not the
        // text get_Message would make up.
        return static_cast<System::Exception*>(exception)->_message;
    }

    TarmicString* ExceptionGetStackTrace(TarmicObject* exception)
    {
        if (exception == nullptr || !ObjectIsInstanceOf(exception, System::Exception::Class()))
            return nullptr;
        return static_cast<System::Exception*>(exception)->_stackTraceString;
    }

    // Recurses through the inner exceptions, each of which brings its own trace before the outer
    // one is appended. An outer A.X with message one and an inner B.Y with message two start as
    // "A.X: one ---> B.Y: two". The chain must end in null, since that is what stops the
    // recursion.
    std::string ExceptionToText(TarmicObject* exception)
    {
        if (exception == nullptr)
            return std::string();
        std::string text = ClassGetFullName(exception->m_Class);
        const std::string message = StringToUTF8(ExceptionGetMessage(exception));
        if (!message.empty())
            text += ": " + message;
        if (ObjectIsInstanceOf(exception, System::Exception::Class()))
        {
            System::Exception* typed = static_cast<System::Exception*>(exception);
            if (typed->_innerException != nullptr)
                text += " ---> " + ExceptionToText(typed->_innerException);
            if (typed->_stackTraceString != nullptr)
                text += "\n" + StringToUTF8(typed->_stackTraceString);
        }
        return text;
    }

    TarmicObject* CurrentExceptionAsObject()
    {
        try
        {
            // Rethrows the exception being handled just to sort it by type, so this must be called
            // from inside a handler; without an active exception the bare throw terminates the
            // process.
            throw;
        }
        catch (const ScriptException& exception)
        {
            // The carrier's root goes away with the handler, so from here on the caller's own
            // reference has to keep the object alive.
            return exception.Object();
        }
        catch (const std::bad_alloc&)
        {
            // Tested ahead of std::exception, its base class, which would otherwise take it and
            // lose the distinct out of memory type.
            return NewCoreException("System", "OutOfMemoryException", "Insufficient memory to continue the execution of the program.");
        }
        catch (const std::exception& exception)
        {
            return NewCoreException("System", "ExecutionEngineException", exception.what());
        }
        catch (...)
        {
            return NewCoreException("System", "ExecutionEngineException", "A native exception of unknown type reached a script boundary.");
        }
    }

    void SetUnhandledExceptionHook(UnhandledExceptionHook hook)
    {
        // Passing null removes the hook and brings back the default error log.
        s_UnhandledHook.store(hook);
    }

    void ReportUnhandledException(TarmicObject* exception)
    {
        if (exception == nullptr)
            return;
        // Loaded once, so the pointer that was tested is the one called even if another thread
        // swaps the hook in between.
        if (UnhandledExceptionHook hook = s_UnhandledHook.load())
            hook(exception);
        else
            Internal::ReportError("Unhandled script exception: " + ExceptionToText(exception));
        // Scripts subscribed to the domain's event hear of it after the engine's log.
        Internal::RaiseUnhandledExceptionEvent(exception);
    }
}

namespace System
{
    TarmicString* Exception::get_Message()
    {
        if (_message != nullptr)
            return _message;
        // Built anew on each call and not stored, so the message field stays null.
        return Tarmic::StringNewUTF8((std::string("Exception of type '") + Tarmic::ClassGetFullName(m_Class) + "' was thrown.").c_str());
    }

    TarmicString* Exception::ToString()
    {
        // Takes the message from the field, so an exception without one shows only its class name,
        // inner exceptions and trace.
        const std::string text = Tarmic::ExceptionToText(this);
        return Tarmic::StringNewUTF8(text.data(), text.size());
    }
}
