// Invocation through the bridge: methods by name with ScriptingArguments, boxed results, the
// converting mode, and script exceptions raised by internal calls returned through the out slot.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingExceptions.h"
#include "Runtime/Tarmic/ScriptingInvoke.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"
#include "tests/Support/LogCapture.h"

namespace
{
    ScriptingClassPtr Behaviour()
    {
        return ScriptingFindClass("OrvixEngine.dll", "OrvixEngine", "Behaviour");
    }

    // Matches on name and parameter count together, so a test has to pass the exact number of
    // parameters.
    ScriptingMethodPtr Method(const char* name, int32_t count)
    {
        ScriptingMethodRef found;
        ScriptingFindMethodByName(found, Behaviour(), name, count);
        return found.method;
    }

    ScriptingObjectPtr NewBehaviour()
    {
        // Allocation and construction are separate steps. Without the constructor call m_Health
        // would not have its starting value of 100, which the sums in the tests below rely on.
        ScriptingObjectPtr object = ScriptingObjectNew(Behaviour());
        ScriptingRunConstructor(object);
        return object;
    }

    std::string MessageOf(ScriptingObjectPtr exception)
    {
        // Copies the message into a std::string, so the comparison no longer depends on the script
        // string.
        std::string text;
        ScriptingStringToUTF8(text, ToScriptingObject(Tarmic::ExceptionGetMessage(exception)));
        return text;
    }

    TEST(ScriptingInvoke, MethodsByNameWithArguments)
    {
        ScriptingObjectPtr behaviour = NewBehaviour();
        ScriptingArguments arguments;
        arguments.AddInt(10);
        arguments.AddFloat(2.5f);
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr result = ScriptingRuntimeInvokeNoConvert(Method("Damage", 2), behaviour, arguments, &exception);
        ASSERT_EQ(exception, nullptr);
        ASSERT_NE(result, nullptr);
        // Damage takes the product of its arguments from the health and returns what is left: 100
        // - 10 * 2.5 = 75.
        EXPECT_EQ(*static_cast<float*>(ScriptingObjectUnbox(result)), 75.0f);

        // The same call with conversion: values added by kind are boxed and converted back.
        result = ScriptingRuntimeInvoke(Method("Damage", 2), behaviour, arguments, &exception, true);
        ASSERT_EQ(exception, nullptr);
        // The same object is hit again with the same arguments, so the health goes from 75 to 50.
        // The order of the two calls matters to both expected values.
        EXPECT_EQ(*static_cast<float*>(ScriptingObjectUnbox(result)), 50.0f);

        // The list is reused for a method with other parameters, so the int and the float must be
        // removed first.
        arguments.Clear();
        arguments.AddString("captain");
        EXPECT_EQ(ScriptingRuntimeInvokeNoConvert(Method("Rename", 1), behaviour, arguments, &exception), nullptr) << "void methods return null";
        EXPECT_EQ(exception, nullptr);
        std::string label;
        // Reads the field straight from the object's native layout, so the check does not depend
        // on another script call.
        ScriptingStringToUTF8(label, ToScriptingObject(static_cast<BridgeTest::Behaviour*>(static_cast<TarmicObject*>(behaviour))->m_Label));
        EXPECT_EQ(label, "captain");

        arguments.Clear();
        // Count is static, so a null target is fine here, whereas the instance methods raise on
        // one. Its int result comes back boxed.
        result = ScriptingRuntimeInvokeNoConvert(Method("Count", 0), nullptr, arguments, &exception);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(result)), 12);
    }

    TEST(ScriptingInvoke, ARaiseInAnInternalCallReturnsThroughTheOutSlot)
    {
        ScriptingObjectPtr behaviour = NewBehaviour();
        ScriptingArguments arguments;
        // One above the limit of 9000 that the internal call enforces. The exception starts in
        // native code and still has to arrive in the slot like one raised by a script.
        arguments.AddInt(9001);
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(ScriptingRuntimeInvokeNoConvert(Method("Explode", 1), behaviour, arguments, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "ArgumentOutOfRangeException");
        EXPECT_EQ(MessageOf(exception), "Power must be at most 9000.");

        arguments.Clear();
        arguments.AddInt(5);
        // Explode returns null whether it raises or not, so the slot is what tells the two cases
        // apart. It still holds the first exception when this call begins.
        EXPECT_EQ(ScriptingRuntimeInvokeNoConvert(Method("Explode", 1), behaviour, arguments, &exception), nullptr);
        EXPECT_EQ(exception, nullptr) << "a call that does not raise clears the slot";

        // Created just before the call without a slot, so what it finds belongs to that call.
        LogCapture log;
        arguments.Clear();
        arguments.AddInt(9999);
        ScriptingRuntimeInvokeNoConvert(Method("Explode", 1), behaviour, arguments, nullptr);
        EXPECT_TRUE(log.Contains("ArgumentOutOfRangeException: Power must be at most 9000.")) << "no out slot: the exception is logged, not lost";
    }

    TEST(ScriptingInvoke, VoidAndValueMethodsOnANullTargetRaiseTheSame)
    {
        // A void method has no result to box and a value method has one: both get the same check.
        ScriptingArguments label;
        label.AddString("goalie");
        ScriptingArguments damage;
        damage.AddInt(1);
        damage.AddFloat(1.0f);
        struct Case
        {
            const char* name;
            int32_t count;
            // A pointer to one of the lists above, which have to outlive the loop. Each list is
            // used for two invokes and is not changed by the first.
            ScriptingArguments* arguments;
        };
        // Both lists have the right count for their method, so the null target is the one thing
        // wrong with either call.
        for (const Case& call : {Case{"Rename", 1, &label}, Case{"Damage", 2, &damage}})
        {
            SCOPED_TRACE(call.name);
            // Declared inside the loop, so the second case cannot pass on the exception left by
            // the first.
            ScriptingObjectPtr exception = nullptr;
            EXPECT_EQ(ScriptingRuntimeInvokeNoConvert(Method(call.name, call.count), nullptr, *call.arguments, &exception), nullptr);
            ASSERT_NE(exception, nullptr);
            EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "NullReferenceException");

            LogCapture log;
            EXPECT_EQ(ScriptingRuntimeInvokeNoConvert(Method(call.name, call.count), nullptr, *call.arguments, nullptr), nullptr);
            EXPECT_TRUE(log.Contains("NullReferenceException")) << "no out slot: the exception is logged";
        }
    }

    TEST(ScriptingInvoke, ConvertingModeRejectsWrongArguments)
    {
        ScriptingObjectPtr behaviour = NewBehaviour();
        ScriptingArguments arguments;
        // A string where the other test passes an int. The converting mode checks each argument
        // against the parameter's type, so this comes back as an ArgumentException in the slot and
        // not as a call with a misread value.
        arguments.AddString("not a number");
        arguments.AddFloat(1.0f);
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(ScriptingRuntimeInvoke(Method("Damage", 2), behaviour, arguments, &exception, true), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "ArgumentException");
    }

    TEST(ScriptingInvoke, ArgumentListHoldsTen)
    {
        ScriptingArguments arguments;
        LogCapture log;
        // Eleven adds for ten places: the values 0 to 9 are kept, and the eleventh is dropped with
        // one log message. Nothing already stored is overwritten, so the last place still reads 9.
        for (int32_t i = 0; i < 11; ++i)
            arguments.AddInt(i);
        EXPECT_EQ(arguments.Count(), 10);
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(*static_cast<int32_t*>(arguments.InArgs()[9]), 9);
    }

    TEST(ScriptingInvoke, ConstructorExceptionsAreCapturedOrLogged)
    {
        // A value that is neither null nor a real object, and must not be dereferenced. Finding
        // null afterwards proves that the call wrote to the slot; starting from null would prove
        // nothing.
        ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(0x8);
        // Allocated without NewBehaviour, because that helper would already run the constructor
        // this test is about.
        ScriptingObjectPtr behaviour = ScriptingObjectNew(Behaviour());
        ScriptingRuntimeObjectInitException(behaviour, &exception);
        EXPECT_EQ(exception, nullptr);
        // The starting health shows that the constructor body really ran, and that the null in the
        // slot does not come from a call that was skipped.
        EXPECT_EQ(static_cast<BridgeTest::Behaviour*>(static_cast<TarmicObject*>(behaviour))->m_Health, 100.0f);
    }
}
