// Bodies and registration of the binding test classes.
#include "tests/Runtime/Tarmic/BindingTestClasses.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"

namespace BindingTest
{
    // Built on first use and shared by the test classes. The bodies here only append, so entries
    // add up across calls.
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }

    // The call is logged before raising, so it shows in Calls() even though the method never
    // completes normally. A power of 7 gives "shot with power 7".
    void Skater::Shoot(int32_t power, float, TarmicString*)
    {
        Calls().push_back("Shoot");
        Tarmic::RaiseInvalidOperation(("shot with power " + std::to_string(power)).c_str());
    }

    // Null is a valid argument with its own entry; an object with instance ID 42 logs "Static 42".
    void Skater::Static(BridgeTest::Object* object)
    {
        Calls().push_back(object != nullptr ? "Static " + std::to_string(object->m_InstanceID) : "Static null");
    }

    // The ending reveals whether Open, the static constructor, had run by the time of this call.
    void Rink::Faceoff(int32_t period)
    {
        Calls().push_back("Faceoff " + std::to_string(period) + (s_Open ? " in an open rink" : " in a closed rink"));
    }

    // Skater, BadSkater and AbstractScript derive from TarmicBehaviour, so their base class is
    // registered under a different image than their own.
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Component)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, TarmicBehaviour)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, ScriptableObject)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, GameObject)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, RenderTexture)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Puck)
    TARMIC_REGISTER_CLASS("Game.dll", Skater)
    TARMIC_REGISTER_CLASS("Game.dll", BadSkater)
    TARMIC_REGISTER_CLASS("Game.dll", Settings)
    TARMIC_REGISTER_CLASS("Game.dll", NotAScript)
    TARMIC_REGISTER_CLASS("Game.dll", AbstractScript)
    TARMIC_REGISTER_CLASS("Game.dll", Rink)
    TARMIC_REGISTER_CLASS("Game.dll", Score)
}
