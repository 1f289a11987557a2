// Invocation records: exceptions logged with their context or handed back, the count check and the
// trimming of the guarded call, and the method searches.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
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
    ScriptingMethodRef SkaterMethod(const char* name)
    {
        ScriptingMethodRef method;
        ScriptingFindMethodByName(method, BindingTest::Skater::Class(), name, -1);
        return method;
    }

    class ScriptingInvocationTest : public ScriptBindingTest
    {
    protected:
        void SetUp() override
        {
            ScriptBindingTest::SetUp();
            BindingTest::Calls().clear();
            m_Skater = ScriptingObjectNew(BindingTest::Skater::Class());
        }

        ScriptingObjectPtr m_Skater = nullptr;
    };

    TEST_F(ScriptingInvocationTest, AnExceptionIsLoggedWithItsContextAndTheCallerGoesOn)
    {
        LogEntries entries;
        ScriptingInvocation invocation(SkaterMethod("Shoot"));
        invocation.m_Object = m_Skater;
        invocation.m_LogContextInstanceID = 4242;
        invocation.m_Arguments.AddInt(7);
        invocation.m_Arguments.AddFloat(0.5f);
        invocation.m_Arguments.AddString("net");
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(invocation.Invoke(&exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(invocation.m_LastException, exception);
        EXPECT_EQ(BindingTest::Calls(), std::vector<std::string>{ "Shoot" });
        const std::vector<LoggedEntry> logged = entries.Matching("shot with power 7");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].modeFlags, 0x20104);
        EXPECT_EQ(logged[0].instanceID, 4242);
    }

    TEST_F(ScriptingInvocationTest, WithLoggingOffTheExceptionIsReturnedAndNotLogged)
    {
        LogEntries entries;
        ScriptingInvocation invocation(SkaterMethod("Shoot"));
        invocation.m_Object = m_Skater;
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
        EXPECT_FALSE(invocation.Check());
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
        EXPECT_EQ(invocation.Invoke(), nullptr);
        EXPECT_TRUE(BindingTest::Calls().empty());
        EXPECT_EQ(entries.Matching("Cannot invoke Pass without arguments").size(), 1u);
    }

    TEST_F(ScriptingInvocationTest, AGuardedCallWithSurplusArgumentsTrimsAndSucceeds)
    {
        GameObject& rink = MakeGameObject("rink");
        Component* behaviour = AddComponentUnchecked(rink, ScriptBehaviourStandIn::kClassID, nullptr, nullptr, nullptr);
        behaviour->SetCachedScriptingObject(m_Skater);
        ScriptingArguments arguments;
        arguments.AddInt(11);
        arguments.AddFloat(2.0f);
        arguments.AddBoolean(true);
        EXPECT_TRUE(CallMethodGuarded(SkaterMethod("Pass"), *behaviour, &arguments));
        EXPECT_EQ(BindingTest::Calls(), std::vector<std::string>{ "Pass 11" });

        LogEntries entries;
        ScriptingArguments shot;
        shot.AddInt(9);
        shot.AddFloat(1.0f);
        shot.AddString("goal");
        EXPECT_FALSE(CallMethodGuarded(SkaterMethod("Shoot"), *behaviour, &shot));
        const std::vector<LoggedEntry> logged = entries.Matching("shot with power 9");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].instanceID, behaviour->GetInstanceID()) << "the behaviour is the context";
        behaviour->SetCachedScriptingObject(nullptr);
        DestroyGameObjectForTests(&rink);
    }

    TEST_F(ScriptingInvocationTest, BooleanResultsAndNativeObjectArguments)
    {
        ScriptingInvocationNoArgs ready(SkaterMethod("IsReady"));
        ready.m_Object = m_Skater;
        EXPECT_TRUE(ready.InvokeReturningBool());
        ScriptingInvocationNoArgs noTarget(SkaterMethod("IsReady"));
        {
            LogCapture quiet;
            EXPECT_FALSE(noTarget.InvokeReturningBool()) << "a null target raises";
        }
        EXPECT_NE(noTarget.m_LastException, nullptr);

        GameObject& rink = MakeGameObject("rink");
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
        ScriptingArguments copy = original;
        original.m_Values[0].int32 = 6;
        EXPECT_EQ(*static_cast<int32_t*>(copy.m_Arguments[0]), 5);
        EXPECT_EQ(copy.m_Arguments[1], original.m_Arguments[1]) << "references travel as themselves";
        EXPECT_EQ(copy.m_Kinds[1], ScriptingArguments::kKindString);
    }

    TEST_F(ScriptingInvocationTest, MethodSearches)
    {
        // This class only, or up the chain.
        EXPECT_EQ(FindMethodInHierarchy(BridgeTest::DerivedSearchable::Class(), "OnlyHere", kScriptingMethodThisClassOnly).method, nullptr);
        EXPECT_NE(FindMethodInHierarchy(BridgeTest::DerivedSearchable::Class(), "OnlyHere", 0).method, nullptr);
        EXPECT_EQ(FindMethodInHierarchy(BridgeTest::DerivedSearchable::Class(), "Find", kScriptingMethodNoParameters).method,
            FindMethodInHierarchy(BridgeTest::Searchable::Class(), "Find", kScriptingMethodNoParameters).method)
            << "the derived class has no parameterless Find";

        // Up to a stop class that is not searched.
        EXPECT_NE(FindMethodUpTo("OnlyHere", BridgeTest::DerivedSearchable::Class(), nullptr).method, nullptr);
        EXPECT_EQ(FindMethodUpTo("OnlyHere", BridgeTest::DerivedSearchable::Class(), BridgeTest::Searchable::Class()).method, nullptr);

        ScriptingClassPtr list = System::Collections::Generic::List<int32_t>::Class();
        EXPECT_EQ(FindFirstNonGenericBase(list, nullptr), ScriptingClassGetParent(list));
        EXPECT_EQ(FindFirstNonGenericBase(list, list), list);
        EXPECT_EQ(FindFirstNonGenericBase(BindingTest::Skater::Class(), nullptr), BindingTest::Skater::Class());

        LogCapture log;
        EXPECT_EQ(GetClassOrError("Game.dll", "Game", "Skater"), BindingTest::Skater::Class());
        EXPECT_EQ(GetClassOrError("Game.dll", "Game", "Resurfacer"), nullptr);
        EXPECT_NE(GetMethodOrError("Game.dll", "Game", "Skater", "Pass").method, nullptr);
        EXPECT_EQ(GetMethodOrError("Game.dll", "Game", "Skater", "Fly").method, nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "Unable to find type [Game.dll]Game.Resurfacer", "Unable to find method Fly in [Game.dll]Game.Skater" }));
    }
}
