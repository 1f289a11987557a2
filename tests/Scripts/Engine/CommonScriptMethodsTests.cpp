// Tests of the engine's table of static script methods over the engine assembly's own classes:
// lookup on first use through the scripting manager, missing methods invoking nothing, the typed
// invokes passing their arguments, and the reset that forgets what was found. The mouse pass's
// argument is followed through its hit tests in the script side's own tests (SendMouseEventsTests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/SendMouseEvents.h"

namespace
{
    using OrvixEngine::Display;
    using OrvixEngine::SendMouseEvents;

    std::vector<std::string> s_Heard;

    // Runs a static method through the runtime, which runs its class's static constructor first;
    // the constructor would otherwise run at the table's first invoke and reset what a test set.
    void RunThroughRuntime(ScriptingClassPtr klass, const char* name)
    {
        ScriptingMethodRef method;
        ASSERT_TRUE(ScriptingFindMethodByName(method, klass, name, 0));
        ScriptingInvocation invocation(method.method);
        invocation.Invoke();
    }

    class CommonScriptMethodsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ResetCommonScriptMethods();
            RunThroughRuntime(Display::Class(), "get_main");
            RunThroughRuntime(SendMouseEvents::Class(), "SetMouseMoved");
            m_Displays = Display::displays;
            m_MainDisplay = Display::_mainDisplay;
            m_Handler = Display::onDisplaysUpdated;
            s_Heard.clear();
            Display::onDisplaysUpdated = OrvixEngine::DisplaysUpdatedHandler::FromLambda([] { s_Heard.push_back("FireDisplaysUpdated"); });
        }
        void TearDown() override
        {
            Display::displays = m_Displays;
            Display::_mainDisplay = m_MainDisplay;
            Display::onDisplaysUpdated = m_Handler;
            SendMouseEvents::s_SkipHitTests = false;
            ResetCommonScriptMethods();
        }

        static void Load(TarmicManager& manager)
        {
            manager.GetAssemblyNames() = { "OrvixEngine.dll" };
            manager.LoadAssemblies();
        }

        Tarmic::Array<Display*>* m_Displays = nullptr;
        Display* m_MainDisplay = nullptr;
        OrvixEngine::DisplaysUpdatedHandler* m_Handler = nullptr;
    };

    TEST_F(CommonScriptMethodsTest, BeforeTheScriptingManagerExistsNothingIsFoundAndTheLookupIsTriedAgainLater)
    {
        ASSERT_EQ(GetScriptingManagerPtr(), nullptr);
        InvokeDisplaysUpdated();
        EXPECT_TRUE(s_Heard.empty());
        EXPECT_EQ(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);

        TarmicManager manager(kMemBaseObject);
        Load(manager);
        InvokeDisplaysUpdated();
        EXPECT_EQ(s_Heard, std::vector<std::string>{ "FireDisplaysUpdated" });
        EXPECT_EQ(GetCommonScriptMethod(kMethodDisplaysUpdated).klass, Display::Class());
    }

    TEST_F(CommonScriptMethodsTest, FoundMethodsAreInvokedWithTheirArgumentsAndMissingOnesDoNothing)
    {
        TarmicManager manager(kMemBaseObject);
        Load(manager);
        int screens[2] = {};
        Tarmic::Array<void*>* handles = Tarmic::Array<void*>::New(2);
        (*handles)[0] = &screens[0];
        (*handles)[1] = &screens[1];
        // The mouse pass after a mouse move skips its hit tests and ends the skip.
        SendMouseEvents::SetMouseMoved();

        InvokeDoSendMouseEvents(0);
        InvokeRecreateDisplayList(ToScriptingObject(handles));
        InvokeDisplaysUpdated();
        InvokeNetworkingPerFrameUpdate();
        InvokeAdBannerActionFinished();
        InvokeAdBannerLoaded();
        InvokeAdBannerFailed();
        InvokeInterstitialLoaded();
        EXPECT_FALSE(SendMouseEvents::s_SkipHitTests);
        ASSERT_NE(Display::displays, nullptr);
        ASSERT_EQ(Display::displays->Length(), 2u);
        EXPECT_EQ((*Display::displays)[0]->nativeDisplay, &screens[0]);
        EXPECT_EQ((*Display::displays)[1]->nativeDisplay, &screens[1]);
        EXPECT_EQ(Display::_mainDisplay, (*Display::displays)[0]);
        EXPECT_EQ(s_Heard, std::vector<std::string>{ "FireDisplaysUpdated" });

        const struct
        {
            CommonScriptMethod which;
            ScriptingClassPtr klass;
        } cases[] = {
            { kMethodDoSendMouseEvents, SendMouseEvents::Class() },
            { kMethodNetworkingPerFrameUpdate, nullptr },
            { kMethodRecreateDisplayList, Display::Class() },
            { kMethodDisplaysUpdated, Display::Class() },
            { kMethodAdBannerActionFinished, nullptr },
            { kMethodAdBannerLoaded, nullptr },
            { kMethodAdBannerFailed, nullptr },
            { kMethodInterstitialLoaded, nullptr },
        };
        for (const auto& c : cases)
        {
            const CommonScriptMethodRef& method = GetCommonScriptMethod(c.which);
            EXPECT_EQ(method.method != nullptr, c.klass != nullptr) << "method " << c.which;
            EXPECT_EQ(method.klass, c.klass) << "method " << c.which;
        }
        EXPECT_EQ(GetCommonScriptMethod(kCommonScriptMethodCount).method, nullptr);
    }

    TEST_F(CommonScriptMethodsTest, AResultIsKeptUntilTheResetForgetsIt)
    {
        {
            TarmicManager manager(kMemBaseObject);
            Load(manager);
            EXPECT_NE(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);
        }
        // A manager without the engine assembly: the kept result still answers until the reset.
        TarmicManager empty(kMemBaseObject);
        empty.LoadAssemblies();
        EXPECT_NE(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);
        ResetCommonScriptMethods();
        EXPECT_EQ(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);
    }
}
