// The central log entry point: log types, hooks, callbacks and console formats.
#include "Runtime/Core/Logging/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogMessageKey.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
    // Any thread logs, while the main thread may install or remove these at any time (a test's log
    // capture, a script's log callback), so each is read and written as one atomic word.
    std::atomic<LogPreprocessHook> s_PreprocessHook{nullptr};
    std::atomic<LogCallback> s_LogCallback{nullptr};
    std::atomic<LogEntryObserver> s_LogEntryObserver{nullptr};
    // Meaningful only together with s_LogCallback; SetLogCallback writes the two in a fixed order.
    std::atomic<bool> s_LogCallbackThreaded{false};
    std::atomic<ConsolePrintHook> s_ConsolePrintHook{nullptr};
    int s_StackTraceLogType = kStackTraceLogScriptOnly;

    // A message logged from inside logging on the same thread is dropped instead of recursing.
    thread_local bool t_InsideLog = false;

    // Null until the registered initialiser has run and again after clean-up; LogMessageOnce then
    // logs without filtering.
    LogMessageSet* s_LogMessagesOnce = nullptr;

    // The bits of the mode flags that choose a message's log type; the ones above carry no type.
    constexpr int kLogTypeSelectBits = 0xFFFFFF;
    constexpr int kLogTypeErrorFlags = kError | kFatal | kScriptingError | kScriptCompileError;
    constexpr int kLogTypeAssertFlags = kAssert | kScriptingAssertion;

    void CreateLogMessagesOnce(void*)
    {
        s_LogMessagesOnce = ORVIX_NEW(LogMessageSet, kMemUtility)();
    }

    void DestroyLogMessagesOnce(void*)
    {
        ORVIX_DELETE(s_LogMessagesOnce, kMemUtility);
        s_LogMessagesOnce = nullptr;
    }

    // Ties the set's lifetime to the init and clean-up registry instead of to static construction,
    // so it is allocated and freed by the two functions above.
    InitCleanupRegistration s_LogMessagesOnceRegistration(CreateLogMessagesOnce, DestroyLogMessagesOnce);

    FILE* GetConsoleStream()
    {
        static FILE* stream = stdout;
        return stream;
    }

    typedef void (*ConsolePrinter)(const char* format, ...);

    void PrintTyped(LogType type, const char* format, va_list args)
    {
        PrintConsoleV(type, format, args);
    }
}

// The tests run from most to least severe and the first hit wins: kFatal | kAssert gives
// kLogTypeError, and adding kScriptingException gives kLogTypeException. Flags that match no test
// count as a plain log.
LogType LogTypeFromModeFlags(int modeFlags)
{
    int flags = modeFlags & kLogTypeSelectBits;
    if (flags & kScriptingException)
        return kLogTypeException;
    if (flags & kLogTypeErrorFlags)
        return kLogTypeError;
    if (flags & kLogTypeAssertFlags)
        return kLogTypeAssert;
    if (flags & kScriptingWarning)
        return kLogTypeWarning;
    return kLogTypeLog;
}

void LogMessage(const std::string& message, int errorNumber, const char* file, int line, int modeFlags, int instanceID)
{
    std::string text1;
    std::string text2;
    std::string fileText = file != nullptr ? file : "";
    const LogPreprocessHook preprocess = s_PreprocessHook.load(std::memory_order_acquire);
    // With kStackTraceLogFull the hook is skipped, and both extra texts are dispatched empty.
    if (preprocess != nullptr && s_StackTraceLogType != kStackTraceLogFull)
    {
        // The hook is handed a copy, so the dispatch below gets the caller's message unchanged.
        std::string messageCopy = message;
        preprocess(messageCopy, text1, text2, errorNumber, fileText, &line, modeFlags, instanceID);
    }
    DispatchLogMessage(message, text1, &text2, errorNumber, fileText.c_str(), line, modeFlags, instanceID);
}

// Hands one message to the observer, then to the callback, then to the console. A null text2 means
// there is nothing to append on the console.
void DispatchLogMessage(const std::string& message, const std::string& text1, const std::string* text2,
    int errorNumber, const char* file, int line, int modeFlags, int instanceID)
{
    LogType type = LogTypeFromModeFlags(modeFlags);
    if (t_InsideLog)
        return;
    // Set before the first outside code is called, so anything the observer, the callback or the
    // print hook logs on this thread is dropped. Other threads have their own flag and are not
    // held up.
    t_InsideLog = true;

    if (LogEntryObserver observer = s_LogEntryObserver.load(std::memory_order_acquire))
        observer(message, modeFlags, instanceID);

    // Loaded once into a local, so a callback removed by another thread between the test and the
    // call cannot turn into a null call.
    const LogCallback callback = s_LogCallback.load(std::memory_order_acquire);
    // Off the main thread, a callback not installed as threaded misses the message; the console
    // still prints it.
    if (callback != nullptr && (s_LogCallbackThreaded.load(std::memory_order_relaxed) || CurrentThread::IsMainThread()))
        callback(message, text1, type);

    std::string consoleText = message;
    if (text2 != nullptr)
    {
        // Added even when text2 is empty. LogMessage passes a non-null text2 each time, so its
        // messages always take the line feed formats below.
        consoleText += '\n';
        consoleText += *text2;
    }

    // Chosen from the raw flags, with the log flags tested first, and independently of the type
    // given to the callback.
    ConsolePrinter printer;
    if (modeFlags & (kLog | kScriptingLog))
        printer = PrintConsoleLog;
    else if (modeFlags & kScriptingWarning)
        printer = PrintConsoleWarning;
    else if (modeFlags & kLogTypeAssertFlags)
        printer = PrintConsoleAssert;
    else
        printer = PrintConsoleError;

    if (file == nullptr)
        file = "";
    bool hasLineFeed = consoleText.find('\n') != std::string::npos;
    // An error number is tested first, so such a message keeps its file and line even under
    // kStackTraceLogNone.
    if (errorNumber != 0)
    {
        if (hasLineFeed)
            printer("%s \n(Error: %i Filename: %s Line: %i)\n\n", consoleText.c_str(), errorNumber, file, line);
        else
            printer("%s (Error: %i Filename: %s Line: %i)\n", consoleText.c_str(), errorNumber, file, line);
    }
    else if (s_StackTraceLogType == kStackTraceLogNone && (modeFlags & (kScriptingError | kScriptingWarning)) == 0)
    {
        // Prints the bare message instead of consoleText, which leaves out text2 and the location.
        printer("%s\n", message.c_str());
    }
    else
    {
        if (hasLineFeed)
            printer("%s \n(Filename: %s Line: %i)\n\n", consoleText.c_str(), file, line);
        else
            printer("%s (Filename: %s Line: %i)\n", consoleText.c_str(), file, line);
    }

    t_InsideLog = false;
}

void LogMessageOnce(const std::string& message, int modeFlags, int instanceID)
{
    if (s_LogMessagesOnce != nullptr)
    {
        // insert reports false in second when an equal key is already there. Text, flags and
        // instance all go into the key. It is recorded before logging, so a message dropped by the
        // recursion guard still counts as logged.
        if (!s_LogMessagesOnce->insert(LogMessageKey{ message, modeFlags, instanceID }).second)
            return;
    }
    LogMessage(message, 0, "", 0, modeFlags, instanceID);
}

// Lets each message through once more.
void ClearLogMessagesOnce()
{
    if (s_LogMessagesOnce != nullptr)
        s_LogMessagesOnce->clear();
}

void SetLogPreprocessHook(LogPreprocessHook hook)
{
    s_PreprocessHook.store(hook, std::memory_order_release);
}

void SetLogEntryObserver(LogEntryObserver observer)
{
    s_LogEntryObserver.store(observer, std::memory_order_release);
}

void SetLogCallback(LogCallback callback, bool threaded)
{
    // The flag is stored before the pointer's release, so a thread that acquires the new callback
    // also sees its flag. A null callback always stores false.
    s_LogCallbackThreaded.store(callback != nullptr && threaded, std::memory_order_relaxed);
    s_LogCallback.store(callback, std::memory_order_release);
}

void SetConsolePrintHook(ConsolePrintHook hook)
{
    s_ConsolePrintHook.store(hook, std::memory_order_release);
}

ConsolePrintHook GetConsolePrintHook()
{
    return s_ConsolePrintHook.load(std::memory_order_acquire);
}

void SetStackTraceLogType(int value)
{
    s_StackTraceLogType = value;
}

int GetStackTraceLogType()
{
    return s_StackTraceLogType;
}

// The hook sees the text first. A result of 1 means carry on to the stream; any other value ends
// the call and is returned as it is.
int PrintConsoleV(LogType type, const char* format, va_list args)
{
    if (const ConsolePrintHook hook = s_ConsolePrintHook.load(std::memory_order_acquire))
    {
        // The hook may consume its argument list, and vfprintf still needs an untouched one
        // afterwards.
        va_list hookArgs;
        va_copy(hookArgs, args);
        int result = hook(type, format, hookArgs);
        va_end(hookArgs);
        if (result != 1)
            return result;
    }
    FILE* stream = GetConsoleStream();
    if (stream == nullptr)
        return 0;
    int written = vfprintf(stream, format, args);
    // Flushed per message, so the text is not left in the stdio buffer if the process dies.
    fflush(stream);
    return written;
}

// Each printer wraps its variadic arguments in a va_list and fixes the log type. The shared
// signature lets DispatchLogMessage choose one through a ConsolePrinter pointer.
#define ORVIX_DEFINE_CONSOLE_PRINTER(name, type) \
    void name(const char* format, ...)           \
    {                                            \
        va_list args;                            \
        va_start(args, format);                  \
        PrintTyped(type, format, args);          \
        va_end(args);                            \
    }

ORVIX_DEFINE_CONSOLE_PRINTER(PrintConsole, kLogTypeDebug)
ORVIX_DEFINE_CONSOLE_PRINTER(PrintConsoleError, kLogTypeError)
ORVIX_DEFINE_CONSOLE_PRINTER(PrintConsoleAssert, kLogTypeAssert)
ORVIX_DEFINE_CONSOLE_PRINTER(PrintConsoleWarning, kLogTypeWarning)
ORVIX_DEFINE_CONSOLE_PRINTER(PrintConsoleLog, kLogTypeLog)

void PrintConsoleWrapped(const char* text, int maxLineLength)
{
    // -1 selects the default length; zero and other negative lengths print nothing, as the loop
    // below could not advance with them.
    if (maxLineLength == -1)
        maxLineLength = 1023;
    if (text == nullptr || maxLineLength <= 0)
        return;
    const char* p = text;
    while (*p == '\n' || *p == '\r')
        ++p;
    while (*p != '\0')
    {
        // With a limit of 4, "abcdef\n\ngh" prints "abcd", "ef" and "gh": the first piece is cut,
        // the rest of that line follows, and the run of line breaks is skipped, so blank lines
        // vanish.
        size_t length = strcspn(p, "\n\r");
        bool cut = length > size_t(maxLineLength);
        if (cut)
            length = size_t(maxLineLength);
        std::string piece(p, length);
        // Passed as an argument and not as the format, so percent signs in the text stay literal.
        PrintConsole("%s\n", piece.c_str());
        p += length;
        if (!cut)
        {
            // Only after a whole line; after a cut, p stands inside the line and the next round
            // goes on from there.
            while (*p == '\n' || *p == '\r')
                ++p;
        }
    }
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass consumes its list, so it works on a copy and args stays fresh for the
    // writing pass.
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string result;
    // Zero means empty text and a negative value a formatting error; both return an empty string.
    if (length > 0)
    {
        result.resize(size_t(length));
        // The size includes the terminator, which lands on the string's own: "%d" with 42 measures
        // 2, resizes to 2 and passes 3.
        vsnprintf(&result[0], size_t(length) + 1, format, args);
    }
    va_end(args);
    return result;
}
