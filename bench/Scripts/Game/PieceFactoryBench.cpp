// The piece factory's hand-out of a pooled piece among 200 waiting (its pool is searched by name
// from the front) beside finding a waiting piece in a map from names to lists, in a script world
// the data writer's class registration sets up.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/Scripts/Game/GameBenchWorld.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"

namespace
{
    // Sizes the prefab set and is the pool count SpawnFromPool expects at the end, so both change
    // together.
    constexpr int kPooled = 200;

    template<class T>
    T* ScriptOf(Object* native)
    {
        // Both casts are unchecked: T has to be the script class that was attached to this native
        // object.
        return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
    }

    // 200 prefabs, one instance of each waiting in the pool; the benchmark hands out the last one's
    // and recycles it, the search's worst case.
    struct FactoryWorld
    {
        Game::PieceFactory* factory = nullptr;
        std::vector<OrvixEngine::GameObject*> prefabs;
        std::map<std::string, std::vector<OrvixEngine::GameObject*>> byName;

        FactoryWorld()
        {
            StartGameBenchWorld();
            GameObject* host = CreateGameObject("Factory", "Transform", nullptr);
            factory = ScriptOf<Game::PieceFactory>(AddComponent(*host, TarmicBehaviour::kClassID, Game::PieceFactory::Class(), nullptr));
            Tarmic::Array<OrvixEngine::GameObject*>* set = Tarmic::Array<OrvixEngine::GameObject*>::New(kPooled);
            for (int i = 0; i < kPooled; ++i)
            {
                GameObject* native = CreateGameObject(("piece" + std::to_string(i)).c_str(), "Transform", nullptr);
                // Spreads the 200 pieces over 100 bucket indices, two to each: piece0 and piece100
                // both get 0, piece99 and piece199 both get 99.
                ScriptOf<Game::LevelPiece>(AddComponent(*native, TarmicBehaviour::kClassID, Game::LevelPiece::Class(), nullptr))->bucketIndex = i % 100;
                set->Data()[i] = ScriptOf<OrvixEngine::GameObject>(native);
                prefabs.push_back(set->Data()[i]);
            }
            factory->ResetHistory();
            factory->SetMainSet(set);
            // An existing pool list is kept; a new one is made only where the factory has none
            // yet.
            if (factory->pool == nullptr)
                factory->pool = Game::GameObjectList::New();
            for (OrvixEngine::GameObject* prefab : prefabs)
            {
                OrvixEngine::GameObject* made = factory->Spawn(0, 0, 0, prefab);
                factory->Recycle(made);
                // The key is the name of the spawned instance, while MapLookup searches by the
                // name of the prefab. The lookup relies on the two being equal, since operator[]
                // on a missing name would add an empty list.
                byName[Tarmic::StringToUTF8(made->GetName())].push_back(made);
            }
        }
    };

    FactoryWorld& GetFactoryWorld()
    {
        // Built on the first call and kept until the process ends, so both benchmarks work on the
        // same factory and map. Each has to hand back what it takes.
        static FactoryWorld* s_World = new FactoryWorld();
        return *s_World;
    }

    void SpawnFromPool(benchmark::State& state)
    {
        FactoryWorld& world = GetFactoryWorld();
        OrvixEngine::GameObject* last = world.prefabs.back();
        for (auto _ : state)
        {
            // The piece goes back within the same iteration, so each search starts with the same
            // number of pieces waiting.
            OrvixEngine::GameObject* piece = world.factory->Spawn(0, 0, 0, last);
            world.factory->Recycle(piece);
        }
        // A Spawn that made a new instance instead of taking the waiting one would leave 201 after
        // its Recycle, and the timing would then not be that of a pool hand-out.
        if (world.factory->PoolCount() != kPooled)
            state.SkipWithError("the pool lost or gained a piece");
    }

    void MapLookup(benchmark::State& state)
    {
        FactoryWorld& world = GetFactoryWorld();
        const std::string name = Tarmic::StringToUTF8(world.prefabs.back()->GetName());
        for (auto _ : state)
        {
            // Taken by reference, so that the pop and the push below act on the map's own list and
            // leave it as long as it was for the next iteration.
            std::vector<OrvixEngine::GameObject*>& waiting = world.byName[name];
            OrvixEngine::GameObject* piece = waiting.back();
            waiting.pop_back();
            benchmark::DoNotOptimize(piece);
            waiting.push_back(piece);
        }
    }
}

BENCHMARK(SpawnFromPool)->Name("BM_PieceSpawn/FactoryPoolOf200");
BENCHMARK(MapLookup)->Name("BM_PieceSpawn/NameToListMap");
