// The script runtime with the engine's internal calls registered, as the player starts it, for the
// tests of the GUI's script classes.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"
#include "Runtime/ScriptAPI/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"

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
    };
    testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment);
}
