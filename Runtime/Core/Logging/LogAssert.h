// The one central log entry point of the engine, its hooks and the console helpers.
#pragma once

#include <cstdarg>
#include <string>

// Mode flags given by callers; only the low 24 bits select the log type. The values are fixed: the
// script layer's Debug calls pass them as numbers.
enum LogMessageFlags
{
    kError = 1 << 0,
    kAssert = 1 << 1,
    kLog = 1 << 2,
    kFatal = 1 << 4,
    kScriptingError = 1 << 8,
    kScriptingWarning = 1 << 9,
    kScriptingLog = 1 << 10,
    kScriptCompileError = 1 << 11,
    kMayIgnoreLineNumber = 1 << 14,
    kReportBug = 1 << 15,
    kScriptingException = 1 << 17,
    kDontExtractStacktrace = 1 << 18,
    kScriptingAssertion = 1 << 21,
};

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypeDebug = 5, // plain console output
};

enum StackTraceLogType
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

typedef void (*LogPreprocessHook)(const std::string& message, std::string& outText1, std::string& outText2,
    int errorNumber, std::string& file, int* line, int modeFlags, int instanceID);
typedef void (*LogCallback)(const std::string& message, const std::string& text1, LogType type);
typedef int (*ConsolePrintHook)(LogType type, const char* format, va_list args);

void LogMessage(const std::string& message, int errorNumber, const char* file, int line, int modeFlags, int instanceID);
void DispatchLogMessage(const std::string& message, const std::string& text1, const std::string* text2,
    int errorNumber, const char* file, int line, int modeFlags, int instanceID);
void LogMessageOnce(const std::string& message, int modeFlags, int instanceID);
void ClearLogMessagesOnce();

LogType LogTypeFromModeFlags(int modeFlags);

void SetLogPreprocessHook(LogPreprocessHook hook);
void SetLogCallback(LogCallback callback, bool threaded);
// Sees every dispatched entry with its mode flags and context instance ID, on the logging thread.
typedef void (*LogEntryObserver)(const std::string& message, int modeFlags, int instanceID);
void SetLogEntryObserver(LogEntryObserver observer);
void SetConsolePrintHook(ConsolePrintHook hook);
ConsolePrintHook GetConsolePrintHook();
void SetStackTraceLogType(int value);
int GetStackTraceLogType();

int PrintConsoleV(LogType type, const char* format, va_list args);
void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleWrapped(const char* text, int maxLineLength);

// printf-style text for log calls: "ErrorString(Format("Bad size %d", n))".
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define ErrorString(message) LogMessage((message), 0, __FILE__, __LINE__, kError, 0)
#define ErrorStringObject(message, instanceID) LogMessage((message), 0, __FILE__, __LINE__, kError, (instanceID))
#define WarningString(message) LogMessage((message), 0, __FILE__, __LINE__, kScriptingWarning, 0)
#define WarningStringObject(message, instanceID) LogMessage((message), 0, __FILE__, __LINE__, kScriptingWarning, (instanceID))
#define LogString(message) LogMessage((message), 0, __FILE__, __LINE__, kLog, 0)
#define AssertString(message) LogMessage((message), 0, __FILE__, __LINE__, kAssert, 0)
