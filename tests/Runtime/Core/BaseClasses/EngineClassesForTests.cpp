// One-time class registration for the core tests.
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Managers/ManagerContext.h"

namespace
{
    constexpr int32_t kGameObjectClassID = 1;
}

void EnsureEngineClassesRegistered()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // A binary whose environment started the engine's classes already (the script runtime's
    // start does) only builds the tables again; registering twice is an error.
    const ClassRegistrationEntry* gameObject = ClassRegistry::Get().GetRegistrationEntry(kGameObjectClassID);
    if (gameObject == nullptr || gameObject->registration == nullptr)
        RegisterAllClasses();
    BuildClassTables();
    GetManagerContext().Initialize();
}
