// The engine start-up the fuzz targets share.
#include "fuzz/Support/FuzzStartup.h"

#include <cstdarg>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Transfer/Converters.h"

namespace
{
    // Drops the message without formatting its arguments, so a logged error costs little more than
    // the call.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }
}

void SilenceConsole()
{
    SetConsolePrintHook(SilentConsole);
}

void StartFuzzingCore()
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    // The initialisers run after the thread and memory set-up and before the console hook, so this
    // call leaves the console as it was while they run.
    InitCleanupRegistry::RunInitializers();
    SilenceConsole();
}

void StartClassFuzzing(void (*registerModuleClasses)(ClassRegistry&))
{
    StartFuzzingCore();
    ClassRegistry& registry = ClassRegistry::Get();
    RegisterAllClasses(registry);
    registerModuleClasses(registry);
    // Built only once the core's and the module's classes are both in the registry.
    registry.BuildClassTables();
    RegisterAllConverters();
    GetManagerContext().Initialize();
}
