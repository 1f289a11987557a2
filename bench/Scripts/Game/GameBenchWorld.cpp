/*
 * Brings up the engine's classes, the script runtime and its internal calls, then the script and
 * time managers, in that order and behind a static flag.
 */
#include "bench/Scripts/Game/GameBenchWorld.h"

#include <cstdarg>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Game/GameScriptImage.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    // Drops the message: nothing is formatted or printed.
    int SilentConsole(LogType, const char*, va_list)
    {
        return 0;
    }
}

void StartGameBenchWorld()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    // Set before the work starts, so a call made during the start-up returns at once.
    s_Started = true;
    SetConsolePrintHook(&SilentConsole);
    RegisterEngineClassesForTools();
    InitializeScriptRuntime(nullptr, "", 0, nullptr);
    RegisterScriptAPIInternalCalls();
    TarmicManager* manager = static_cast<TarmicManager*>(Object::Produce(TarmicManager::kClassID, 0, kMemBaseObject, kCreateNormal));
    // The image names are filled in, and the manager put in its slot, before it wakes.
    manager->GetAssemblyNames() = { "OrvixEngine.dll", "OrvixEngine.UI.dll", Game::kGameImageName };
    SetManagerInContext(kTarmicManagerSlot, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerInContext(kTimeManagerSlot, Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Takes the hook away again, so messages logged by the benchmarks themselves are not
    // swallowed.
    SetConsolePrintHook(nullptr);
}
