// The script runtime with the engine's internal calls registered, as the player starts it, for the
// tests of the GUI's script classes.
#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicGC.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/ScriptAPI/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"

namespace
{
    class ScriptRuntimeEnvironment : public testing::Environment
    {
    public:
        void SetUp() override
        {
            SetInternalCallRegistration(&RegisterScriptAPIInternalCalls);
            const char* argv[] = { "" };
            ASSERT_EQ(InitializeScriptRuntime("Data/Managed", "Data/Managed", 1, argv), 1);
            ClassRegistry& registry = ClassRegistry::Get();
            RegisterAllClasses(registry);
            RegisterTarmicClasses(registry);
            registry.BuildClassTables();
        }
        // The finalizers free the native records of the events and styles the tests dropped, and of
        // the shared styles a process keeps to its end.
        void TearDown() override
        {
            OrvixEngine::GUIStyle::s_None = nullptr;
            OrvixEngine::GUISkin::ms_Error = nullptr;
            Tarmic::Collect();
            Tarmic::RunPendingFinalizers();
            CleanupScriptRuntime();
        }
    };
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment);
}
