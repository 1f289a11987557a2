// The effect pool's hand-out of a pooled copy (activated, then put away again) beside making the
// same prefab with Object.Instantiate and destroying it, in a script world the data writer's class
// registration sets up.
#include <benchmark/benchmark.h>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Effects/PrefabPool.h"

// Named, not anonymous: the benchmarks of this folder are compiled together.
namespace PoolBench
{
    template<class T>
    T* ScriptOf(Object* native)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    // An effect of a root and four parts, eight copies of it in the pool.
    struct PoolWorld
    {
        OrvixEngine::GameObject* prefab = nullptr;

        PoolWorld()
        {
            StartGameBenchWorld();
            GameObject* effect = CreateGameObject("Effect", "Transform", nullptr);
            for (const char* part : { "Core", "Sparks", "Smoke", "Glow" })
                static_cast<Transform*>(CreateGameObject(part, "Transform", nullptr)->GetTransformPtr())->SetParent(static_cast<Transform*>(effect->GetTransformPtr()), false);
            prefab = ScriptOf<OrvixEngine::GameObject>(effect);
            GameObject* host = CreateGameObject("Pool", "Transform", nullptr);
            Game::PrefabPool* pool = ScriptOf<Game::PrefabPool>(AddComponent(*host, TarmicBehaviour::kClassID, Game::PrefabPool::Class(), nullptr));
            if (Game::PrefabPool::Current() != pool)
                pool->Awake();
            Game::PrefabPool::Preload(prefab, 8);
        }
    };

    PoolWorld& GetPoolWorld()
    {
        static PoolWorld* s_World = new PoolWorld();
        return *s_World;
    }

    void PoolSpawn(benchmark::State& state)
    {
        PoolWorld& world = GetPoolWorld();
        for (auto _ : state)
        {
            OrvixEngine::GameObject* copy = Game::PrefabPool::Spawn(world.prefab, true);
            if (copy == nullptr)
            {
                state.SkipWithError("the pool handed out nothing");
                break;
            }
            copy->SetActive(false);
        }
    }

    void InstantiateAndDestroy(benchmark::State& state)
    {
        PoolWorld& world = GetPoolWorld();
        for (auto _ : state)
        {
            OrvixEngine::Object* copy = OrvixEngine::Object::Instantiate(world.prefab);
            OrvixEngine::Object::DestroyImmediate(copy, false);
        }
    }
}

using PoolBench::InstantiateAndDestroy;
using PoolBench::PoolSpawn;
BENCHMARK(PoolSpawn)->Name("BM_EffectSpawn/PrefabPool");
BENCHMARK(InstantiateAndDestroy)->Name("BM_EffectSpawn/Instantiate");
