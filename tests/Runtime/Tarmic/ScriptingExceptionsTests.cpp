// Raising script exceptions from native code: the class each raise makes, the message as
// formatted, and the log text of a caught exception when the engine's script helper is absent.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // What is left of an exception after the catch, as plain strings. Both stay empty when nothing
    // was raised, so an empty className tells a missing raise from a raise with an empty message.
    struct Raised
    {
        std::string className;
        std::string message;
    };

    template<class F>
    Raised Catch(F&& raise)
    {
        // CatchAtBoundary runs the callable and hands back the exception it raised, or null. The
        // texts are copied out at once, so the result does not refer to the script object.
        TarmicObject* exception = Tarmic::CatchAtBoundary(raise);
        Raised raised;
        if (exception != nullptr)
        {
            raised.className = Tarmic::ClassGetFullName(exception->m_Class);
            raised.message = Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
        }
        return raised;
    }

    TEST(ScriptingExceptions, EachRaiseMakesItsClassWithTheFormattedMessage)
    {
        struct Case
        {
            Raised raised;
            const char* className;
            const char* message;
        };
        // All the raises happen while this array is built; the loop below just compares. A null
        // object passed to the ForObject form gives an empty message, but the two checks for null
        // give the text "(null)". For ScriptingCheckNotNullInt the value 0 counts as null.
        const Case cases[] = {
            { Catch([] { RaiseNullReferenceException("no %s here", "puck"); }), "System.NullReferenceException", "no puck here" },
            { Catch([] { RaiseArgumentException("bad size %d", 7); }), "System.ArgumentException", "bad size 7" },
            { Catch([] { RaiseSecurityException("%s", "denied"); }), "System.Security.SecurityException", "denied" },
            { Catch([] { RaiseNullReferenceExceptionForObject(nullptr); }), "System.NullReferenceException", "" },
            { Catch([] { ScriptingCheckNotNull(static_cast<int*>(nullptr)); }), "System.NullReferenceException", "(null)" },
            { Catch([] { ScriptingCheckNotNullInt(0); }), "System.NullReferenceException", "(null)" },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.raised.className, c.className);
            EXPECT_EQ(c.raised.message, c.message) << c.className;
        }
    }

    TEST(ScriptingExceptions, CheckNotNullPassesValuesThrough)
    {
        int value = 3;
        EXPECT_EQ(ScriptingCheckNotNull(&value), &value);
        // Zero is the one integer treated as null here; a negative value comes back unchanged.
        EXPECT_EQ(ScriptingCheckNotNullInt(-4), -4);
    }

    TEST(ScriptingExceptions, ALongMessageIsCutTo5119Characters)
    {
        // 6000 characters are more than the formatted message can hold. The first 5119 survive and
        // the rest is dropped without an error. The text goes in through %s, so the limit applies
        // to the formatted result and not to the format string.
        const std::string text(6000, 'x');
        const Raised raised = Catch([&] { RaiseArgumentException("%s", text.c_str()); });
        EXPECT_EQ(raised.message, std::string(5119, 'x'));
    }

    TEST(ScriptingExceptions, WithoutTheScriptHelperTheLogShowsTheRuntimesText)
    {
        TarmicObject* exception = Tarmic::CatchAtBoundary([] { RaiseArgumentException("bad %s", "stick"); });
        ScriptExceptionInfo info;
        // With no helper to supply a stack trace, the message is the class name without its
        // namespace, a colon and the exception's own message. The file is a fixed placeholder and
        // the line is -1, so neither can be used as a source position.
        ExtractScriptExceptionText(ToScriptingObject(exception), info);
        EXPECT_EQ(info.message, "ArgumentException: bad stick");
        EXPECT_EQ(info.file, "currently not available on tarmic");
        EXPECT_EQ(info.line, -1);
        EXPECT_EQ(info.errorNumber, 0);

        // Starts after the extraction, so the single expected message is the one
        // LogScriptException writes, with the prefix put directly in front of the same text.
        LogCapture log;
        LogScriptException(ToScriptingObject(exception), 0, "Caught: ");
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0], "Caught: ArgumentException: bad stick");
        EXPECT_EQ(log.Types()[0], kLogTypeException);
    }
}
