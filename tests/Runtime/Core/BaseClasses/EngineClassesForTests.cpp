// One-time class registration for the core tests.
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"

#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Managers/ManagerContext.h"

void EnsureEngineClassesRegistered()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    RegisterAllClasses();
    BuildClassTables();
    GetManagerContext().Initialize();
}
