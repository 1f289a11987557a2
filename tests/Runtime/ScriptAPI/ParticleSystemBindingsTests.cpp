// The particle system's script calls from script code: play, stop and the alive test with and
// without the child systems (reached only through children that carry a system), the looping
// setting and the emission switch, an inactive object, and a destroyed system.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"

namespace
{
    // root (system)
    //   a (system)
    //     a1 (system)
    //   plain (no system)
    //     hidden (system, never reached from root)
    //   c (system)
    class ParticleScriptTest : public testing::Test
    {
    protected:
        // The order matters: the assemblies are loaded and the class map is built before the first
        // system is made, and the script object for root is taken once the hierarchy stands.
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            // Starts without a renderer scene that an earlier test may have left; TearDown removes
            // this test's own.
            DestroyRendererScene();
            // The scripting manager maps script classes to engine classes, as the child search needs.
            manager = new TarmicManager(kMemBaseObject);
            manager->GetAssemblyNames() = { "OrvixEngine.dll" };
            manager->LoadAssemblies();
            manager->FillCommonScriptClasses();
            manager->RebuildClassIDToScriptClass();
            root = &MakeSystem("root", nullptr);
            a = &MakeSystem("a", &root->GetGameObject());
            a1 = &MakeSystem("a1", &a->GetGameObject());
            plain = &MakeGameObject("plain", &root->GetGameObject());
            hidden = &MakeSystem("hidden", plain);
            c = &MakeSystem("c", &root->GetGameObject());
            script = ScriptOf<OrvixEngine::ParticleSystem>(root);
            ASSERT_NE(script, nullptr);
        }
        // Takes things down in reverse: the hierarchy first, then the renderer scene, and the
        // manager with its class map last. root is null when SetUp did not get as far as making
        // it.
        void TearDown() override
        {
            if (root != nullptr)
                DestroyGameObjectForTests(&root->GetGameObject());
            DestroyRendererScene();
            delete manager;
        }

        ::ParticleSystem& MakeSystem(const char* name, ::GameObject* parent)
        {
            ::GameObject& gameObject = MakeGameObject(name, parent);
            // AddComponent is asked for this very class ID, so the cast to ParticleSystem fits
            // what it returns.
            return *static_cast<::ParticleSystem*>(AddComponent(gameObject, ::ParticleSystem::kClassID, nullptr, nullptr));
        }

        ::ParticleSystem* root = nullptr;
        ::ParticleSystem* a = nullptr;
        ::ParticleSystem* a1 = nullptr;
        ::GameObject* plain = nullptr;
        ::ParticleSystem* hidden = nullptr;
        ::ParticleSystem* c = nullptr;
        // The tests make their calls through this object, the script side of root, and check the
        // effects on the native systems above.
        OrvixEngine::ParticleSystem* script = nullptr;
        TarmicManager* manager = nullptr;
    };

    // The signature text, with its full parameter type names, has to match exactly. get_loop and
    // set_enableEmission work on the instance and do not list it, while the Internal_ calls take
    // the system as a written parameter. No hierarchy is needed, so this is a plain TEST.
    TEST(ParticleSystemScriptCalls, EveryCallResolvesUnderItsExactSignature)
    {
        namespace Calls = OrvixEngine::InternalCalls;
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::ParticleSystem_get_loop>(), "OrvixEngine.ParticleSystem::get_loop()");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::ParticleSystem_set_enableEmission>(),
            "OrvixEngine.ParticleSystem::set_enableEmission(System.Boolean)");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::ParticleSystem_Internal_Play>(),
            "OrvixEngine.ParticleSystem::Internal_Play(OrvixEngine.ParticleSystem)");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::ParticleSystem_Internal_Stop>(),
            "OrvixEngine.ParticleSystem::Internal_Stop(OrvixEngine.ParticleSystem)");
        EXPECT_EQ(OrvixEngine::Binding::Signature<Calls::ParticleSystem_Internal_IsAlive>(),
            "OrvixEngine.ParticleSystem::Internal_IsAlive(OrvixEngine.ParticleSystem)");
    }

    TEST_F(ParticleScriptTest, ChildrenAreReachedOnlyThroughSystems)
    {
        // Every system plays on awake.
        for (::ParticleSystem* system : { root, a, a1, hidden, c })
            ASSERT_TRUE(system->IsPlaying());

        // The search goes from system to child system. It stops at plain, which carries none, so
        // hidden below it goes on emitting.
        script->Stop(true);
        for (::ParticleSystem* system : { root, a, a1, c })
            EXPECT_TRUE(system->GetState().stopEmitting) << system->GetName();
        EXPECT_FALSE(hidden->GetState().stopEmitting);
        // Stopping ends the emission but leaves existing particles, which would keep a system
        // alive. Clearing the four makes the next checks start from stopped and empty systems.
        for (::ParticleSystem* system : { root, a, a1, c })
            system->Clear(false);

        // The hidden system still plays, but it is not one of root's children.
        EXPECT_TRUE(hidden->IsAlive());
        EXPECT_FALSE(script->IsAlive(true));
        // Two particles in a1, two levels below root, are enough to make the whole group count as
        // alive, while root on its own is still empty and stopped.
        a1->GetParticles().SetParticleCount(2);
        EXPECT_TRUE(script->IsAlive(true));
        EXPECT_FALSE(script->IsAlive(false));

        // Without the children only root starts again; a stays stopped until the call with true.
        script->Play(false);
        EXPECT_TRUE(root->IsPlaying());
        EXPECT_FALSE(a->IsPlaying());
        script->Play(true);
        for (::ParticleSystem* system : { root, a, a1, c })
            EXPECT_TRUE(system->IsPlaying()) << system->GetName();

        // Stop without the children marks root alone, and a goes on emitting.
        script->Stop(false);
        EXPECT_TRUE(root->GetState().stopEmitting);
        EXPECT_FALSE(a->GetState().stopEmitting);
    }

    TEST_F(ParticleScriptTest, PlayOnAPlayingSystemRestartsItsClockAndKeepsItsParticles)
    {
        // root is already playing here. The non-zero clock and loop count show that Play resets
        // both to 0, and the 4 particles show that it is not a full restart.
        root->GetParticles().SetParticleCount(4);
        root->GetState().time = 3.0f;
        root->GetState().loopCount = 2;
        script->Play(false);
        EXPECT_FLOAT_EQ(root->GetState().time, 0.0f);
        EXPECT_EQ(root->GetState().loopCount, 0);
        EXPECT_EQ(root->GetParticleCount(), 4u);
        EXPECT_TRUE(script->IsAlive(false));
    }

    TEST_F(ParticleScriptTest, PlayOnAnInactiveObjectDoesNothing)
    {
        root->GetGameObject().SetActive(false);
        ASSERT_FALSE(root->IsPlaying());
        // The call includes the children, yet neither root nor a may start while root's object is
        // inactive.
        script->Play(true);
        EXPECT_FALSE(root->IsPlaying());
        EXPECT_FALSE(a->IsPlaying());
        EXPECT_FALSE(script->IsAlive(true));
    }

    TEST_F(ParticleScriptTest, LoopAndEmissionReachTheComponent)
    {
        EXPECT_TRUE(script->get_loop());
        // The flag is changed on the component and read back through the script object, so the
        // getter has to ask the component each time.
        root->GetReadOnlyState().looping = false;
        EXPECT_FALSE(script->get_loop());
        script->set_enableEmission(false);
        EXPECT_FALSE(root->GetEmissionModule().GetEnabled());
        // Switching emission off also sets this flag, but it is not a stop: the system goes on
        // playing.
        EXPECT_TRUE(root->GetState().proceduralBlocked);
        EXPECT_TRUE(root->IsPlaying());
        script->set_enableEmission(true);
        EXPECT_TRUE(root->GetEmissionModule().GetEnabled());
    }

    TEST_F(ParticleScriptTest, ADestroyedSystemRaisesANullReference)
    {
        // The script object is taken before its system is destroyed, because it is the one that
        // has to notice that its native side is gone.
        OrvixEngine::ParticleSystem* child = ScriptOf<OrvixEngine::ParticleSystem>(c);
        DestroySingleObject(c);
        // The fixture must not keep a pointer to the destroyed system.
        c = nullptr;
        // The plus sign turns each lambda into a plain function pointer. Lambdas all have
        // different types, and the list needs one common type to loop over.
        for (auto call : { +[](OrvixEngine::ParticleSystem* s) { s->Play(false); }, +[](OrvixEngine::ParticleSystem* s) { s->Stop(false); },
                 +[](OrvixEngine::ParticleSystem* s) { (void)s->IsAlive(false); }, +[](OrvixEngine::ParticleSystem* s) { (void)s->get_loop(); },
                 +[](OrvixEngine::ParticleSystem* s) { s->set_enableEmission(true); } })
        {
            // Each call gets its own boundary, so an exception from one does not keep the others
            // from being tried.
            TarmicObject* raised = Tarmic::CatchAtBoundary([&] { call(child); });
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(std::string(raised->m_Class->m_Name), "NullReferenceException");
        }
        // The rest of the hierarchy is untouched.
        script->Stop(true);
        EXPECT_TRUE(a1->GetState().stopEmitting);
    }
}
