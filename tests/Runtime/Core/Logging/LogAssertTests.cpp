// Tests of the central log: types from mode flags, console formats, hooks, callbacks, once-only logs.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
    struct ConsoleLine
    {
        LogType type;
        std::string text;
    };

    // The hooks and callbacks are plain functions with no user-data argument, so what they record
    // has to live in globals. Nothing here locks them; a test that logs from another thread must
    // wait for it before reading.
    std::vector<ConsoleLine> g_Console;
    int g_HookResult = 0;
    std::vector<std::string> g_Callback;
    std::vector<LogType> g_CallbackTypes;

    // Stands in for the console printer. It expands the arguments at once, because a va_list is
    // only valid during the call, and cuts text beyond 4095 characters. The returned value tells
    // the log whether to go on and print to stdout.
    int CaptureConsole(LogType type, const char* format, va_list args)
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof(buffer), format, args);
        g_Console.push_back({ type, buffer });
        return g_HookResult;
    }

    void RecordCallback(const std::string& message, const std::string&, LogType type)
    {
        g_Callback.push_back(message);
        g_CallbackTypes.push_back(type);
    }

    // Logs again while a message is being delivered, which would recurse without end if the log
    // did not drop nested messages.
    void LoggingCallback(const std::string& message, const std::string&, LogType)
    {
        g_Callback.push_back(message);
        ErrorString("from inside the callback");
    }

    // The log passes its texts and location by reference or pointer, so the assignments here
    // replace what gets printed.
    void AddStackHook(const std::string&, std::string& text1, std::string& text2, int, std::string& file, int* line,
        int, int)
    {
        text1 = "stack1";
        text2 = "at Script.Update()";
        file = "Script.cs";
        *line = 42;
    }

    class LogAssertTests : public testing::Test
    {
    protected:
        // The recording globals outlive each test, so they are emptied here. A hook result of 0
        // also keeps the captured messages off stdout.
        void SetUp() override
        {
            g_Console.clear();
            g_Callback.clear();
            g_CallbackTypes.clear();
            g_HookResult = 0;
            SetConsolePrintHook(CaptureConsole);
        }

        // Hooks, callback, stack trace mode and the memory of once-only messages belong to the
        // process, not to the fixture. Without this reset, a later test could call a stale hook or
        // find its once-only message already used up.
        void TearDown() override
        {
            SetConsolePrintHook(nullptr);
            SetLogCallback(nullptr, false);
            SetLogPreprocessHook(nullptr);
            SetStackTraceLogType(kStackTraceLogScriptOnly);
            ClearLogMessagesOnce();
        }
    };
}

TEST_F(LogAssertTests, LogTypeFromModeFlags)
{
    // Several flags can be set at once, so the cases also fix which one wins: 0x20201 contains
    // both 0x1 (error alone) and 0x200 (warning alone) yet is an exception, and 0x804 contains 0x4
    // (log alone) yet is an error.
    struct Case { int flags; LogType type; };
    const Case cases[] = {
        { 0x20201, kLogTypeException }, { 0x1, kLogTypeError }, { 0x11, kLogTypeError }, { 0x8011, kLogTypeError },
        { 0x804, kLogTypeError }, { 0x40001, kLogTypeError }, { 0x2, kLogTypeAssert }, { 0x200000, kLogTypeAssert },
        { 0x200, kLogTypeWarning }, { 0x4, kLogTypeLog }, { 0x0, kLogTypeLog },
        { 0x1000000, kLogTypeLog }, { 0x1000001, kLogTypeError }, // only the low 24 bits select the type
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogTypeFromModeFlags(c.flags), c.type) << std::hex << c.flags;
}

TEST_F(LogAssertTests, ConsoleFormatsAndPrinters)
{
    // The printer is the type handed to the console hook, and it can differ from
    // LogTypeFromModeFlags: 0x804 maps to an error there but is printed as a plain log here. An
    // error number of 0 drops the "Error: N" part. With stack traces off, an error loses its
    // location line while a scripting warning keeps it.
    struct Case { int errorNumber; int stackTraceType; int flags; const char* expected; LogType printer; };
    const Case cases[] = {
        { 7, kStackTraceLogScriptOnly, kError, "Boom\n \n(Error: 7 Filename: a.cpp Line: 12)\n\n", kLogTypeError },
        { 0, kStackTraceLogScriptOnly, kError, "Boom\n \n(Filename: a.cpp Line: 12)\n\n", kLogTypeError },
        { 0, kStackTraceLogNone, kError, "Boom\n", kLogTypeError },
        { 0, kStackTraceLogNone, kScriptingWarning, "Boom\n \n(Filename: a.cpp Line: 12)\n\n", kLogTypeWarning },
        { 0, kStackTraceLogScriptOnly, 0x804, "Boom\n \n(Filename: a.cpp Line: 12)\n\n", kLogTypeLog },
        { 0, kStackTraceLogScriptOnly, kAssert, "Boom\n \n(Filename: a.cpp Line: 12)\n\n", kLogTypeAssert },
    };
    for (const Case& c : cases)
    {
        // Each case reads entry 0, so lines from the case before must go.
        g_Console.clear();
        SetStackTraceLogType(c.stackTraceType);
        LogMessage("Boom", c.errorNumber, "a.cpp", 12, c.flags, 0);
        ASSERT_EQ(g_Console.size(), 1u);
        EXPECT_EQ(g_Console[0].text, c.expected);
        EXPECT_EQ(g_Console[0].type, c.printer);
    }
}

TEST_F(LogAssertTests, DispatchWithoutSecondTextUsesSingleLineForms)
{
    std::string empty;
    // Going straight to the dispatcher with no second text puts the location on the same line as
    // the message, unlike LogMessage, which gives it a line of its own. The error number again
    // shows only when it is not 0.
    DispatchLogMessage("Plain", empty, nullptr, 3, "b.cpp", 9, kError, 0);
    DispatchLogMessage("Plain", empty, nullptr, 0, "b.cpp", 9, kError, 0);
    ASSERT_EQ(g_Console.size(), 2u);
    EXPECT_EQ(g_Console[0].text, "Plain (Error: 3 Filename: b.cpp Line: 9)\n");
    EXPECT_EQ(g_Console[1].text, "Plain (Filename: b.cpp Line: 9)\n");
}

TEST_F(LogAssertTests, PreprocessHookReplacesFileLineAndAddsStack)
{
    SetLogPreprocessHook(AddStackHook);
    LogMessage("Oops", 0, "native.cpp", 1, kError, 0);
    ASSERT_EQ(g_Console.size(), 1u);
    // The hook's text2 follows the message, and its file and line replace native.cpp and 1. Its
    // text1 does not appear in the console text.
    EXPECT_EQ(g_Console[0].text, "Oops\nat Script.Update() \n(Filename: Script.cs Line: 42)\n\n");

    // With full stack traces the hook is not consulted.
    g_Console.clear();
    SetStackTraceLogType(kStackTraceLogFull);
    LogMessage("Oops", 0, "native.cpp", 1, kError, 0);
    EXPECT_EQ(g_Console[0].text, "Oops\n \n(Filename: native.cpp Line: 1)\n\n");
}

TEST_F(LogAssertTests, CallbackGetsMessageAndTypeAndReentrantLogsAreDropped)
{
    SetLogCallback(RecordCallback, false);
    LogMessage("first", 0, "", 0, 0x804, 0);
    ASSERT_EQ(g_Callback.size(), 1u);
    EXPECT_EQ(g_Callback[0], "first");
    // The callback receives the type from the mode flags, so 0x804 arrives as an error even though
    // the console prints it as a log.
    EXPECT_EQ(g_CallbackTypes[0], kLogTypeError);

    g_Callback.clear();
    g_Console.clear();
    SetLogCallback(LoggingCallback, false);
    LogMessage("outer", 0, "", 0, kError, 0);
    // One entry in each list shows that the nested ErrorString reached neither the callback a
    // second time nor the console.
    EXPECT_EQ(g_Callback.size(), 1u);
    ASSERT_EQ(g_Console.size(), 1u);
    EXPECT_NE(g_Console[0].text.find("outer"), std::string::npos);
}

TEST_F(LogAssertTests, UnthreadedCallbackSkipsOtherThreadsButConsoleStillPrints)
{
    SetLogCallback(RecordCallback, false);
    Thread thread;
    // The callback was set with false as its second argument, so a message logged on this worker
    // must not reach it, while the console hook runs on the worker itself.
    ASSERT_TRUE(thread.Run([](void*) -> void* {
        LogMessage("from worker", 0, "", 0, kLog, 0);
        return nullptr;
    }, nullptr));
    // The worker writes g_Console, so it has to finish before the checks read it.
    thread.WaitForExit();
    EXPECT_TRUE(g_Callback.empty());
    ASSERT_EQ(g_Console.size(), 1u);
    EXPECT_NE(g_Console[0].text.find("from worker"), std::string::npos);
}

TEST_F(LogAssertTests, LogMessageOnceKeysOnTextFlagsAndInstance)
{
    // Five calls give four lines. Only the second repeats text, flags and instance together; the
    // third changes the instance, the fourth the flags, and the fifth the text.
    LogMessageOnce("same", kError, 1);
    LogMessageOnce("same", kError, 1);
    LogMessageOnce("same", kError, 2);
    LogMessageOnce("same", kScriptingWarning, 2);
    LogMessageOnce("same!", kError, 1);
    EXPECT_EQ(g_Console.size(), 4u);
}

TEST_F(LogAssertTests, ConsoleHookResultDecidesWhetherStdoutPrints)
{
    // A nonzero result lets the text go on to stdout and 0 stops it. The hook sees both calls
    // either way, hence two captured lines but only one on stdout.
    g_HookResult = 1;
    testing::internal::CaptureStdout();
    PrintConsole("through %d\n", 1);
    g_HookResult = 0;
    PrintConsole("suppressed\n");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "through 1\n");
    EXPECT_EQ(g_Console.size(), 2u);
}

TEST_F(LogAssertTests, PrintConsoleWrappedCutsAndSkipsLineBreaks)
{
    // A run of line breaks ends a line once and never yields an empty one, also at the start of
    // the text. A length of -1 means no limit, so only breaks split the text; with a limit of 4,
    // "abcdef" becomes "abcd" and "ef". Every piece is printed with its own newline.
    struct Case { const char* text; int maxLength; std::vector<std::string> lines; };
    const Case cases[] = {
        { "\n\nab\r\ncd", 1, { "a\n", "b\n", "c\n", "d\n" } },
        { "one\n\n\rtwo", -1, { "one\n", "two\n" } },
        { "abcdef", 4, { "abcd\n", "ef\n" } },
        { "", 5, {} },
    };
    for (const Case& c : cases)
    {
        g_Console.clear();
        PrintConsoleWrapped(c.text, c.maxLength);
        ASSERT_EQ(g_Console.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(g_Console[i].text, c.lines[i]);
            EXPECT_EQ(g_Console[i].type, kLogTypeDebug);
        }
    }
}

TEST_F(LogAssertTests, FormatHandlesLongText)
{
    // Long enough that a formatter with a modest fixed buffer would cut it. The "-5" at the end
    // shows that the tail survives.
    std::string longText(20000, 'x');
    EXPECT_EQ(Format("%s-%d", longText.c_str(), 5), longText + "-5");
    EXPECT_EQ(Format("%s", ""), "");
}
