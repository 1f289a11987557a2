// Bodies, internal calls and registration of the bridge test classes; the environment starts the
// runtime through the bridge, as the player does.
#include "tests/Runtime/Tarmic/BridgeTestClasses.h"

#include <gtest/gtest.h>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"

namespace BridgeTest
{
    // Gives the bridge test classes their behaviour and brings the script runtime up around the
    // whole test run. Explode travels from the script-side method through an internal call found
    // by name to InternalExplode and ExplodeImpl, which raise script exceptions. The internal call
    // and the test environment are both set up by static initialisers, so they are in place before
    // the tests start.
    void Behaviour::Construct()
    {
        m_Health = 100.0f;
        m_Scores = System::Collections::Generic::List<int32_t>::New();
    }

    float Behaviour::Damage(int32_t amount, float scale)
    {
        // With the starting 100, Damage(10, 0.5) takes off 5 and returns 95; nothing clamps the
        // result at zero.
        m_Health -= static_cast<float>(amount) * scale;
        return m_Health;
    }

    void Behaviour::Explode(int32_t power)
    {
        // The name must match the one given to RegisterInternalCall below, and the function type
        // must match InternalExplode, since the cast to void* hides any difference.
        TARMIC_INTERNAL_CALL(explode, void (*)(Behaviour*, int32_t), "OrvixEngine.Behaviour::INTERNAL_Explode");
        explode(this, power);
    }

    namespace
    {
        // Engine side of the call: raises for the script, two native frames below the script frame.
        void ExplodeImpl(Behaviour* self, int32_t power)
        {
            if (self == nullptr)
                Tarmic::RaiseNullReference("");
            // The limit is inclusive: 9000 passes and 9001 raises.
            if (power > 9000)
                Tarmic::RaiseArgumentOutOfRange("power", "Power must be at most 9000.");
        }

        // Exists as a separate function to put a second native frame between the script and the
        // raise.
        void InternalExplode(Behaviour* self, int32_t power)
        {
            ExplodeImpl(self, power);
        }

        void RegisterCalls()
        {
            RegisterInternalCall("OrvixEngine.Behaviour::INTERNAL_Explode", reinterpret_cast<void*>(&InternalExplode));
        }

        // The comma expression lets a constant's initialiser run the registration.
        const bool s_Registered = (RegisterCalls(), true);

        class BridgeEnvironment : public testing::Environment
        {
        public:
            // A fatal failure here makes GoogleTest skip the tests instead of running them without
            // a runtime.
            void SetUp() override { ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed")); }
            void TearDown() override { ScriptingRuntimeShutdown(); }
        };

        // GoogleTest takes ownership of the environment, so nothing here deletes it.
        testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new BridgeEnvironment());
    }

    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Object)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Behaviour)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Searchable)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, DerivedSearchable)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, SerializeField)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Mode)
}
