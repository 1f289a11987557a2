// Invocation records: exceptions logged with their context or handed back, the count check and the
// trimming of the guarded call, and the method searches.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Tarmic/BindingTestClasses.h"
#include "tests/Runtime/Tarmic/BindingTestFixture.h"

namespace
{
    // Passes -1 as the parameter count, which matches by name alone: Update without parameters and
    // Shoot with three are both found this way. A name with several overloads would need a real
    // count.
    ScriptingMethodRef MethodOf(ScriptingClassPtr klass, const char* name)
    {
        ScriptingMethodRef method;
        ScriptingFindMethodByName(method, klass, name, -1);
        return method;
    }

    ScriptingMethodRef SkaterMethod(const char* name)
    {
        return MethodOf(BindingTest::Skater::Class(), name);
    }

    // Gives each test a new Skater and an empty call list, on top of the classes that
    // ScriptBindingTest sets up. The tests read the call list to learn which script bodies really
    // ran.
    class ScriptingInvocationTest : public ScriptBindingTest
    {
    protected:
        void SetUp() override
        {
            ScriptBindingTest::SetUp();
            // The list is shared by the whole test program, so calls from an earlier test would
            // otherwise show up in the exact comparisons.
            BindingTest::Calls().clear();
            m_Skater = ScriptingObjectNew(BindingTest::Skater::Class());
        }

        ScriptingObjectPtr m_Skater = nullptr;
    };

    TEST_F(ScriptingInvocationTest, AnExceptionIsLoggedWithItsContextAndTheCallerGoesOn)
    {
        // Must exist before the invoke, since it collects just the entries written while it is
        // alive.
        LogEntries entries;
        ScriptingInvocation invocation(SkaterMethod("Shoot"));
        invocation.m_Object = m_Skater;
        invocation.m_LogContextInstanceID = 4242;
        invocation.m_Arguments.AddInt(7);
        invocation.m_Arguments.AddFloat(0.5f);
        invocation.m_Arguments.AddString("net");
        ScriptingObjectPtr exception = nullptr;
        // Null alone does not mean failure, as a void method returns null too. The out slot and
        // m_LastException carry the outcome, and both hold the same object.
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(invocation.m_LastException, exception);
        EXPECT_EQ(BindingTest::Calls(), std::vector<std::string>{ "Shoot" });
        // The 7 in the logged text is the integer argument added above, so the match also shows
        // that the arguments reached the body.
        const std::vector<LoggedEntry> logged = entries.Matching("shot with power 7");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].modeFlags, 0x20104);
        EXPECT_EQ(logged[0].instanceID, 4242);
    }

    TEST_F(ScriptingInvocationTest, AReusedRecordForgetsTheExceptionOfItsLastCall)
    {
        LogCapture quiet;
        // A record that raised, then calls a method that returns normally: nothing of the first
        // call's exception is left in the record or in the caller's slot.
        ScriptingInvocation invocation(SkaterMethod("Shoot"));
        invocation.m_Object = m_Skater;
        invocation.m_Arguments.AddInt(5);
        invocation.m_Arguments.AddFloat(1.0f);
        invocation.m_Arguments.AddString("post");
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        ASSERT_NE(invocation.m_LastException, nullptr);
        // The record is reused with another method. The three old arguments have to go first,
        // because Pass takes one and would be refused with four.
        invocation.m_Method = SkaterMethod("Pass");
        invocation.m_Arguments.Clear();
        invocation.m_Arguments.AddInt(5);
        // The slot still holds the exception from Shoot when this call starts. It is left
        // uncleared on purpose, so that the null below can come from the invoke alone.
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(invocation.m_LastException, nullptr);

        // The same without arguments: a call refused for its missing target, then made on one.
        ScriptingInvocationNoArgs update(SkaterMethod("Update"));
        exception = nullptr;
        update.Invoke(&exception);
        ASSERT_NE(update.m_LastException, nullptr) << "no target: NullReferenceException";
        update.m_Object = m_Skater;
        EXPECT_EQ(update.Invoke(&exception), nullptr);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(update.m_LastException, nullptr);
        // Update appears once although it was invoked twice: the call without a target never
        // reached the body.
        EXPECT_EQ(BindingTest::Calls(), (std::vector<std::string>{ "Shoot", "Pass 5", "Update" }));
    }

    TEST_F(ScriptingInvocationTest, EachMethodShapeGetsTheChecksOfItsForm)
    {
        // A static method runs its class's static constructor first; a target given with it is
        // not what the body gets.
        ScriptingInvocation faceoff(MethodOf(BindingTest::Rink::Class(), "Faceoff"));
        faceoff.m_Object = m_Skater;
        faceoff.m_Arguments.AddInt(2);
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(faceoff.Invoke(&exception), nullptr);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(BindingTest::Calls(), std::vector<std::string>{ "Faceoff 2 in an open rink" });

        // A value type's method works on the value in the box, not on the box's header.
        const BindingTest::Score start{ 3, 10 };
        // Boxing copies start, so the method changes the copy in the box and start itself stays at
        // 3 and 10.
        ScriptingObjectPtr boxed = ToScriptingObject(Tarmic::ValueBox(BindingTest::Score::Class(), &start));
        ScriptingInvocation add(MethodOf(BindingTest::Score::Class(), "Add"));
        add.m_Object = boxed;
        add.m_Arguments.AddInt(1);
        add.m_Arguments.AddInt(4);
        EXPECT_EQ(add.Invoke(&exception), nullptr);
        EXPECT_EQ(exception, nullptr);
        // Unboxing gives a pointer into the box and makes no copy, so the changes show here: 3 + 1
        // = 4 goals and 10 + 4 = 14 shots.
        const BindingTest::Score* inside = static_cast<const BindingTest::Score*>(ScriptingObjectUnbox(boxed));
        EXPECT_EQ(inside->m_Goals, 4);
        EXPECT_EQ(inside->m_Shots, 14);
        EXPECT_EQ(ScriptingObjectGetClass(boxed), BindingTest::Score::Class()) << "the header is untouched";

        // A method with a result comes back boxed through the same record.
        ScriptingInvocation ready(SkaterMethod("IsReady"));
        ready.m_Object = m_Skater;
        ScriptingObjectPtr result = ready.Invoke(&exception);
        // The pointer is dereferenced in the next line, so a missing result has to end the test
        // here.
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(*static_cast<const bool*>(ScriptingObjectUnbox(result)));

        // A void instance method without a target raises and logs; with the wrong count it is
        // refused and nothing runs.
        LogEntries entries;
        // m_Object is left at null on purpose. The argument count is right for the first call, so
        // the missing target is the sole reason it fails.
        ScriptingInvocation pass(SkaterMethod("Pass"));
        pass.m_LogContextInstanceID = 77;
        pass.m_Arguments.AddInt(1);
        EXPECT_EQ(pass.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), "NullReferenceException");
        const std::vector<LoggedEntry> logged = entries.Matching("NullReferenceException");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].instanceID, 77);
        pass.m_Object = m_Skater;
        // The record still holds the 1 from the first call, so this makes two arguments for a
        // method that takes one.
        pass.m_Arguments.AddInt(2);
        EXPECT_EQ(pass.Invoke(&exception), nullptr);
        // A wrong count is not raised as an exception: the slot is cleared of the earlier one and
        // a plain log line explains the refusal. A caller that looks only at the slot will not
        // notice that nothing ran.
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(entries.Matching("Cannot invoke Pass: it takes 1 arguments, 2 were given").size(), 1u);
        EXPECT_EQ(BindingTest::Calls(), std::vector<std::string>{ "Faceoff 2 in an open rink" }) << "neither refused call ran";
    }

    TEST_F(ScriptingInvocationTest, WithLoggingOffTheExceptionIsReturnedAndNotLogged)
    {
        LogEntries entries;
        ScriptingInvocation invocation(SkaterMethod("Shoot"));
        invocation.m_Object = m_Skater;
        // Turns off the log entry but not the reporting: the caller still gets the exception
        // through the slot and becomes the one responsible for showing it.
        invocation.m_LogException = false;
        invocation.m_Arguments.AddInt(3);
        invocation.m_Arguments.AddFloat(0.0f);
        invocation.m_Arguments.AddString("");
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        EXPECT_NE(exception, nullptr);
        EXPECT_TRUE(entries.Entries().empty());
    }

    TEST_F(ScriptingInvocationTest, ACountMismatchThroughInvokeIfValidMakesNoCall)
    {
        LogEntries entries;
        ScriptingInvocation invocation(SkaterMethod("Pass"));
        invocation.m_Object = m_Skater;
        // No argument where Pass takes one. Further down the record holds two, so the check is
        // tried on both sides of the right count.
        EXPECT_FALSE(invocation.Check());
        // Returns null for a refused call just as for a void method that ran, and logs nothing. A
        // caller that needs to know the difference has to ask Check itself.
        EXPECT_EQ(invocation.InvokeIfValid(), nullptr);
        invocation.m_Arguments.AddInt(1);
        invocation.m_Arguments.AddInt(2);
        EXPECT_FALSE(invocation.Check());
        EXPECT_EQ(invocation.InvokeIfValid(), nullptr);
        EXPECT_TRUE(BindingTest::Calls().empty());
        EXPECT_TRUE(entries.Entries().empty()) << "refused by the check, before the invoke's own refusal";
    }

    TEST_F(ScriptingInvocationTest, ACallWithoutArgumentsIsRefusedToAMethodWithParameters)
    {
        LogEntries entries;
        ScriptingInvocationNoArgs invocation(SkaterMethod("Pass"));
        invocation.m_Object = m_Skater;
        EXPECT_FALSE(invocation.Check());
        EXPECT_EQ(invocation.InvokeIfValid(), nullptr);
        EXPECT_TRUE(entries.Entries().empty()) << "refused by the check";
        // Invoke called directly goes past Check and meets its own refusal. That one writes to the
        // log, which is why the log was empty above and holds one line now.
        EXPECT_EQ(invocation.Invoke(), nullptr);
        EXPECT_TRUE(BindingTest::Calls().empty());
        EXPECT_EQ(entries.Matching("Cannot invoke Pass without arguments").size(), 1u);
    }

    TEST_F(ScriptingInvocationTest, AGuardedCallWithSurplusArgumentsTrimsAndSucceeds)
    {
        GameObject& rink = MakeGameObject("rink");
        Component* behaviour = AddComponentUnchecked(rink, ScriptBehaviourStandIn::kClassID, nullptr, nullptr, nullptr);
        // The guarded call is given the native component and no script object. It reaches its
        // target through this cached object, so the link has to be set before the calls.
        behaviour->SetCachedScriptingObject(m_Skater);
        ScriptingArguments arguments;
        arguments.AddInt(11);
        arguments.AddFloat(2.0f);
        arguments.AddBoolean(true);
        // Pass takes one parameter and three arguments were added. The surplus is cut from the
        // end: 11 stays, the float and the boolean are dropped, and the call counts as a success.
        // A plain Invoke refuses the same mismatch.
        EXPECT_TRUE(CallMethodGuarded(SkaterMethod("Pass"), *behaviour, &arguments));
        EXPECT_EQ(BindingTest::Calls(), std::vector<std::string>{ "Pass 11" });

        LogEntries entries;
        ScriptingArguments shot;
        shot.AddInt(9);
        shot.AddFloat(1.0f);
        shot.AddString("goal");
        // Shoot takes all three arguments, so nothing is trimmed here. The false comes from the
        // exception its body raises, which is logged as well.
        EXPECT_FALSE(CallMethodGuarded(SkaterMethod("Shoot"), *behaviour, &shot));
        const std::vector<LoggedEntry> logged = entries.Matching("shot with power 9");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].instanceID, behaviour->GetInstanceID()) << "the behaviour is the context";
        // The component lets go of the skater before its game object is destroyed, so it goes down
        // without a script object attached.
        behaviour->SetCachedScriptingObject(nullptr);
        DestroyGameObjectForTests(&rink);
    }

    TEST_F(ScriptingInvocationTest, BooleanResultsAndNativeObjectArguments)
    {
        ScriptingInvocationNoArgs ready(SkaterMethod("IsReady"));
        ready.m_Object = m_Skater;
        // The boxed result is unpacked into a plain bool for the caller.
        EXPECT_TRUE(ready.InvokeReturningBool());
        ScriptingInvocationNoArgs noTarget(SkaterMethod("IsReady"));
        {
            LogCapture quiet;
            // False can mean that the method said no or that it raised. m_LastException, checked
            // below, is what tells the two apart.
            EXPECT_FALSE(noTarget.InvokeReturningBool()) << "a null target raises";
        }
        EXPECT_NE(noTarget.m_LastException, nullptr);

        GameObject& rink = MakeGameObject("rink");
        // The method is static and gets the script object that belongs to the native one,
        // recognised here by its instance ID. A null native object is passed on as a null argument
        // and the call still takes place.
        InvokeWithNativeObject(SkaterMethod("Static"), &rink);
        InvokeWithNativeObject(SkaterMethod("Static"), nullptr);
        EXPECT_EQ(BindingTest::Calls(), (std::vector<std::string>{ "Static " + std::to_string(rink.GetInstanceID()), "Static null" }));
        DestroyGameObjectForTests(&rink);
    }

    TEST_F(ScriptingInvocationTest, CopiedArgumentsPointAtTheirOwnValues)
    {
        ScriptingArguments original;
        original.AddInt(5);
        original.AddString("five");
        // The argument list holds pointers, and for an int the pointer leads into the record's own
        // m_Values. A copy therefore has to point its entries at its own storage.
        ScriptingArguments copy = original;
        // Changing the original to 6 exposes a shared pointer: the copy must still read 5.
        original.m_Values[0].int32 = 6;
        EXPECT_EQ(*static_cast<int32_t*>(copy.m_Arguments[0]), 5);
        EXPECT_EQ(copy.m_Arguments[1], original.m_Arguments[1]) << "references travel as themselves";
        EXPECT_EQ(copy.m_Kinds[1], ScriptingArguments::kKindString);
    }

    TEST_F(ScriptingInvocationTest, MethodSearches)
    {
        // This class only, or up the chain.
        EXPECT_EQ(FindMethodInHierarchy(BridgeTest::DerivedSearchable::Class(), "OnlyHere", kScriptingMethodThisClassOnly).method, nullptr);
        // The same name with no flags is found, because the search goes on into the base class
        // Searchable.
        EXPECT_NE(FindMethodInHierarchy(BridgeTest::DerivedSearchable::Class(), "OnlyHere", 0).method, nullptr);
        // Both searches must end at the same method. The derived class does have a Find in its own
        // right, but the parameter filter passes it over and the search continues upwards.
        EXPECT_EQ(FindMethodInHierarchy(BridgeTest::DerivedSearchable::Class(), "Find", kScriptingMethodNoParameters).method,
            FindMethodInHierarchy(BridgeTest::Searchable::Class(), "Find", kScriptingMethodNoParameters).method)
            << "the derived class has no parameterless Find";

        // Up to a stop class that is not searched.
        EXPECT_NE(FindMethodUpTo("OnlyHere", BridgeTest::DerivedSearchable::Class(), nullptr).method, nullptr);
        // OnlyHere is declared in Searchable, which is the stop class this time, so the search
        // ends before it gets there. With a null stop class, as above, the whole chain is
        // searched.
        EXPECT_EQ(FindMethodUpTo("OnlyHere", BridgeTest::DerivedSearchable::Class(), BridgeTest::Searchable::Class()).method, nullptr);

        ScriptingClassPtr list = System::Collections::Generic::List<int32_t>::Class();
        // The list's own class is a constructed generic, so the walk takes one step to its parent.
        EXPECT_EQ(FindFirstNonGenericBase(list, nullptr), ScriptingClassGetParent(list));
        // The stop class ends the walk even when it is generic itself, so a caller that passes one
        // cannot assume that the result is not generic.
        EXPECT_EQ(FindFirstNonGenericBase(list, list), list);
        // A class that is not generic is its own answer; the walk starts at the class given and
        // not at its parent.
        EXPECT_EQ(FindFirstNonGenericBase(BindingTest::Skater::Class(), nullptr), BindingTest::Skater::Class());

        LogCapture log;
        EXPECT_EQ(GetClassOrError("Game.dll", "Game", "Skater"), BindingTest::Skater::Class());
        EXPECT_EQ(GetClassOrError("Game.dll", "Game", "Resurfacer"), nullptr);
        EXPECT_NE(GetMethodOrError("Game.dll", "Game", "Skater", "Pass").method, nullptr);
        EXPECT_EQ(GetMethodOrError("Game.dll", "Game", "Skater", "Fly").method, nullptr);
        // Four lookups but two messages: the ones that succeed log nothing. A missing class and a
        // missing method have different texts, each with the assembly, the namespace and the name
        // that was asked for.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "Unable to find type [Game.dll]Game.Resurfacer", "Unable to find method Fly in [Game.dll]Game.Skater" }));
    }
}
