/*
 * SetUp starts the script runtime, fills the class registry and builds its tables; TearDown lets
 * the binary release its things, then closes the runtime.
 */
#include "tests/Support/ScriptTestRuntime.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Tarmic/RegisterTarmicClasses.h"
#include "Runtime/Tarmic/TarmicManager.h"

void ScriptRuntimeEnvironment::SetUp()
{
    if (m_Registration != nullptr)
        SetInternalCallRegistration(m_Registration);
    const char* argv[] = { "" };
    // A failed assertion returns from SetUp, so no class is registered and Started is not called.
    ASSERT_EQ(InitializeScriptRuntime("Data/Managed", "Data/Managed", 1, argv), 1);
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterAllClasses(registry);
    RegisterTarmicClasses(registry);
    RegisterClasses(registry);
    registry.BuildClassTables();
    Started();
}

void ScriptRuntimeEnvironment::TearDown()
{
    Closing();
    CleanupScriptRuntime();
}
