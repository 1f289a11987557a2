// Script exceptions and stack traces over the engine's StackTraceUtility: a raise in an internal
// call reaches the script with its text, caught exceptions are logged with their traces, and main-
// thread log messages carry the script stack that led to them.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "tests/Scripts/Engine/EngineScriptsTestEnvironment.h"
#include "tests/Support/ChildProcess.h"

namespace
{
    // Both texts are held by value, so an entry stays valid after the log callback has returned.
    struct Entry
    {
        std::string message;
        std::string stackTrace;
    };

    // What reaches the log callback, with the stack-trace text LogCapture leaves out.
    class TraceCapture
    {
    public:
        // The callback is one setting for the whole process. The destructor clears it and does not
        // put an earlier one back, so captures must follow one another and not overlap.
        TraceCapture() { SetLogCallback(&Callback, true); }
        ~TraceCapture() { SetLogCallback(nullptr, false); }

        // The copy is made under the lock, so a test can read its entries while other threads go
        // on logging.
        std::vector<Entry> Entries() const
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            return s_Entries;
        }

    private:
        static void Callback(const std::string& message, const std::string& stackTrace, LogType)
        {
            // Messages may arrive on the thread that logs them, such as the worker in a later
            // test, so the list is guarded.
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Entries.push_back({ message, stackTrace });
        }

        static inline std::mutex s_Mutex;
        // Callback has no instance to write to, so the list is static and shared by all captures.
        // A new capture still holds the entries of earlier ones until Clear is called.
        static inline std::vector<Entry> s_Entries;

    public:
        static void Clear()
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            s_Entries.clear();
        }
    };

    // The name has to match a method that the Rink test class offers, such as Check, TryCheck or
    // LogFromScript.
    ScriptingMethodPtr RinkMethod(const char* name)
    {
        ScriptingMethodRef method;
        ScriptingFindMethodByName(method, ScriptTest::Rink::Class(), name, -1);
        return method.method;
    }

    class StackTraces : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Manager.GetAssemblyNames() = { "OrvixEngine.dll", "Game.dll" };
            // The assembly names are filled in before this call, which sets the manager up for the
            // test.
            m_Manager.AwakeFromLoad(kDefaultAwakeFromLoad);
            TraceCapture::Clear();
        }

        // The flags travel as the script method's own argument, so the message is logged from
        // inside a script frame with the mode the test chose.
        void LogFromScript(int32_t modeFlags)
        {
            ScriptingInvocation invocation(RinkMethod("LogFromScript"));
            invocation.m_Arguments.AddInt(modeFlags);
            invocation.Invoke();
        }

        TarmicManager m_Manager{ kMemBaseObject };
    };

    TEST_F(StackTraces, ANativeRaiseReachesTheScriptWithItsText)
    {
        // TryCheck catches the exception in script and returns its text, so Invoke needs no
        // exception argument here. The text starts with the full type name, namespace included.
        ScriptingInvocation invocation(RinkMethod("TryCheck"));
        invocation.m_Arguments.AddString("North");
        std::string caught;
        ScriptingStringToUTF8(caught, invocation.Invoke());
        EXPECT_EQ(caught, "OrvixEngine.OrvixException: Rink North is missing");
    }

    TEST_F(StackTraces, AnUncaughtRaiseIsLoggedWithItsMessageAndTheScriptFrame)
    {
        TraceCapture capture;
        ScriptingInvocation invocation(RinkMethod("Check"));
        invocation.m_Arguments.AddString("South");
        ScriptingObjectPtr exception = nullptr;
        // With an exception pointer passed in, the raise comes back through it, the result is
        // null, and the exception is still logged once.
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        const std::vector<Entry> entries = capture.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, "OrvixException: Rink South is missing");
        // rfind with position 0 can match at the very start alone, so a result of 0 means "starts
        // with". Whatever follows the first frame is left open.
        EXPECT_EQ(entries[0].stackTrace.rfind("ScriptTest.Rink.Check ()\n", 0), 0u) << entries[0].stackTrace;

        ScriptExceptionInfo info;
        // The same exception is read again without the log. The message is equal, but this trace
        // keeps the "  at " prefix that the logged one has lost.
        ExtractScriptExceptionText(exception, info);
        EXPECT_EQ(info.message, "OrvixException: Rink South is missing");
        EXPECT_EQ(info.stackTrace.rfind("  at ScriptTest.Rink.Check ()\n", 0), 0u) << "the raw trace keeps the runtime's form";
        EXPECT_EQ(info.file, "currently not available on tarmic");
        EXPECT_EQ(info.line, -1);
    }

    TEST_F(StackTraces, AnExceptionChainGivesTheInnermostMessageAndEveryLevelsTrace)
    {
        System::Exception* inner = static_cast<System::Exception*>(Tarmic::ExceptionNew(System::ArgumentException::Class(), "bad stick"));
        // These exceptions are not thrown, so their traces are written by hand and the expected
        // texts can be exact.
        inner->_stackTraceString = Tarmic::StringNewUTF8("  at Game.Stick.Swing ()\n");
        System::Exception* outer = static_cast<System::Exception*>(Tarmic::ExceptionNew(System::InvalidOperationException::Class(), "shot failed"));
        outer->_stackTraceString = Tarmic::StringNewUTF8("  at Game.Player.Shoot ()\n");
        outer->_innerException = inner;

        ScriptExceptionInfo info;
        ExtractScriptExceptionText(ToScriptingObject(outer), info);
        EXPECT_EQ(info.message, "ArgumentException: bad stick");
        // The innermost trace comes first, then a "Rethrow as" line with the outer type and
        // message, then the outer trace. The processed form below has the same order without the
        // blank line and the "  at " prefixes.
        EXPECT_EQ(info.stackTrace.rfind("  at Game.Stick.Swing ()\n\nRethrow as InvalidOperationException: shot failed\n  at Game.Player.Shoot ()\n", 0), 0u)
            << info.stackTrace;
        EXPECT_EQ(info.processedStackTrace.rfind("Game.Stick.Swing ()\nRethrow as InvalidOperationException: shot failed\nGame.Player.Shoot ()\n", 0), 0u)
            << info.processedStackTrace;
    }

    TEST_F(StackTraces, MainThreadMessagesCarryTheScriptStackThatLedToThem)
    {
        // The project folder is sent once per process, and other tests set it themselves.
        ORVIX_TEST_IN_FRESH_PROCESS();
        struct Case
        {
            int32_t modeFlags;
            const char* stackTrace;
        };
        // The three rows show a frame with its file and line, the same frame without them, and no
        // trace at all when extraction is turned off.
        const Case cases[] = {
            { 0, "ScriptTest.Rink.LogFromScript (Int32)\n[Rink.cpp line 12]\n" },
            // Line numbers may be left out: the trace is still postprocessed.
            { kMayIgnoreLineNumber, "ScriptTest.Rink.LogFromScript (Int32)\n" },
            { kDontExtractStacktrace, "" },
        };
        for (const Case& c : cases)
        {
            TraceCapture capture;
            // The entries are shared by all captures, so without this the second round would find
            // two of them and fail the size check.
            TraceCapture::Clear();
            LogFromScript(c.modeFlags);
            const std::vector<Entry> entries = capture.Entries();
            ASSERT_EQ(entries.size(), 1u) << c.modeFlags;
            EXPECT_EQ(entries[0].message, "from the rink");
            EXPECT_EQ(entries[0].stackTrace, c.stackTrace) << c.modeFlags;
        }
        EXPECT_EQ(Tarmic::StringToUTF8(OrvixEngine::StackTraceUtility::projectFolder), "TARMICTOBEIMPLEMENTED") << "sent once, before the first postprocessing";
    }

    TEST_F(StackTraces, MessagesWithoutScriptCodeOrFromOtherThreadsKeepTheirTexts)
    {
        TraceCapture capture;
        // The call comes straight from native test code, so there is no script frame on the stack
        // to report.
        LogMessage("no script running", 0, "Native.cpp", 3, kError, 0);
        std::thread worker([] { LogMessage("from a worker", 0, "Worker.cpp", 5, kError, 0); });
        // Joining before the entries are read makes sure the worker's message has arrived, and it
        // fixes the order: main thread first, worker second.
        worker.join();
        const std::vector<Entry> entries = capture.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].stackTrace, "");
        EXPECT_EQ(entries[1].stackTrace, "");

        // Directly: an empty trace leaves file and line alone.
        std::string processed = "kept";
        std::string trace;
        std::string file = "Native.cpp";
        int line = 3;
        ScriptStackTraceLogHook("direct", processed, trace, 0, file, &line, kError, 0);
        EXPECT_EQ(processed, "kept");
        EXPECT_EQ(trace, "");
        EXPECT_EQ(file, "Native.cpp");
        EXPECT_EQ(line, 3);
    }

    // A plain TEST is used because the fixture would keep its own manager alive to the end. The
    // inner block destroys this manager before anything is logged.
    TEST(StackTraceHook, IsRemovedWithTheManagerThatInstalledIt)
    {
        {
            TarmicManager manager(kMemBaseObject);
            manager.GetAssemblyNames() = { "OrvixEngine.dll", "Game.dll" };
            manager.AwakeFromLoad(kDefaultAwakeFromLoad);
        }
        TraceCapture capture;
        TraceCapture::Clear();
        ScriptingInvocation invocation(RinkMethod("LogFromScript"));
        invocation.m_Arguments.AddInt(0);
        invocation.Invoke();
        const std::vector<Entry> entries = capture.Entries();
        ASSERT_EQ(entries.size(), 1u);
        // The same call with flags 0 carries a script frame while a manager is alive. Here the
        // message still arrives, but its trace is empty.
        EXPECT_EQ(entries[0].stackTrace, "");
    }
}
