// Raising script exceptions from native code, their log text through the engine's script helper
// StackTraceUtility, and the log hook that adds the script stack trace to main-thread messages.
#include "Runtime/Tarmic/ScriptingExceptions.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Tarmic/ScriptingArguments.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingInvoke.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // A raise keeps its text in a stack array of this size, so no heap string has to be released
    // when the exception leaves the raising function.
    constexpr size_t kRaiseMessageBufferSize = 5120;
    const char* const kExceptionFileText = "currently not available on tarmic";

    // Plain static: the main thread is the only caller that reaches the helper.
    bool s_ProjectFolderSent = false;

    // Null until the scripting manager exists. Callers test this result and then the single method
    // they need, and fall back to the runtime's text or leave their output alone.
    const CommonScriptingClasses* CommonClassesForExceptions()
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    // The array is taken by reference so that sizeof gives the full 5120 bytes and not the size of
    // a pointer. A null format yields an empty text.
    void FormatMessage(char (&buffer)[kRaiseMessageBufferSize], const char* format, va_list arguments)
    {
        // The formats come from internal calls, literals at their call sites.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        vsnprintf(buffer, sizeof(buffer), format != nullptr ? format : "", arguments);
#pragma GCC diagnostic pop
    }

    // The runtime's own text of an exception: what the log shows when the script helper is absent.
    void FillFromRuntime(ScriptingObjectPtr exception, ScriptExceptionInfo& info)
    {
        // Builds "Class: text", so a class named ArgumentException with the text "bad index" gives
        // "ArgumentException: bad index". With no text the class name stands alone, without a
        // colon. The namespace is not part of it.
        info.message = exception->m_Class != nullptr && exception->m_Class->m_Name != nullptr ? exception->m_Class->m_Name : "";
        const std::string text = Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
        if (!text.empty())
            info.message += ": " + text;
        info.stackTrace = Tarmic::StringToUTF8(Tarmic::ExceptionGetStackTrace(exception));
    }
}

// Takes a started argument list, because a variadic caller cannot hand on its own arguments in any
// other form.
void RaiseCorlibException(const char* nameSpace, const char* name, const char* format, va_list arguments)
{
    char buffer[kRaiseMessageBufferSize];
    FormatMessage(buffer, format, arguments);
    Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), nameSpace, name, buffer);
}

// Each variadic raise formats and ends its argument list before the raise unwinds past it.
#define ORVIX_RAISE_FORMATTED(image, nameSpace, name, format)           \
    do                                                                  \
    {                                                                   \
        char buffer[kRaiseMessageBufferSize];                           \
        va_list arguments;                                              \
        va_start(arguments, format);                                    \
        FormatMessage(buffer, format, arguments);                       \
        va_end(arguments);                                              \
        Tarmic::RaiseByName((image), (nameSpace), (name), buffer);      \
    } while (false)

// The body is a macro and not a shared function because va_start has to run in the very function
// that declares the variadic parameters.
void RaiseNullReferenceException(const char* format, ...)
{
    ORVIX_RAISE_FORMATTED(Tarmic::GetCoreLibrary(), "System", "NullReferenceException", format);
}

void RaiseArgumentException(const char* format, ...)
{
    ORVIX_RAISE_FORMATTED(Tarmic::GetCoreLibrary(), "System", "ArgumentException", format);
}

void RaiseSecurityException(const char* format, ...)
{
    ORVIX_RAISE_FORMATTED(Tarmic::GetCoreLibrary(), "System.Security", "SecurityException", format);
}

void RaiseOrvixException(const char* format, ...)
{
    // The engine's own exception lives in the engine assembly, image 0 of the scripting manager.
    // Before the manager has loaded it, the compiled-in engine image holds the same class.
    const TarmicImage* image = nullptr;
    // The count is tested first because a manager can exist before it has any assembly, and then
    // there is no entry 0 to ask for.
    if (const TarmicManager* manager = GetScriptingManagerPtr(); manager != nullptr && manager->GetAssemblyCount() > 0)
        image = manager->GetAssemblyImage(0);
    // A null image from entry 0 ends up here too, not just a missing or empty manager.
    if (image == nullptr)
        image = Tarmic::ImageFromName(Tarmic::kEngineImageName);
    ORVIX_RAISE_FORMATTED(image, "OrvixEngine", "OrvixException", format);
}

#undef ORVIX_RAISE_FORMATTED

void RaiseNullReferenceExceptionForObject(ScriptingObjectPtr)
{
    Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System", "NullReferenceException", "");
}

void* ScriptingCheckNotNull(void* pointer)
{
    // The raise does not return, so the code after this test sees a non-null pointer.
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}

// Zero plays the part of null, so negative values pass: -5 comes back as -5, while 0 raises.
int32_t ScriptingCheckNotNullInt(int32_t value)
{
    if (value == 0)
        RaiseNullReferenceException("(null)");
    return value;
}

// Works in two stages: message and raw trace come from the script helper or, without it, from the
// runtime; then the raw trace is postprocessed. When the helper itself throws, both the rest of
// the filling and the second stage are skipped.
void ExtractScriptExceptionText(ScriptingObjectPtr exception, ScriptExceptionInfo& info)
{
    if (exception == nullptr)
        return;
    const CommonScriptingClasses* common = CommonClassesForExceptions();
    if (common != nullptr && common->extractStringFromExceptionInternal != nullptr)
    {
        // Both slots live on this stack, which the collector scans, while the helper fills them.
        ScriptingObjectPtr message = nullptr;
        ScriptingObjectPtr stackTrace = nullptr;
        ScriptingArguments arguments;
        arguments.AddObject(exception);
        // The addresses of the two slots go in, not their contents, so the helper can write its
        // results into these locals.
        arguments.AddStructPointer(&message);
        arguments.AddStructPointer(&stackTrace);
        ScriptingObjectPtr thrown = nullptr;
        ScriptingRuntimeInvokeNoConvert(common->extractStringFromExceptionInternal, nullptr, arguments, &thrown);
        if (thrown != nullptr)
        {
            const char* className = ScriptingClassGetName(ScriptingObjectGetClass(thrown));
            // Only the class name of the second exception is logged. Passing it to
            // LogScriptException would call the same helper again and could fail in the same way
            // without end.
            LogMessage(std::string("Couldn't extract exception string from exception (another exception of class '") + (className != nullptr ? className : "") +
                    "' was thrown while processing the stack trace)",
                0, "", 0, kError, 0);
            // With info as its caller made it, the texts stay empty and the line stays 0 instead
            // of the -1 set below. LogScriptException still dispatches that entry after the
            // message logged here.
            return;
        }
        if (message != nullptr)
            ScriptingStringToUTF8(info.message, message);
        // A null trace empties the text, while a null message leaves info.message as it came in.
        if (stackTrace != nullptr)
            ScriptingStringToUTF8(info.stackTrace, stackTrace);
        else
            info.stackTrace.clear();
    }
    else
    {
        // Without the helper the log would show an empty entry for the exception.
        FillFromRuntime(exception, info);
    }
    // Starts empty and stays so when postprocessing is missing or fails. LogScriptException takes
    // the empty text as its sign to show the raw trace instead.
    std::string processed;
    PostprocessScriptStackTrace(info.stackTrace.c_str(), processed);
    info.processedStackTrace = processed;
    info.errorNumber = 0;
    info.file = kExceptionFileText;
    // No source position is read from the exception: the fixed file text and -1 go into the log
    // entry, and the trace is what tells where it happened.
    info.line = -1;
}

// Sends the project folder once, before the first trace is processed, then runs the helper on the
// trace. The exits before the last line do not touch result, so callers can preset a fallback in
// it.
void PostprocessScriptStackTrace(const char* stackTrace, std::string& result)
{
    const CommonScriptingClasses* common = CommonClassesForExceptions();
    if (common == nullptr)
        return;
    // Set before the call: a failure is logged, and that log comes back here through the hook.
    // It waits for the helper to be known, so an early log cannot use up the one call.
    if (!s_ProjectFolderSent && common->setProjectFolder != nullptr)
    {
        s_ProjectFolderSent = true;
        ScriptingArguments arguments;
        arguments.AddString("TARMICTOBEIMPLEMENTED");
        ScriptingObjectPtr thrown = nullptr;
        ScriptingRuntimeInvokeNoConvert(common->setProjectFolder, nullptr, arguments, &thrown);
        // LogScriptException comes back to this function through ExtractScriptExceptionText. The
        // flag is already set, so the nested call goes straight on to the postprocess step.
        if (thrown != nullptr)
            LogScriptException(thrown, 0, "");
    }
    if (common->postprocessStacktrace == nullptr)
        return;
    ScriptingArguments arguments;
    arguments.AddString(stackTrace != nullptr ? stackTrace : "");
    arguments.AddBoolean(true);
    ScriptingObjectPtr thrown = nullptr;
    ScriptingObjectPtr processed = ScriptingRuntimeInvokeNoConvert(common->postprocessStacktrace, nullptr, arguments, &thrown);
    if (thrown != nullptr)
    {
        // Written to the console and not to the log: a logged message would pass through the hook
        // into this function again, and a helper that keeps failing would recurse.
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    ScriptingStringToUTF8(result, processed);
}

void ScriptStackTraceLogHook(const std::string&, std::string& processedStackTrace, std::string& stackTrace, int, std::string& file, int* line,
    int modeFlags, int)
{
    // Messages from other threads, from an unattached main thread or with kDontExtractStacktrace
    // keep the texts they came with. The main-thread test also protects s_ProjectFolderSent, which
    // is read and written without a lock.
    if (!CurrentThread::IsMainThread() || ScriptingThreadCurrent() == nullptr || (modeFlags & kDontExtractStacktrace) != 0)
        return;
    const TarmicManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return;
    // The lookup runs for each message and its result is not stored, so an early log that finds no
    // helper is left alone and later ones try again.
    ScriptingClassPtr utility = manager->FindClass("OrvixEngine.dll", "OrvixEngine", "StackTraceUtility");
    ScriptingMethodRef extract;
    if (utility == nullptr || !ScriptingFindMethod(extract, utility, "ExtractStackTrace", 0, 0))
        return;
    ScriptingArguments arguments;
    ScriptingObjectPtr thrown = nullptr;
    ScriptingObjectPtr trace = ScriptingRuntimeInvokeNoConvert(extract.method, nullptr, arguments, &thrown);
    if (thrown != nullptr)
    {
        // The console is used here as well, since logging the failure would enter this hook again.
        PrintConsole("Failed to extract tarmic stacktrace from Log message\n");
        return;
    }
    ScriptingStringToUTF8(stackTrace, trace);
    // An empty trace stops here, before the suffix is added, so such a message does not get a
    // trace made of a file and line alone.
    if (stackTrace.empty())
        return;
    if ((modeFlags & kMayIgnoreLineNumber) == 0)
        stackTrace = Format("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line != nullptr ? *line : 0);
    // The suffix is already in the text given to the helper. stackTrace keeps the unprocessed
    // form, and processedStackTrace changes only if the helper succeeds.
    PostprocessScriptStackTrace(stackTrace.c_str(), processedStackTrace);
}

void LogScriptException(ScriptingObjectPtr exception, int32_t contextInstanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    ScriptExceptionInfo info;
    ExtractScriptExceptionText(exception, info);
    // The prefix is joined without a separator, so it has to bring its own space or colon.
    if (prefix != nullptr && prefix[0] != '\0')
        info.message = std::string(prefix) + info.message;
    // Binds to one of the two strings inside info without a copy, so info has to outlive the
    // dispatch below. The raw trace is passed along separately in either case.
    const std::string& trace = info.processedStackTrace.empty() ? info.stackTrace : info.processedStackTrace;
    DispatchLogMessage(info.message, trace, &info.stackTrace, info.errorNumber, info.file.c_str(), info.line,
        kScriptingException | kScriptingError | kLog, contextInstanceID);
}
