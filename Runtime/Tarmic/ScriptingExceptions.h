// Script exceptions across the native boundary: raising them from internal calls, turning caught
// ones into log text, and adding the script stack trace to log messages of the main thread.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "Runtime/Tarmic/ScriptingTypes.h"

// What ExtractScriptExceptionText fills and LogScriptException logs.
struct ScriptExceptionInfo
{
    std::string message;
    // After StackTraceUtility.PostprocessStacktrace; empty when that helper is absent or failed.
    std::string processedStackTrace;
    std::string stackTrace;
    int32_t errorNumber = 0;
    std::string file;
    int32_t line = 0;
};

// The exception's message and stack trace as one exception log entry, with the context object's
// instance ID and a non-empty prefix in front of the message.
void LogScriptException(ScriptingObjectPtr exception, int32_t contextInstanceID, const char* prefix);

// Messages are formatted into a 5120-byte buffer: longer ones are cut to 5119 characters. None of
// these return: the exception unwinds to the runtime's boundary around the internal call.
[[noreturn]] void RaiseCorlibException(const char* nameSpace, const char* name, const char* format, va_list arguments);
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "OrvixEngine.OrvixException" of the engine assembly (the scripting manager's image 0).
[[noreturn]] void RaiseOrvixException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For a script object whose native object is gone: an empty message; the object is not consulted.
[[noreturn]] void RaiseNullReferenceExceptionForObject(ScriptingObjectPtr object);

// The value unchanged, or a NullReferenceException with the message "(null)".
void* ScriptingCheckNotNull(void* pointer);
int32_t ScriptingCheckNotNullInt(int32_t value);
template<class T>
T* ScriptingCheckNotNull(T* pointer)
{
    return static_cast<T*>(ScriptingCheckNotNull(static_cast<void*>(pointer)));
}

// Fills info (texts empty on entry) through StackTraceUtility.ExtractStringFromExceptionInternal.
void ExtractScriptExceptionText(ScriptingObjectPtr exception, ScriptExceptionInfo& info);
// Runs the trace through StackTraceUtility.PostprocessStacktrace into result; leaves result as it
// was when the helper is missing or fails.
void PostprocessScriptStackTrace(const char* stackTrace, std::string& result);
// The log pre-processing hook the script manager installs: on the attached main thread it puts the
// current script stack trace into the message's stack-trace texts.
void ScriptStackTraceLogHook(const std::string& message, std::string& processedStackTrace, std::string& stackTrace, int errorNumber,
    std::string& file, int* line, int modeFlags, int instanceID);
