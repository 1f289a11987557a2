// Tests of module registration into the global callbacks: order, once-only set-up, empty hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/StaticModuleRegistration.h"

namespace
{
    // Installs recording hooks for the engine's static modules and checks when and in what order
    // the global callbacks run them. Hooks are kept per module, outside the GlobalCallbacks
    // record, while each test registers the modules into a fresh record of its own. A hook appends
    // its phase and module name to the fixture's list. The hooks outlive a single test, so
    // TearDown has to remove them.
    std::vector<std::string>* s_ModuleCalls = nullptr;

    template<StaticModule M>
    void RecordInit()
    {
        s_ModuleCalls->push_back(std::string("init ") + GetStaticModuleName(M));
    }

    template<StaticModule M>
    void RecordCleanup()
    {
        s_ModuleCalls->push_back(std::string("cleanup ") + GetStaticModuleName(M));
    }

    template<StaticModule M>
    void Install()
    {
        // One instantiation exists per module, so a plain function pointer without arguments is
        // enough to know which module it records.
        SetStaticModuleHooks(M, StaticModuleHooks{ &RecordInit<M>, &RecordCleanup<M> });
    }

    int s_StartupHookCalls = 0;
    void CountStartup(GlobalCallbacks&) { s_StartupHookCalls++; }

    class StaticModuleRegistrationTests : public testing::Test
    {
    protected:
        // Must be set before any hook runs, because the hooks write through this pointer.
        void SetUp() override { s_ModuleCalls = &m_Calls; }
        void TearDown() override
        {
            // The hooks are cleared before the pointer, so no installed hook is left that would
            // write through null.
            for (int32_t module = 0; module < kStaticModuleCount; ++module)
                SetStaticModuleHooks(static_cast<StaticModule>(module), StaticModuleHooks{ nullptr, nullptr });
            s_ModuleCalls = nullptr;
        }
        std::vector<std::string> m_Calls;
    };
}

TEST_F(StaticModuleRegistrationTests, ModulesInitialiseInRegistrationOrder)
{
    Install<kAnimationModule>();
    Install<kAudioModule>();
    Install<kParticlesModule>();
    Install<kPhysicsModule>();
    Install<kPhysics2DModule>();
    Install<kTextRenderingModule>();
    Install<kUIModule>();
    Install<kIMGUIModule>();

    GlobalCallbacks record;
    // Initialize was not called on this record, so the modules have to be registered as part of
    // this call.
    GlobalCallbacks::InvokeModuleInitializeCallbacks(record);
    GlobalCallbacks::InvokeModuleCleanupCallbacks(record);
    // Cleanup runs in the same order as initialisation, not in reverse.
    EXPECT_EQ(m_Calls, (std::vector<std::string>{
        "init Animation", "init Audio", "init Particles", "init Physics", "init Physics2D", "init TextRendering", "init UI", "init IMGUI",
        "cleanup Animation", "cleanup Audio", "cleanup Particles", "cleanup Physics", "cleanup Physics2D", "cleanup TextRendering", "cleanup UI", "cleanup IMGUI",
    }));
}

TEST_F(StaticModuleRegistrationTests, InitializeRegistersTheModulesOnce)
{
    GlobalCallbacks record;
    // Registered before the three calls below, so that it is seen by whichever of them runs the
    // startup hooks.
    record.startupHooks.Register(&CountStartup);
    s_StartupHookCalls = 0;
    GlobalCallbacks::InvokeModuleInitializeCallbacks(record);
    GlobalCallbacks::InvokeModuleCleanupCallbacks(record);
    GlobalCallbacks::Initialize(record);
    EXPECT_TRUE(record.initialized);
    // Three entry points were called on the same record. Had each registered the modules again,
    // the counts would be multiples of kStaticModuleCount.
    EXPECT_EQ(record.moduleInitialize.GetCount(), kStaticModuleCount);
    EXPECT_EQ(record.moduleRegistered.GetCount(), kStaticModuleCount);
    EXPECT_EQ(record.moduleCleanup.GetCount(), kStaticModuleCount);
    EXPECT_EQ(s_StartupHookCalls, 1);
    // Without installed hooks the module callbacks do nothing.
    EXPECT_TRUE(m_Calls.empty());
}

TEST_F(StaticModuleRegistrationTests, HooksInstalledAfterRegistrationStillRun)
{
    GlobalCallbacks record;
    GlobalCallbacks::Initialize(record);
    Install<kIMGUIModule>();
    // The hooks were installed after the callbacks were registered, so a callback has to look its
    // hooks up when it is invoked.
    record.moduleInitialize.Invoke();
    EXPECT_EQ(m_Calls, (std::vector<std::string>{ "init IMGUI" }));
    // Each module's callbacks are its own: removing one leaves the others.
    record.moduleInitialize.Unregister(record.moduleInitialize.GetCallback(kIMGUIModule));
    // The module's enum value served as the index of its callback, which relies on the modules
    // being registered in enum order.
    EXPECT_EQ(record.moduleInitialize.GetCount(), kStaticModuleCount - 1);
    m_Calls.clear();
    record.moduleInitialize.Invoke();
    // The IMGUI hooks are still installed, but the callback that would run them is gone, and the
    // other modules have no hooks.
    EXPECT_TRUE(m_Calls.empty());
}
