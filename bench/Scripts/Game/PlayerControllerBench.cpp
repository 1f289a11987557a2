// The character's steer with every candidate blocked (three sphere overlaps, the most it makes)
// beside one Physics.OverlapSphere, and its per-frame update while gliding beside writing the same
// transform directly, in a script world with a physics scene.
#include <benchmark/benchmark.h>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "tools/DataWriter/ToolClassRegistration.h"

namespace
{
    // Gives the script-side object of a native one, creating it if there is none yet. The cast to
    // T is unchecked, so T has to match the component or script class passed in.
    template<class T>
    T* Script(Object* native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    // Walls go on layer 8, the layer that the mask 1 << 8 in OverlapSphereOnce selects. The
    // position is set before the collider is added.
    void AddWall(const Vector3f& at)
    {
        GameObject* wall = CreateGameObject("Wall", "Transform", nullptr);
        wall->SetLayer(8);
        static_cast<Transform*>(wall->GetTransformPtr())->SetPosition(at);
        AddComponent(*wall, BoxCollider::kClassID, nullptr, nullptr);
    }

    // The character at the origin with walls on its three candidates of a forward swipe to the side.
    struct World
    {
        Game::PlayerController* player = nullptr;
        OrvixEngine::Transform* transform = nullptr;

        World()
        {
            // The order matters: the script world comes first, then physics, then the physics
            // manager in its context slot, and only then the walls, whose colliders need physics
            // to be there.
            StartGameBenchWorld();
            InitializePhysics();
            SetManagerInContext(kPhysicsManagerSlot, Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
            for (const Vector3f& at : { Vector3f(2.0f, 0.0f, 2.0f), Vector3f(2.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 2.0f) })
                AddWall(at);
            GameObject* character = CreateGameObject("Skater", "Transform", "Animator", nullptr);
            auto* animator = Script<Game::CharacterAnimator>(AddComponent(*character, TarmicBehaviour::kClassID, Game::CharacterAnimator::Class(), nullptr));
            // Index 1 is the Animator, because the components were listed as Transform, Animator
            // when the object was created; index 0 is the Transform.
            animator->animator = Script<OrvixEngine::Animator>(character->GetComponentPtrAtIndex(1));
            player = Script<Game::PlayerController>(AddComponent(*character, TarmicBehaviour::kClassID, Game::PlayerController::Class(), nullptr));
            player->animator = animator;
            transform = Script<OrvixEngine::Transform>(character->GetTransformPtr());
        }
    };

    World& GetWorld()
    {
        // One world serves the four benchmarks and is not torn down, so physics is initialised
        // once. What one benchmark does to the character is therefore still there for the next
        // one.
        static World* s_World = new World();
        return *s_World;
    }

    void SteerBlocked(benchmark::State& state)
    {
        World& world = GetWorld();
        // The gliding benchmarks move the character on; each repetition starts it at the origin
        // again, facing its three walls.
        world.transform->SetPosition(OrvixEngine::Vector3::Make(0.0f, 0.0f, 0.0f));
        // The steer target is reset along with the position, because the check after the loop
        // reads the target and expects zero in x and z.
        world.player->target = OrvixEngine::Vector3::Make(0.0f, 0.0f, 0.0f);
        world.player->ClearHalted();
        for (auto _ : state)
        {
            // Cleared before each call, so that every iteration enters Steer with the same timer
            // value whatever the previous call left in it.
            world.player->steerTimer = 0.0f;
            world.player->Steer(OrvixEngine::Vector2{ -1.0f, 1.0f });
        }
        // With the three candidates blocked the target stays at the origin. A free one would have
        // moved it in x or z, for example to 2, and the loop would have timed a shorter search.
        if (world.player->GetTarget().x != 0.0f || world.player->GetTarget().z != 0.0f)
            state.SkipWithError("a candidate was free");
    }

    void OverlapSphereOnce(benchmark::State& state)
    {
        // Called for its effect: it builds the physics scene and the walls that the query runs
        // against.
        GetWorld();
        // The sphere is centred on the first wall, so the query has a hit to report. The mask 1 <<
        // 8 is 256, which is layer 8 alone.
        for (auto _ : state)
            benchmark::DoNotOptimize(OrvixEngine::Physics::OverlapSphere(OrvixEngine::Vector3::Make(2.0f, 0.0f, 2.0f), 0.5f, 1 << 8));
    }

    void UpdateGliding(benchmark::State& state)
    {
        World& world = GetWorld();
        for (auto _ : state)
        {
            // Written again before each update, so that a change Update makes to the speed does
            // not carry over into the next iteration.
            world.player->speed = 0.1f;
            world.player->Update();
        }
    }

    void TransformWrite(benchmark::State& state)
    {
        World& world = GetWorld();
        float x = 0.0f;
        for (auto _ : state)
        {
            const OrvixEngine::Vector3 at = world.transform->GetPosition();
            // The goal moves on by 0.01 each time, so the write keeps changing the position.
            // Starting from x = 0, the first step goes to 0.01 * 0.3 = 0.003 and the second to
            // 0.003 + 0.017 * 0.3 = 0.0081.
            x += 0.01f;
            world.transform->SetPosition(OrvixEngine::Vector3::Make(at.x + (x - at.x) * 0.3f, at.y, at.z));
        }
    }
}

BENCHMARK(SteerBlocked)->Name("BM_PlayerSteer/ThreeBlockedCandidates");
BENCHMARK(OverlapSphereOnce)->Name("BM_PlayerSteer/OneOverlapSphere");
BENCHMARK(UpdateGliding)->Name("BM_PlayerUpdate/PlayerController");
BENCHMARK(TransformWrite)->Name("BM_PlayerUpdate/TransformWrite");
