// Script exceptions: raised as C++ exceptions that live only between a script frame and the nearest
// native boundary, where they are caught and handed back as objects.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <utility>

struct TarmicClass;
struct TarmicImage;
struct TarmicMethod;
struct TarmicObject;
struct TarmicString;

namespace Tarmic
{
    // The C++ carrier of a script exception object. C++ exception storage lives outside the
    // collector's view, so the object is held through a root cell while it is in flight.
    class ScriptException
    {
    public:
        explicit ScriptException(TarmicObject* exception);
        ScriptException(const ScriptException& other);
        ScriptException& operator=(const ScriptException& other);
        ~ScriptException();

        TarmicObject* Object() const;

    private:
        TarmicObject** m_Root;
    };

    // Throws the exception object (filling its stack trace when empty). Never returns.
    [[noreturn]] void Raise(TarmicObject* exception);
    // A null message gives the standard text; the engine passes "" for its empty-message raise.
    [[noreturn]] void RaiseNullReference(const char* message = nullptr);
    [[noreturn]] void RaiseArgument(const char* message, const char* paramName = nullptr);
    [[noreturn]] void RaiseArgumentNull(const char* paramName);
    [[noreturn]] void RaiseArgumentOutOfRange(const char* paramName, const char* message = nullptr);
    [[noreturn]] void RaiseIndexOutOfRange();
    [[noreturn]] void RaiseInvalidCast(const char* message);
    [[noreturn]] void RaiseInvalidOperation(const char* message);
    [[noreturn]] void RaiseNotSupported(const char* message);
    [[noreturn]] void RaiseNotImplemented(const char* message = nullptr);
    [[noreturn]] void RaiseArrayTypeMismatch();
    [[noreturn]] void RaiseMissingMethod(const char* message);
    [[noreturn]] void RaiseFormat(const char* message);
    [[noreturn]] void RaiseOverflow(const char* message = nullptr);
    [[noreturn]] void RaiseDivideByZero();
    [[noreturn]] void RaiseArithmeticNaN();
    [[noreturn]] void RaiseKeyNotFound();
    // Raises a new exception of the named class with the message; an unknown class raises a
    // TypeLoadException naming it instead, so a raise never silently does nothing.
    [[noreturn]] void RaiseByName(const TarmicImage* image, const char* nameSpace, const char* name, const char* message);

    // A new exception object with its message set (its constructor is not run). Null when the class
    // is not an exception class.
    TarmicObject* ExceptionNew(TarmicClass* klass, const char* message);
    TarmicObject* ExceptionFromName(const TarmicImage* image, const char* nameSpace, const char* name, const char* message);
    TarmicString* ExceptionGetMessage(TarmicObject* exception);
    TarmicString* ExceptionGetStackTrace(TarmicObject* exception);
    // "Namespace.Class: message", then the inner exceptions and the stack trace.
    std::string ExceptionToText(TarmicObject* exception);

    // Called inside a catch(...) block at a boundary: the in-flight exception as a script object.
    // C++ errors that are not script exceptions (out of memory, library errors) become script
    // exceptions too, so nothing native ever leaks past the boundary.
    TarmicObject* CurrentExceptionAsObject();

    // Runs a callable at a native/script boundary: the script exception it raised, or null.
    template<class F>
    TarmicObject* CatchAtBoundary(F&& function)
    {
        try
        {
            std::forward<F>(function)();
            return nullptr;
        }
        catch (...)
        {
            return CurrentExceptionAsObject();
        }
    }

    // Where exceptions with nowhere else to go end up: thread entry points, finalizers, calls
    // without an out slot. The engine installs its logging here.
    typedef void (*UnhandledExceptionHook)(TarmicObject* exception);
    void SetUnhandledExceptionHook(UnhandledExceptionHook hook);
    void ReportUnhandledException(TarmicObject* exception);

    // Innermost frame first; skipFrames drops that many innermost frames (a helper that reports
    // the trace of its caller skips its own).
    std::string CaptureStackTrace(size_t skipFrames = 0);
    // The methods of the same frames, innermost first.
    std::vector<const TarmicMethod*> CaptureStackMethods(size_t skipFrames = 0);

    // One entry of the per-thread record of the script methods entered through invokes and
    // dispatches, which is snapshotted into an exception's stack trace when it is raised. The
    // entries form a list threaded through the callers' own stack frames, so entering a method
    // costs a few stores and no allocation.
    struct StackFrame
    {
        const TarmicMethod* m_Method;
        const StackFrame* m_Caller;
    };

    // Links a caller-owned frame in as the thread's innermost for the scope's lifetime:
    //   StackFrame frame;
    //   StackFrameScope scope(frame, method);
    // Scopes nest strictly (they are only ever locals), which keeps the list intact while an
    // exception unwinds through them. The frame is a separate object because its address is
    // published: whatever is called may, as far as the compiler knows, write to it, so a caller
    // kept inside it would be read back after every call, a load that waits on the store made
    // just before the call. The scope's own copy never escapes and stays in a register.
    class StackFrameScope
    {
    public:
        StackFrameScope(StackFrame& frame, const TarmicMethod* method) noexcept
            : m_Caller(s_Innermost)
        {
            frame.m_Method = method;
            frame.m_Caller = m_Caller;
            s_Innermost = &frame;
        }
        ~StackFrameScope() { s_Innermost = m_Caller; }
        StackFrameScope(const StackFrameScope&) = delete;
        StackFrameScope& operator=(const StackFrameScope&) = delete;

        // True while the calling thread runs inside an invoke or dispatch, that is below a boundary
        // that catches a raise. Reads one thread-local word: fit for a signal handler.
        static bool InsideScriptFrame() noexcept { return s_Innermost != nullptr; }

    private:
        friend std::string CaptureStackTrace(size_t skipFrames);
        friend std::vector<const TarmicMethod*> CaptureStackMethods(size_t skipFrames);

        const StackFrame* m_Caller;
        // Constant-initialised, so reaching it needs no per-access initialisation check; initial-exec,
        // so position-independent code reads it straight off the thread pointer instead of asking
        // the dynamic loader (the runtime is linked into executables, never loaded later).
        [[gnu::tls_model("initial-exec")]] static constinit thread_local const StackFrame* s_Innermost;
    };
}
