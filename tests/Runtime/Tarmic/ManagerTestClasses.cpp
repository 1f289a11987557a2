// Bodies and registration of the manager test classes: "Game.dll" and "Plugin.dll".
#include "tests/Runtime/Tarmic/ManagerTestClasses.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"

namespace ManagerTest
{
    // The vector is built on the first call, so it is ready whichever static initialiser asks
    // first. All callers share it, and entries stay until one clears them.
    std::vector<std::string>& CallLog()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }

    void GameHooks::Throws()
    {
        // Logged before the raise, which leaves the method, so the entry proves the hook was
        // entered.
        CallLog().push_back("game.throws");
        Tarmic::RaiseInvalidOperation("start-up hook failed");
    }

    TARMIC_REGISTER_CLASS("Shadow.dll", ShadowString)
    TARMIC_REGISTER_CLASS("Game.dll", TwinInGame)
    TARMIC_REGISTER_CLASS("Plugin.dll", TwinInPlugin)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, EngineHooks)
    TARMIC_REGISTER_CLASS("Game.dll", GameHooks)
    TARMIC_REGISTER_CLASS("Game.dll", DerivedGameHooks)
}
