// The tools' class registration over the engine's list.
#include "tools/DataWriter/ToolClassRegistration.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Player/Startup/EngineClassRegistration.h"

void RegisterEngineClassesForTools()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterEngineClasses(registry);
    registry.BuildClassTables();
    GetManagerContext().Initialize();
    // Some class hooks fill message tables; the handler must exist before they run.
    InitializeMessageHandlers();
    registry.CallClassPostRegistration();
}
