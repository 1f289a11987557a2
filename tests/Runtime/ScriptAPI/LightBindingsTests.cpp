// The light's script calls from script code: their names and signatures, the colour and intensity
// reaching the component (the intensity kept within 0..8), and a null or destroyed light.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Light.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"

namespace
{
    namespace LightScript = OrvixEngine;

    // Answers for the engine light's class ID alone and returns null for any other, so no other
    // engine class gets a script class while this lookup is installed.
    ScriptingClassPtr LightScriptClassFor(int32_t classID)
    {
        return classID == ::Light::kClassID ? LightScript::Light::Class() : nullptr;
    }

    class LightScriptTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The lookup is global state, installed before the light and its script object are
            // made and removed again in TearDown.
            SetScriptClassForClassIDLookup(&LightScriptClassFor);
            native = static_cast<::Light*>(::Object::Produce(::Light::kClassID, 0, kMemBaseObject, kCreateNormal));
            ASSERT_NE(native, nullptr);
            native->Reset();
            light = ScriptOf<LightScript::Light>(native);
            ASSERT_NE(light, nullptr);
        }
        void TearDown() override
        {
            // A test that destroys the light itself must set native to null, or it would be
            // destroyed a second time here.
            if (native != nullptr)
                DestroySingleObject(native);
            SetScriptClassForClassIDLookup(nullptr);
        }

        ::Light* native = nullptr;
        // The script-side object paired with native. It stays reachable after the engine light is
        // destroyed, which the null-reference test relies on.
        LightScript::Light* light = nullptr;
    };

    // Compares spelled names only, so it needs neither the fixture nor a light. The colour travels
    // by reference in both directions, while the intensity is returned or passed as a plain float.
    TEST(LightScriptCalls, EveryCallResolvesUnderItsExactSignature)
    {
        namespace Calls = OrvixEngine::InternalCalls;
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::Light_INTERNAL_get_color>(), "OrvixEngine.Light::INTERNAL_get_color(OrvixEngine.Color&)");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::Light_INTERNAL_set_color>(), "OrvixEngine.Light::INTERNAL_set_color(OrvixEngine.Color&)");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::Light_get_intensity>(), "OrvixEngine.Light::get_intensity()");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::Light_set_intensity>(), "OrvixEngine.Light::set_intensity(System.Single)");
    }

    TEST_F(LightScriptTest, ColourAndIntensityReachTheComponent)
    {
        // The four channels all differ, so a swapped or dropped channel would show in the
        // comparison with the native colour.
        light->set_color(LightScript::Color::Make(0.25f, 0.5f, 1.0f, 0.75f));
        EXPECT_EQ(native->GetColor(), ColorRGBAf(0.25f, 0.5f, 1.0f, 0.75f));
        const LightScript::Color back = light->get_color();
        EXPECT_EQ(back.r, 0.25f);
        EXPECT_EQ(back.a, 0.75f);
        struct Case
        {
            float value;
            float stored;
        };
        // A value inside the range is kept, 9 is brought down to 8 and -1 is raised to 0.
        for (const Case& c : { Case{ 2.5f, 2.5f }, Case{ 9.0f, 8.0f }, Case{ -1.0f, 0.0f } })
        {
            light->set_intensity(c.value);
            // Reading the component as well as the script getter shows that the limited value is
            // what is stored, not something the getter works out on reading.
            EXPECT_EQ(native->GetIntensity(), c.stored) << c.value;
            EXPECT_EQ(light->get_intensity(), c.stored) << c.value;
        }
        // The final colour follows at once (gamma space: colour times intensity).
        light->set_intensity(2.0f);
        // Green was set to 0.5 at the start of this test, and 0.5 times the intensity 2 is 1.
        // Changing that colour changes this expectation.
        EXPECT_FLOAT_EQ(native->GetFinalColor().g, 1.0f);
    }

    TEST_F(LightScriptTest, ANullOrDestroyedLightRaisesANullReference)
    {
        // Destroys only the engine's side. The script object is still held and must now raise when
        // used.
        DestroySingleObject(native);
        native = nullptr;
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { light->set_intensity(1.0f); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(std::string(raised->m_Class->m_Name), "NullReferenceException");
        // This object was made by allocation alone and never paired with an engine light, so it
        // covers the unbound case next to the destroyed one.
        LightScript::Light* unbound = static_cast<LightScript::Light*>(Tarmic::ObjectNew(LightScript::Light::Class()));
        raised = Tarmic::CatchAtBoundary([&] { unbound->get_color(); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(std::string(raised->m_Class->m_Name), "NullReferenceException");
    }
}
