// Tests of the engine's table of static script methods: lookup on first use through the scripting
// manager, missing methods invoking nothing, the typed invokes passing their arguments, and the
// reset that forgets what was found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Tarmic/CommonScriptMethods.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace OrvixEngine
{
    std::vector<std::string>& CommonCallLog()
    {
        // A function-local static is built on first use, so it exists whoever calls first, and its
        // contents last until SetUp clears them.
        static std::vector<std::string> s_Log;
        return s_Log;
    }

    // Stand-ins for the engine classes the table names; the networking layer and the ad classes
    // are left out, as in a build without them.
    struct SendMouseEvents : TarmicObject
    {
        TARMIC_CLASS(SendMouseEvents, TarmicObject, "OrvixEngine", "SendMouseEvents")
        TARMIC_METHOD(DoSendMouseEvents)
        static void DoSendMouseEvents(int32_t skipTextureCameras) { CommonCallLog().push_back("DoSendMouseEvents " + std::to_string(skipTextureCameras)); }
    };

    struct Display : TarmicObject
    {
        TARMIC_CLASS(Display, TarmicObject, "OrvixEngine", "Display")
        TARMIC_METHOD(RecreateDisplayList)
        TARMIC_METHOD(FireDisplaysUpdated)
        static void RecreateDisplayList(Tarmic::Array<int32_t>* displays)
        {
            std::string text = "RecreateDisplayList";
            // The null test comes first, so a null array logs the bare method name. An array
            // holding 5 and 6 logs "RecreateDisplayList 5 6".
            for (uint32_t i = 0; displays != nullptr && i < displays->Length(); ++i)
                text += " " + std::to_string((*displays)[i]);
            CommonCallLog().push_back(text);
        }
        static void FireDisplaysUpdated() { CommonCallLog().push_back("FireDisplaysUpdated"); }
    };

    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SendMouseEvents)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Display)
}

namespace
{
    class CommonScriptMethodsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Without this, a method found by an earlier test would answer here and hide a failed
            // lookup.
            ResetCommonScriptMethods();
            OrvixEngine::CommonCallLog().clear();
        }
        // Leaves no kept methods behind for tests outside this fixture.
        void TearDown() override { ResetCommonScriptMethods(); }

        static void Load(TarmicManager& manager)
        {
            // The name list has to be filled before LoadAssemblies, which takes no arguments and
            // works from the manager.
            manager.GetAssemblyNames() = { "OrvixEngine.dll" };
            manager.LoadAssemblies();
        }
    };

    TEST_F(CommonScriptMethodsTest, BeforeTheScriptingManagerExistsNothingIsFoundAndTheLookupIsTriedAgainLater)
    {
        // The rest of the test means nothing if another test left a manager alive, so this stops
        // it at once.
        ASSERT_EQ(GetScriptingManagerPtr(), nullptr);
        InvokeDoSendMouseEvents(1);
        // A miss without a manager must not be remembered, or the same lookup further down would
        // keep failing.
        EXPECT_EQ(GetCommonScriptMethod(kMethodDoSendMouseEvents).method, nullptr);

        TarmicManager manager(kMemBaseObject);
        Load(manager);
        InvokeDoSendMouseEvents(1);
        // Exactly one line is expected although the method was invoked twice, because the first
        // call came before the manager existed.
        EXPECT_EQ(OrvixEngine::CommonCallLog(), std::vector<std::string>{ "DoSendMouseEvents 1" });
        EXPECT_EQ(GetCommonScriptMethod(kMethodDoSendMouseEvents).klass, OrvixEngine::SendMouseEvents::Class());
    }

    TEST_F(CommonScriptMethodsTest, FoundMethodsAreInvokedWithTheirArgumentsAndMissingOnesDoNothing)
    {
        TarmicManager manager(kMemBaseObject);
        Load(manager);
        // The element size passed here and in the address calls must agree with the class,
        // System.Int32, or the two values would land in the wrong places.
        ScriptingArrayPtr displays = ScriptingArrayNew(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"), sizeof(int32_t), 2);
        *static_cast<int32_t*>(ScriptingArrayElementAddress(displays, 0, sizeof(int32_t))) = 5;
        *static_cast<int32_t*>(ScriptingArrayElementAddress(displays, 1, sizeof(int32_t))) = 6;

        InvokeDoSendMouseEvents(0);
        InvokeRecreateDisplayList(displays);
        InvokeDisplaysUpdated();
        InvokeNetworkingPerFrameUpdate();
        InvokeAdBannerActionFinished();
        InvokeAdBannerLoaded();
        InvokeAdBannerFailed();
        InvokeInterstitialLoaded();
        // Eight invokes leave three lines: the networking call and the four ad calls have no class
        // behind them and must return quietly. The order of the lines also proves the order of the
        // calls.
        EXPECT_EQ(OrvixEngine::CommonCallLog(), (std::vector<std::string>{ "DoSendMouseEvents 0", "RecreateDisplayList 5 6", "FireDisplaysUpdated" }));

        const struct
        {
            CommonScriptMethod which;
            bool found;
        } cases[] = {
            { kMethodDoSendMouseEvents, true },
            { kMethodNetworkingPerFrameUpdate, false },
            { kMethodRecreateDisplayList, true },
            { kMethodDisplaysUpdated, true },
            { kMethodAdBannerActionFinished, false },
            { kMethodAdBannerLoaded, false },
            { kMethodAdBannerFailed, false },
            { kMethodInterstitialLoaded, false },
        };
        // Method and class are checked together, so a half-filled entry, with a class but no
        // method, fails too. The streamed value names the case that failed.
        for (const auto& c : cases)
        {
            const CommonScriptMethodRef& method = GetCommonScriptMethod(c.which);
            EXPECT_EQ(method.method != nullptr, c.found) << "method " << c.which;
            EXPECT_EQ(method.klass != nullptr, c.found) << "method " << c.which;
        }
        // The count is not a method itself, and asking for it must give an empty result.
        EXPECT_EQ(GetCommonScriptMethod(kCommonScriptMethodCount).method, nullptr);
    }

    TEST_F(CommonScriptMethodsTest, AResultIsKeptUntilTheResetForgetsIt)
    {
        {
            // The inner scope destroys this manager before the next one is created, so the two
            // never exist together.
            TarmicManager manager(kMemBaseObject);
            Load(manager);
            EXPECT_NE(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);
        }
        // A manager without the engine assembly: the kept result still answers until the reset.
        TarmicManager empty(kMemBaseObject);
        empty.LoadAssemblies();
        EXPECT_NE(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);
        ResetCommonScriptMethods();
        // After the reset the lookup runs again, this time against a manager that was given no
        // assembly names, and finds nothing.
        EXPECT_EQ(GetCommonScriptMethod(kMethodDisplaysUpdated).method, nullptr);
    }
}
